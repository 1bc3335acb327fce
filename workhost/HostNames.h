#pragma once
// Names the host's parts share: the caption of its message boxes and the suite's settings key.

inline constexpr const char* kHostCaption = "WorkHost";
inline constexpr const char* kSuiteSettingsKey = "Software\\Quorvanta";
