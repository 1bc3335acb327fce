#pragma once
// Control ids of the project editor's pages and dialogs. The pages' help maps and the windows use the same
// numbers; ids repeat across pages (every page has its help display 2003), never within one window.

namespace SetupDeskIds {

// Every page but DXF.
constexpr int kHelpDisplay = 2003;

// File Settings
constexpr int kDefaultDirectory = 1080;
constexpr int kBrowseDefaultDirectory = 1079;
constexpr int kInitFile = 1019;
constexpr int kBrowseInitFile = 1020;
constexpr int kSetupFile = 1022;
constexpr int kBrowseSetupFile = 1021;
constexpr int kNvramFile = 1023;
constexpr int kBrowseNvramFile = 1026;
constexpr int kFirmwareFile = 1024;
constexpr int kBrowseFirmwareFile = 1027;
constexpr int kSelfTestFile = 1025;
constexpr int kBrowseSelfTestFile = 1028;
constexpr int kUnitsConvFile = 1029;
constexpr int kBrowseUnitsConvFile = 1030;

// CNC
constexpr int kAbsolute = 1084;
constexpr int kIncremental = 1085;
constexpr int kMultiQuadrant = 1086;
constexpr int kToolCompOverride = 1105;
constexpr int kInchesPerSecond = 1106;
constexpr int kMCodeDefinitions = 1101;
constexpr int kToolCompValues = 1102;

// HPGL (Pen 1 to Pen 8 are 1092 to 1099; the DXF page's Tool 1 to Tool 8 use the same ids)
constexpr int kXYResolution = 1090;
constexpr int kZResolution = 1091;
constexpr int kPen1 = 1092;
constexpr int kTool1Layers = 1092;
constexpr int kSendAllPenDown = 1107;

// Job Estimating
constexpr int kSlewSpeed = 2008;
constexpr int kAcceleration = 2009;
constexpr int kCutSpeed = 2010;
constexpr int kSpindleDelay = 2011;
constexpr int kAtcDelay = 2012;
constexpr int kAuxDelay = 2013;
constexpr int kJobIsMetric = 2014;

// Fixture Table
constexpr int kFixtureList = 2018;
constexpr int kAddFixture = 2019;
constexpr int kEditFixture = 2020;
constexpr int kDeleteFixture = 2021;

// Machine Settings
constexpr int kOriginCorner = 2030;
constexpr int kSwapAxes = 2031;
constexpr int kOriginIcon = 2029;
constexpr int kXLow = 1011;
constexpr int kYLow = 1012;
constexpr int kZLow = 1013;
constexpr int kXHigh = 1014;
constexpr int kYHigh = 1015;
constexpr int kZHigh = 1016;
constexpr int kRasterOrientation = 2023;
constexpr int kCrop = 2024;
constexpr int kInvert = 2025;
constexpr int kDrillFile = 2032;
constexpr int kBrowseDrillFile = 2033;

// MCode Definitions and Modify MCode
constexpr int kMCodeList = 1091;
constexpr int kAddMCode = 1102;
constexpr int kEditMCode = 1104;
constexpr int kDeleteMCode = 1103;
constexpr int kMCodeHelp = 1105;
constexpr int kMCodeNumber = 2004;
constexpr int kDeviceId = 2005;
constexpr int kDeviceActive = 1103;
constexpr int kPreviewGraphics = 1104;

// Tool Comp Values (Tool 1 to Tool 10 are 2005 to 2014)
constexpr int kToolComp1 = 2005;

// Fixture Information
constexpr int kFixtureNumber = 2022;
constexpr int kFixtureX = 2023;
constexpr int kFixtureY = 2024;

}  // namespace SetupDeskIds
