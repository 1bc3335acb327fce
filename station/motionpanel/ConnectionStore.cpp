/*
 * Keeps controller connections as numbered subkeys of one workspace's Connections key in the
 * user's settings store. AddConnection checks a serial connection against those already on the
 * same port and asks the user what to do. It then writes through WriteConnection, and Written
 * turns an empty result into a message box. WriteConnection checks the description length, picks
 * the subkey (NewSubkey for kNewSubkey), writes the values through CConfigRegistry and names a
 * default when none is set. m_failure is shared: each WriteConnection clears it and Written reads
 * it, so Written must follow the write it reports on.
 */
#include "ConnectionStore.h"

#include "CConfigRegistry.h"
#include "FoundController.h"
#include "MotionpanelStrings.h"

#include <Registry.h>

#include <fmt/format.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace motionpanel {

namespace {

constexpr const char* kAddCaption = "Add Motion Controller";
constexpr const char* kDuplicateText = "Duplicate entry NOT added!";
// With the "{:04}" format in NewSubkey this keeps every generated name at four digits, "0001" to
// "9999".
constexpr unsigned kHighestNumber = 9999;

}  // namespace

bool ConnectionStore::Written(platform::IPrompt& prompt, const std::string& subkey, const std::string& description) const
{
    // WriteConnection returns an empty subkey exactly when it stored nothing, or only part.
    if (!subkey.empty())
        return true;
    prompt.MessageBox("The connection \"" + description + "\" was not stored: " + m_failure, kAddCaption,
                      platform::MB_OK | platform::MB_ICONSTOP);
    return false;
}

std::size_t ConnectionStore::DescriptionBytes()
{
    // The limit comes from the registry's value table, so this check and the stored value's limit
    // cannot drift apart.
    return CConfigRegistry::Describe(CConfigRegistry::ConnectionValue::Description).limit;
}

bool ConnectionStore::ReadDescriptionAnyLength(const std::string& subkey, std::string& out) const
{
    // Cleared first, so every false return leaves `out` empty.
    out.clear();
    platform::HKEY key = nullptr;
    // Opens the subkey directly and reads the raw value, so no length limit is applied to what
    // comes back.
    if (platform::RegOpenKeyEx(platform::HKEY_CURRENT_USER, ConnectionsPath() + "\\" + subkey, &key) !=
        platform::ERROR_SUCCESS)
        return false;
    platform::DWORD type = platform::REG_NONE;
    std::vector<std::uint8_t> data;
    const bool read =
        platform::RegQueryValueEx(key, CConfigRegistry::Describe(CConfigRegistry::ConnectionValue::Description).name,
                                  &type, &data) == platform::ERROR_SUCCESS &&
        type == platform::REG_SZ;
    // The key is closed before the result is checked, so both the failing and succeeding paths
    // release it.
    platform::RegCloseKey(key);
    if (!read)
        return false;
    const auto* text = reinterpret_cast<const char*>(data.data());
    // strnlen stops at the first zero or at the buffer end, so a stored terminator is dropped and
    // unterminated data is not overrun. For example, data "Mill\0" of 5 bytes gives "Mill".
    out.assign(text, ::strnlen(text, data.size()));
    return true;
}

std::string ConnectionStore::StoreFailure() { return platform::RegStoreFailure(platform::HKEY_CURRENT_USER); }

ConnectionStore::AddResult ConnectionStore::AddConnection(platform::IPrompt& prompt, int type,
                                                          const std::string& description, const std::string& port,
                                                          int baud, int parity)
{
    // Only serial connections are checked for a port clash; other types go straight to the write
    // below.
    if (type == kSerialConnection) {
        const CConfigRegistry config(m_workspace);
        std::string name;
        for (unsigned index = 0; config.EnumConnection(index, name); ++index) {
            std::string storedPort;
            // Skips connections of another type, those whose port cannot be read, and those on
            // another port.
            if (config.GetType(name) != kSerialConnection || !config.GetPort(name, storedPort) || storedPort != port)
                continue;
            // Same port, baud and parity: nothing is written.
            if (config.GetBaud(name) == baud && config.GetParity(name) == parity) {
                prompt.MessageBox(kDuplicateText, kAddCaption, platform::MB_OK | platform::MB_ICONEXCLAMATION);
                return AddResult::Duplicate;
            }
            // Same port with other settings. Yes overwrites that connection's subkey, No leaves
            // the loop to add a new one, and any other answer stores nothing. Because every branch
            // returns or breaks, only the first connection on the port is asked about.
            const int answer = prompt.MessageBox(FormatString(IDS_PORT_TAKEN, port), kAddCaption,
                                                   platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION);
            if (answer == platform::IDYES)
                return Written(prompt, WriteConnection(type, name, description, port, baud, parity), description)
                           ? AddResult::Overwritten
                           : AddResult::Failed;
            if (answer != platform::IDNO)
                return AddResult::Cancelled;
            break;
        }
    }
    // Reached for non-serial types, when no connection uses the port, or after No.
    return Written(prompt, WriteConnection(type, kNewSubkey, description, port, baud, parity), description)
               ? AddResult::Added
               : AddResult::Failed;
}

