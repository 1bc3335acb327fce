/*
 * Decodes the stored Windows-1252 path to UTF-8, then maps it to a local path through the given
 * drive map or a default-constructed one.
 */
#include "PanelPath.h"

#include "DriveMap.h"
#include "Windows1252.h"
#include "WindowsPath.h"

namespace ZEL {

std::optional<std::string> PanelPath::ToLocal(std::string_view stored, const platform::DriveMap& drives)
{
    return platform::WindowsPath::ToLocal(Windows1252ToUtf8(stored), drives);
}

std::optional<std::string> PanelPath::ToLocal(std::string_view stored)
{
    return ToLocal(stored, platform::DriveMap());
}

}  // namespace ZEL
