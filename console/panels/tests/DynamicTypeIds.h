#pragma once
// The dynamic types of panel controls the tests use, by their numbers in the panel file. A display type
// names the status item it shows, a command type the command it sends; some types are both.

namespace ZEL::test {

inline constexpr int kActualPositionType = 1;     // status item 1
inline constexpr int kCommandedPositionType = 2;
inline constexpr int kActualFeedType = 4;         // status item 3
inline constexpr int kFeedOverrideType = 5;       // status item 4
inline constexpr int kJogKeyType = 7;
inline constexpr int kDigitalOutputType = 11;
inline constexpr int kDigitalInputType = 12;      // status item 9, a truth value
inline constexpr int kDwellOverrideType = 14;
inline constexpr int kJobNameType = 15;           // status item 20, a text
inline constexpr int kJobTimeType = 16;           // status item 12
inline constexpr int kMachineCommentType = 17;    // status item 13, a text
inline constexpr int kKelvaneDisplayType = 18;
inline constexpr int kMasterStationType = 19;     // status item 17, unsigned
inline constexpr int kKelvaneKeyType = 21;
inline constexpr int kStopType = 23;
inline constexpr int kRunJobType = 28;
inline constexpr int kAbortType = 38;             // command code 10
inline constexpr int kUsePanelDeckPanelsType = 46;
inline constexpr int kDriveEnableType = 47;
inline constexpr int kOpenPanelType = 49;
inline constexpr int kDimensionType = 51;         // status item 43, default index 1000
inline constexpr int kIntegerType = 57;           // status item 43, whole numbers at indexes below 1000
inline constexpr int kCurrentToolType = 58;
inline constexpr int kClosePanelType = 61;

}  // namespace ZEL::test