ConnectionStore::AddResult ConnectionStore::AddFound(platform::IPrompt& prompt, const std::string& itemText)
{
    // The whole item text becomes the description. For example, "COM12 19200 None" gives port
    // COM12, baud 19200 and parity 0.
    const FoundController found = FoundController::Parse(itemText);
    return AddConnection(prompt, kSerialConnection, itemText, found.port, found.baud, found.parity);
}

std::string ConnectionStore::WriteConnection(int type, const std::string& subkey, const std::string& description,
                                             const std::string& portOrIp, int baudOrIpPort, int parity)
{
    // Cleared so that WriteFailure describes only this call.
    m_failure.clear();
    // size() counts bytes, and the check runs before any key is created, so an over-long
    // description leaves no empty numbered subkey behind.
    if (description.size() > DescriptionBytes()) {
        m_failure = fmt::format("the description is {} bytes long; at most {} can be stored.", description.size(),
                                DescriptionBytes());
        return {};
    }
    // "NEW" reserves a fresh number; any other subkey is written over in place.
    const std::string name = subkey == kNewSubkey ? NewSubkey() : subkey;
    // NewSubkey returns empty either when a key could not be created or when all 9999 numbers are
    // taken. A non-empty StoreFailure names a damaged store; otherwise the numbers ran out.
    if (name.empty()) {
        const std::string store = StoreFailure();
        m_failure = store.empty() ? std::string("no free connection number (0001 to 9999) could be made.") : store;
        return name;
    }
    CConfigRegistry config(m_workspace);
    // && short-circuits, so the first refused value stops the rest, while values already written
    // stay stored.
    bool written = config.SetType(name, type) && config.SetDescription(name, description);
    // Serial stores port, baud and parity. Network stores portOrIp as the IP and baudOrIpPort as
    // the IP port, and ignores parity. Any other type stores only type and description.
    if (type == kSerialConnection) {
        written = written && config.SetPort(name, portOrIp) && config.SetBaud(name, baudOrIpPort) &&
                  config.SetParity(name, parity);
    } else if (type == kNetworkConnection) {
        written = written && config.SetIP(name, portOrIp) && config.SetIPPort(name, baudOrIpPort);
    }
    std::string defaultName;
    // Only when no default is named does this connection become the default; an existing default
    // is kept.
    if (written && !config.GetDefaultConnection(defaultName))
        written = config.SetDefaultConnection(name);
    if (!written) {
        const std::string store = StoreFailure();
        m_failure = store.empty() ? "the settings store " + ConnectionsPath() + "\\" + name + " refused the write."
                                  : store;
        return {};
    }
    return name;
}

std::string ConnectionStore::ConnectionsPath() const
{
    // An empty workspace uses the tree's root. For example, workspace "Lathe" gives
    // kWorkspacesPath\Lathe\Connections.
    const std::string base = m_workspace.empty() ? std::string(CConfigRegistry::kRootPath)
                                                 : std::string(CConfigRegistry::kWorkspacesPath) + "\\" + m_workspace;
    return base + "\\Connections";
}

std::string ConnectionStore::NewSubkey() const
{
    // RegCreateKeyEx opens an existing key or creates a missing one, and the disposition tells
    // which. Existing numbers are passed over, and the first one created is returned, already
    // reserved. For example, with 0001 and 0002 present, 0003 is created and returned.
    for (unsigned number = 1; number <= kHighestNumber; ++number) {
        const std::string name = fmt::format("{:04}", number);
        platform::HKEY key = nullptr;
        platform::DWORD disposition = 0;
        if (platform::RegCreateKeyEx(platform::HKEY_CURRENT_USER, ConnectionsPath() + "\\" + name, &key,
                                     &disposition) != platform::ERROR_SUCCESS)
            return {};
        platform::RegCloseKey(key);
        if (disposition == platform::REG_CREATED_NEW_KEY)
            return name;
    }
    return {};
}

}  // namespace motionpanel
