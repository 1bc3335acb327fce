#pragma once
// The shell's DLLVERSIONINFO record that a module's DllGetVersion fills, and the one way to fill it: the record
// is filled only when its size field names this layout (20 bytes), as callers check the size they pass.

#include <cstdint>

struct DLLVERSIONINFO {
    std::uint32_t cbSize;
    std::uint32_t dwMajorVersion;
    std::uint32_t dwMinorVersion;
    std::uint32_t dwBuildNumber;
    std::uint32_t dwPlatformID;
};
static_assert(sizeof(DLLVERSIONINFO) == 20);

// 0 after filling the record; 1, with the record untouched, when it is null or its size field is not 20.
inline int FillDllVersionInfo(DLLVERSIONINFO* info, std::uint32_t major, std::uint32_t minor, std::uint32_t build,
                              std::uint32_t platform)
{
    if (info == nullptr || info->cbSize != sizeof(DLLVERSIONINFO))
        return 1;
    info->dwMajorVersion = major;
    info->dwMinorVersion = minor;
    info->dwBuildNumber = build;
    info->dwPlatformID = platform;
    return 0;
}
