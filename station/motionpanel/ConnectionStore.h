#pragma once
// Stores controller connections in one workspace's Connections key (the tree's root for an empty name): a
// detected serial connection after the check for one on the same port, or any connection as it stands.
// Connections are subkeys named "%04u"; a new one takes the first free number from 0001, and the first one
// stored where no default is named becomes the default.

#include <IPrompt.h>

#include <cstddef>
#include <string>

namespace motionpanel {

enum ConnectionType : int { kNewConnection = 0, kSerialConnection = 1, kNetworkConnection = 2 };

inline constexpr const char* kNewSubkey = "NEW";

class ConnectionStore {
public:
    enum class AddResult { Added, Overwritten, Duplicate, Cancelled, Failed };

    explicit ConnectionStore(std::string workspace) : m_workspace(std::move(workspace)) {}

    // For a serial connection: refused when the first connection on the same port has the same baud rate and
    // parity; otherwise, when there is one on that port, the user chooses to overwrite it, add a new one or
    // store nothing. Other types are added as they stand.
    AddResult AddConnection(platform::IPrompt& prompt, int type, const std::string& description, const std::string& port,
                            int baud, int parity);

    // A found controller's list text ("COM12 19200 None"), stored as a serial connection described by it.
    AddResult AddFound(platform::IPrompt& prompt, const std::string& itemText);

    // Writes the connection's values into `subkey` ("NEW": the first free number). The subkey written; empty
    // when the description is longer than DescriptionBytes() (nothing is then written), when no number was free, the key could not be made or any value was refused (WriteFailure() says why).
    std::string WriteConnection(int type, const std::string& subkey, const std::string& description,
                                const std::string& portOrIp, int baudOrIpPort, int parity);

    // The longest description the store keeps, in bytes of its UTF-8 form: a longer one is stored but every
    // reader drops it, so the connection could no longer be listed, opened or removed.
    static std::size_t DescriptionBytes();

    // The stored description of `subkey` at any length: one over DescriptionBytes() (written before that limit
    // was kept) is thus still listed, so that it can be removed or renamed. False when there is none.
    bool ReadDescriptionAnyLength(const std::string& subkey, std::string& out) const;

    // Why the last WriteConnection stored nothing or only part, naming the settings store.
    const std::string& WriteFailure() const { return m_failure; }
    // Why the user's settings store cannot be opened ("The registry store of HKEY_CURRENT_USER (<file>) is
    // damaged: ..."); empty when it opens.
    static std::string StoreFailure();

private:
    std::string ConnectionsPath() const;
    std::string NewSubkey() const;
    // True when `subkey` was written; else the user is told why the connection was not stored.
    bool Written(platform::IPrompt& prompt, const std::string& subkey, const std::string& description) const;

    std::string m_workspace;
    std::string m_failure;
};

}  // namespace motionpanel
