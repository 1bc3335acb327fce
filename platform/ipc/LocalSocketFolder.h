#pragma once
// The per-user folder that holds the local sockets and lock files: $XDG_RUNTIME_DIR/cncsuite, or, when
// that variable is unset, cncsuite-<uid> in the temporary folder. It is made 0700 and, before every use,
// checked with lstat: a real folder (not a link), owned by this user, open to nobody else. A folder
// that fails the check is not used, since whoever controls it could stand in for a running program.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class LocalSocketFolder {
public:
    // The checked folder, made when missing; nothing (with the reason in error) when it cannot be trusted.
    static std::optional<std::filesystem::path> Open(std::string* error = nullptr);

    // Where the folder is, without making or checking it.
    static std::filesystem::path Location();

    // The socket of one server for a registered message name: the process id and a number of the
    // server within the process tell the instances apart.
    static std::filesystem::path EndpointPath(const std::filesystem::path& folder, const std::string& messageName,
                                              long processId, unsigned serverNumber);
    // The sockets of that message name in the folder that pass the lstat check (a socket of this user),
    // in a stable order. Live or stale: a stale one refuses the connection.
    static std::vector<std::filesystem::path> ListEndpoints(const std::filesystem::path& folder,
                                                            const std::string& messageName);
    // A lock file of a name.
    static std::filesystem::path LockPath(const std::filesystem::path& folder, const std::string& lockName);

    // The file-name form of a message or lock name: letters and digits kept, everything else '-'.
    static std::string FileStem(const std::string& name);

    // True for a path that lstat shows as an entry of the given type owned by this user.
    static bool IsOwnEntry(const std::filesystem::path& path, unsigned fileType);
};

}  // namespace platform
