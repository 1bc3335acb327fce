/*
 * Maps a control on a settings page to the help topic shown for it, and names the topic a page
 * opens with. Each page but DXF has a fixed map that is built once on first use. TopicFor looks
 * the control up and falls back to the no-help topic, while DXF shows layer mapping for every
 * control.
 */
#include "SettingsPageHelp.h"

#include "HelpTopics.h"
#include "SettingsControlIds.h"

#include <map>

namespace {

using namespace SetupDeskIds;

using HelpMap = std::map<int, int>;

// This is applied last to each page's map, so the help display's own id 2003 always maps to the
// help-display topic, overwriting any entry it had.
HelpMap WithHelpDisplay(HelpMap map)
{
    map[kHelpDisplay] = HelpTopicIds::kHelpDisplay;
    return map;
}

HelpMap Range(HelpMap map, int firstControl, int lastControl, int topic)
{
    // The range includes both ends: kPen1 to kPen1 + 7 covers 1092 to 1099, the eight pen fields.
    // The assignment overwrites any entry already listed in the range.
    for (int id = firstControl; id <= lastControl; ++id)
        map[id] = topic;
    return map;
}

const HelpMap& MapOf(SettingsPage page)
{
    static const HelpMap fileSettings = WithHelpDisplay({
        {kDefaultDirectory, 1000}, {kInitFile, 1001}, {kSetupFile, 1002}, {kNvramFile, 1003},
        {kFirmwareFile, 1004}, {kSelfTestFile, 1005}, {kUnitsConvFile, 1006},
        {kBrowseDefaultDirectory, 1009}, {kBrowseInitFile, 1009}, {kBrowseSetupFile, 1009},
        {kBrowseNvramFile, 1009}, {kBrowseFirmwareFile, 1009}, {kBrowseSelfTestFile, 1009},
        {kBrowseUnitsConvFile, 1009}});
    static const HelpMap cnc = WithHelpDisplay({
        {kAbsolute, 1010}, {kIncremental, 1010}, {kMultiQuadrant, 1011}, {kMCodeDefinitions, 1015},
        {kToolCompValues, 1018}, {kToolCompOverride, 1012}, {kInchesPerSecond, 1013}});
    static const HelpMap hpgl = WithHelpDisplay(Range({{kXYResolution, 1014}, {kZResolution, 1014},
                                                       {kSendAllPenDown, 1017}},
                                                      kPen1, kPen1 + 7, 1016));
    static const HelpMap jobEstimating = WithHelpDisplay({
        {kSlewSpeed, 1020}, {kAcceleration, 1021}, {kCutSpeed, 1022}, {kSpindleDelay, 1023},
        {kAtcDelay, 1024}, {kAuxDelay, 1025}, {kJobIsMetric, 1234}});
    static const HelpMap fixtureTable = WithHelpDisplay({
        {kFixtureList, 1026}, {kAddFixture, 1027}, {kEditFixture, 1028}, {kDeleteFixture, 1029}});
    // XLow to ZHigh are 1011 to 1016, so all six table limits share topic 1237.
    static const HelpMap machineSettings = WithHelpDisplay(Range({{kRasterOrientation, 1235}, {kCrop, 1019},
                                                                  {kInvert, 1030}, {kDrillFile, 1238},
                                                                  {kBrowseDrillFile, 1239}},
                                                                 kXLow, kZHigh, 1237));
    static const HelpMap none;
    switch (page) {
    case SettingsPage::FileSettings: return fileSettings;
    case SettingsPage::Cnc: return cnc;
    case SettingsPage::Hpgl: return hpgl;
    case SettingsPage::JobEstimating: return jobEstimating;
    case SettingsPage::FixtureTable: return fixtureTable;
    case SettingsPage::MachineSettings: return machineSettings;
    case SettingsPage::Dxf: break;
    }
    // DXF gets an empty map here; TopicFor handles DXF before it reaches MapOf.
    return none;
}

}  // namespace

int SettingsPageHelp::TopicFor(SettingsPage page, int controlId)
{
    if (page == SettingsPage::Dxf)
        return HelpTopicIds::kLayerMapping;
    const HelpMap& map = MapOf(page);
    auto found = map.find(controlId);
    // A control with no entry, such as an id that belongs to another page, gets the no-help topic.
    return found == map.end() ? HelpTopicIds::kNoHelp : found->second;
}

std::optional<int> SettingsPageHelp::OpeningTopic(SettingsPage page)
{
    // Only these three pages name a topic to open with; every other page gives none.
    switch (page) {
    case SettingsPage::FileSettings: return 1000;
    case SettingsPage::Dxf: return HelpTopicIds::kLayerMapping;
    case SettingsPage::MachineSettings: return HelpTopicIds::kOrigin;
    default: return std::nullopt;
    }
}
