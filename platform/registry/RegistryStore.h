#pragma once
// One hive file of the registry stand-in: an SQLite database of keys (a tree, each key a row with its parent)
// and values (rows of a key). The store works on key ids; the handle layer above maps HKEYs onto them.
//
// Concurrency: one connection per hive file per process, guarded by a mutex, so any thread may call. Other
// programs use their own connections on the same file: WAL mode lets readers go on while one writes, the busy
// time-out makes a writer wait for another, and every writing transaction begins with BEGIN IMMEDIATE.
// Every operation checks, inside its transaction, that the key it works on still exists.
//
// Schema (user_version 1):
//   keys(id INTEGER PRIMARY KEY AUTOINCREMENT, parent, name, fold, depth)  -- id 1 is the hive's root
//   vals(key, name, fold, type, data) WITHOUT ROWID, primary key (key, fold)
// `fold` is the upper-cased name (RegistryNames.h); names are unique per parent by it and enumerated in its
// byte order. AUTOINCREMENT keeps ids of deleted keys from being reused, so a stale handle never reaches a
// key created later.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

#include <sys/types.h>

#include "Registry.h"
#include "SqliteConnection.h"

namespace platform {

class RegistryStore {
public:
    using KeyId = std::int64_t;
    static constexpr KeyId kRootKey = 1;

    struct Value {
        std::string name;
        DWORD type = REG_NONE;
        std::vector<std::uint8_t> data;
    };

    // A copy of a key's contents (for copying trees, also between hives).
    struct Node {
        std::string name;
        std::vector<Value> values;
        std::vector<Node> subkeys;
    };

    // Opens the hive file, creating it (mode 0600) and its schema when missing. ERROR_BADDB only when the file
    // is damaged (not a hive of this format, a damaged page or root key); a full disk, a read-only file system
    // and a missing permission give their own codes (Registry.h). `why` (may be null) receives on failure what is
    // wrong, as the rest of a sentence that names the store ("is damaged: it is not a registry store", "cannot be
    // opened: Permission denied", "cannot be written: the disk is full (No space left on device)").
    static LONG Open(const std::string& path, std::shared_ptr<RegistryStore>& out, std::string* why = nullptr);

    // A failed file operation's errno as a result code and in words ("the disk is full (No space left on
    // device)", "its file system is read-only", "Permission denied").
    static LONG ErrnoResult(int error);
    static std::string ErrnoReason(int error);

    ~RegistryStore();
    RegistryStore(const RegistryStore&) = delete;
    RegistryStore& operator=(const RegistryStore&) = delete;

    const std::string& Path() const { return m_path; }
    // False in a copy of the process made by fork(): that copy must open the hive anew.
    bool OwnedByThisProcess() const;

    // `path` holds the parts of a subkey path below `parent` (RegistryNames.h); empty means `parent` itself.
    LONG CreateKey(KeyId parent, const std::vector<std::string>& path, KeyId& out, bool& created);
    LONG OpenKey(KeyId parent, const std::vector<std::string>& path, KeyId& out);

    LONG QueryValue(KeyId key, const std::string& name, DWORD* type, std::vector<std::uint8_t>* data);
    LONG SetValue(KeyId key, const std::string& name, DWORD type, const std::uint8_t* data, std::size_t size);
    LONG DeleteValue(KeyId key, const std::string& name);

    LONG EnumKey(KeyId key, DWORD index, std::string* name);
    LONG EnumValue(KeyId key, DWORD index, std::string* name, DWORD* type, std::vector<std::uint8_t>* data);
    LONG QueryInfo(KeyId key, DWORD* subKeys, DWORD* values);

    LONG DeleteKey(KeyId parent, const std::vector<std::string>& path);
    LONG DeleteTree(KeyId parent, const std::vector<std::string>& path);

    // Copies within this hive, atomically; refuses a destination inside the source's subtree.
    LONG CopyTree(KeyId sourceParent, const std::vector<std::string>& path, KeyId destination);
    // The two halves of a copy between hives: a snapshot of the source, then its merge into the destination.
    LONG ReadTree(KeyId parent, const std::vector<std::string>& path, Node& out);
    LONG WriteTree(KeyId destination, const Node& tree);

private:
    explicit RegistryStore(const std::string& path);

    template <typename Work>
    LONG Guarded(Work&& work);

    void InitSchema();
    // Inside a transaction: throws SqliteError (SQLITE_CORRUPT, saying what is wrong) unless the root key
    // exists without a parent.
    void CheckRoot();
    // Inside a transaction: whether the key or the root is among the keys below the key (a damaged tree).
    bool LiesBelowItself(KeyId key);
    // Inside a transaction: the depth of an existing key, or -1 when it is gone.
    int KeyDepth(KeyId key);
    // Inside a transaction: follows `path` from `from`; false when a part is missing.
    bool Walk(KeyId from, const std::vector<std::string>& path, KeyId& out, int& depth);
    // The existing key at path below parent: ERROR_KEY_DELETED when parent is gone, ERROR_FILE_NOT_FOUND
    // when the path leads nowhere.
    LONG FindExisting(KeyId parent, const std::vector<std::string>& path, KeyId& target);
    // Inside a transaction: the existing child, or a new one; throws nothing beyond SqliteError.
    KeyId ChildOrCreate(KeyId parent, int parentDepth, const std::string& name, bool& created);
    bool IsSameOrBelow(KeyId key, KeyId ancestor);
    // Throws SqliteError (SQLITE_CORRUPT) when a key is met twice: the tree leads back into itself.
    void ReadNode(KeyId key, Node& node);
    void ReadNode(KeyId key, Node& node, std::unordered_set<KeyId>& visited);
    int Height(const Node& node) const;
    void WriteNode(KeyId key, int depth, const Node& node);
    void PutValue(KeyId key, const std::string& name, DWORD type, const std::uint8_t* data, std::size_t size);
    void DeleteBelow(KeyId key, bool includingKey);

    std::string m_path;
    pid_t m_pid;   // the process that opened the connection; a forked copy must not use it
    std::mutex m_mutex;
    std::unique_ptr<SqliteConnection> m_db;
};

}  // namespace platform
