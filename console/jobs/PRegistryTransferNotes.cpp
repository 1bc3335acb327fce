/*
 * Stores, removes and looks up one registry value per controller under kNotesPath in
 * HKEY_LOCAL_MACHINE, holding the job's title.
 */
#include "PRegistryTransferNotes.h"

#include "Registry.h"
#include "Windows1252.h"

namespace ZEL {

namespace {

// Registry text is UTF-8; controller names come in Windows-1252.
std::string ValueName(const std::string& controllerName)
{
    // Keep, Drop and Find all name the value through this one conversion, so a note kept is the
    // one later found and dropped.
    return Windows1252ToUtf8(controllerName);
}

}  // namespace

void PRegistryTransferNotes::Keep(const std::string& controllerName, const std::string& title)
{
    platform::RegSetString(platform::HKEY_LOCAL_MACHINE, kNotesPath, ValueName(controllerName), title);
}

void PRegistryTransferNotes::Drop(const std::string& controllerName)
{
    platform::HKEY key = nullptr;
    if (platform::RegOpenKeyEx(platform::HKEY_LOCAL_MACHINE, kNotesPath, &key) != platform::ERROR_SUCCESS)
        return;   // nothing was ever noted
    // The key is opened only to delete the value in it, then closed.
    platform::RegDeleteValue(key, ValueName(controllerName));
    platform::RegCloseKey(key);
}

std::optional<std::string> PRegistryTransferNotes::Find(const std::string& controllerName) const
{
    return platform::RegGetString(platform::HKEY_LOCAL_MACHINE, kNotesPath, ValueName(controllerName));
}

}  // namespace ZEL
