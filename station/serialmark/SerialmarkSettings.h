#pragma once
// Serialmark's settings: the values of HKEY_CURRENT_USER\Software\TSQ\SERIALMARK, read through fixed buffers so
// that a value too long for its buffer is refused with the registry's own code (ERROR_MORE_DATA, 234), and the
// station's elapsed-time counters through the application profile.

#include "CAppProfile.h"
#include "MessageCaption.h"
#include "Registry.h"

#include <string>

namespace serialmark {

inline constexpr const char* kSettingsKey = "Software\\TSQ\\SERIALMARK";

inline constexpr const char* kDataDirValue = "DataDir";
inline constexpr const char* kStationIdValue = "StationID";
inline constexpr const char* kLocalLogFileValue = "LocalLogFile";
inline constexpr const char* kCaptureFileValue = "CaptureFile";
inline constexpr const char* kLogPreviewsValue = "LogPreviews";
inline constexpr const char* kLapseSecsAValue = "LapseSecsA";
inline constexpr const char* kLapseSecsBValue = "LapseSecsB";
// The password that a newly created users database gives ADMIN; the installation sets it, and the README asks
// to change ADMIN's password at once.
inline constexpr const char* kInitialAdminPasswordValue = "InitialAdminPassword";
inline constexpr const char* kDefaultInitialAdminPassword = "KRW803";

// Read buffers in bytes, the terminating zero included.
inline constexpr platform::DWORD kCaptureFileBuffer = 260;
inline constexpr platform::DWORD kLocalLogFileBuffer = 260;
inline constexpr platform::DWORD kDataDirLoginBuffer = 255;
inline constexpr platform::DWORD kDataDirSettingsBuffer = 260;
inline constexpr platform::DWORD kStationIdBuffer = 10;

// Reads a REG_SZ value through a buffer of `bufferSize` bytes: ERROR_SUCCESS with `value` set (up to its first
// zero byte), ERROR_FILE_NOT_FOUND when missing, ERROR_MORE_DATA when it does not fit, or another registry code.
platform::LONG QueryStringValue(platform::HKEY key, const char* name, platform::DWORD bufferSize, std::string& value);
// Reads a REG_DWORD value; `value` is left alone on failure.
platform::LONG QueryDwordValue(platform::HKEY key, const char* name, platform::DWORD& value);
platform::LONG SetStringValue(platform::HKEY key, const char* name, const std::string& value);

// The installation's initial administrator password (the default when the setting is missing or unreadable).
std::string InitialAdminPassword();

// The application profile whose root is the settings key.
CAppProfile SerialmarkProfile();

// The elapsed engraving seconds of spindle 'A' or 'B' (0 when missing), and their update.
std::uint32_t LapseSeconds(char spindle);
bool SetLapseSeconds(char spindle, std::uint32_t seconds);

// A data directory with the trailing separator that file names are appended to ("\" from Windows counts).
std::string WithTrailingSeparator(std::string folder);

}  // namespace serialmark
