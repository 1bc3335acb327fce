/*
 * Implements the Win32-style registry calls on top of per-hive RegistryStore objects. Each call
 * turns its HKEY into an Entry (a store and a key id) through Resolve: a predefined key goes to
 * HiveDirectory for its hive's store, and any other handle goes to KeyHandleTable. The call then
 * hands its checked names and split path to a single store method. Opening or creating a key adds
 * a new Entry to KeyHandleTable and returns that entry's handle, and RegCloseKey removes it. The
 * typed getters and setters wrap one open, query and close round trip through WithKey.
 */
#include "Registry.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

#include "HiveDirectory.h"
#include "KeyHandleTable.h"
#include "RegistryNames.h"
#include "StoreFailures.h"

namespace platform {

namespace {

using Entry = KeyHandleTable::Entry;

// The sentence for a hive's store that cannot be opened (RegStoreFailure); why says what is wrong with it.
std::string OpenFailureSentence(HiveDirectory::Hive hive, const std::string& why)
{
    // The sentence names the hive's file from the folder and file name that HiveDirectory gives at
    // the moment of the failure.
    const std::string path = HiveDirectory::Folder() + "/" + HiveDirectory::FileName(hive);
    return storefailures::Sentence(path, why);
}

// Every call that reaches a store starts here: it forgets the thread's last store failure, and a hive whose
// store cannot be opened is reported.
LONG Resolve(HKEY key, Entry& entry)
{
    // Clearing comes first so that even an invalid-handle result leaves RegLastStoreFailure empty.
    // That failure has nothing to do with a store.
    storefailures::ClearLast();
    if (!key) {
        return ERROR_INVALID_HANDLE;
    }
    // A predefined key always stands for the root key id of its hive's store, so no table entry is
    // needed for it.
    if (const auto hive = HiveDirectory::HiveOf(key)) {
        entry.key = RegistryStore::kRootKey;
        std::string why;
        // On failure the sentence and the open result code go to storefailures::Report, and the
        // same code is returned to the caller.
        const LONG opened = HiveDirectory::Instance().Store(*hive, entry.store, &why);
        if (opened != ERROR_SUCCESS) {
            storefailures::Report(OpenFailureSentence(*hive, why), opened);
        }
        return opened;
    }
    // Every other handle is looked up in the table, which fills in the store and key id that were
    // recorded when the key was opened.
    return KeyHandleTable::Instance().Resolve(key, entry);
}

// A key and a subkey path below it, checked and resolved.
LONG ResolvePath(HKEY key, const std::string& subkey, Entry& entry, std::vector<std::string>& parts)
{
    // A malformed path fails here, before Resolve touches any store.
    const LONG split = regnames::SplitKeyPath(subkey, parts);
    if (split != ERROR_SUCCESS) {
        return split;
    }
    return Resolve(key, entry);
}

// Runs `work` on an open key; closes it afterwards.
template <typename Work>
LONG WithKey(HKEY root, const std::string& subkey, bool create, Work&& work)
{
    HKEY key = nullptr;
    // The flag decides whether missing keys on the path are created (setters) or reported as
    // missing (getters).
    const LONG opened = create ? RegCreateKeyEx(root, subkey, &key) : RegOpenKeyEx(root, subkey, &key);
    if (opened != ERROR_SUCCESS) {
        return opened;
    }
    // The key is closed whatever work returns, and work's result is passed through unchanged.
    const LONG result = work(key);
    RegCloseKey(key);
    return result;
}

}  // namespace

std::string RegistryFolder() { return HiveDirectory::Folder(); }

// Opens the hive's store only to ask whether it opens. Unlike Resolve, it neither clears nor
// reports the thread's last store failure.
std::string RegStoreFailure(HKEY predefined, RegStoreProblem* problem)
{
    if (problem) {
        *problem = RegStoreProblem::None;
    }
    const auto hive = HiveDirectory::HiveOf(predefined);
    if (!hive) {
        return {};
    }
    std::shared_ptr<RegistryStore> store;
    std::string why;
    const LONG opened = HiveDirectory::Instance().Store(*hive, store, &why);
    if (opened == ERROR_SUCCESS) {
        return {};
    }
    if (problem) {
        *problem = storefailures::ProblemOf(opened);
    }
    return OpenFailureSentence(*hive, why);
}

std::string RegLastStoreFailure() { return storefailures::Last(); }

RegStoreProblem RegLastStoreProblem() { return storefailures::LastProblem(); }

void RegSetStoreFailureHandler(RegStoreFailureHandler handler) { storefailures::SetHandler(std::move(handler)); }

LONG RegCreateKeyEx(HKEY parent, const std::string& subkey, HKEY* out, DWORD* disposition)
{
    // Cleared before the argument check, so a null out pointer does not leave an earlier call's
    // failure visible.
    storefailures::ClearLast();
    if (!out) {
        return ERROR_INVALID_PARAMETER;
    }
    *out = nullptr;
    Entry entry;
    std::vector<std::string> parts;
    LONG result = ResolvePath(parent, subkey, entry, parts);
    if (result != ERROR_SUCCESS) {
        return result;
    }
    RegistryStore::KeyId id = 0;
    bool created = false;
    // The path is relative to entry.key, which is the store's root for a predefined parent. With
    // an empty path the parent itself is returned and created stays false.
    result = entry.store->CreateKey(entry.key, parts, id, created);
    if (result != ERROR_SUCCESS) {
        return result;
    }
    if (disposition) {
        *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    }
    *out = KeyHandleTable::Instance().Add(Entry{entry.store, id});
    return ERROR_SUCCESS;
}

LONG RegOpenKeyEx(HKEY parent, const std::string& subkey, HKEY* out)
{
    storefailures::ClearLast();
    if (!out) {
        return ERROR_INVALID_PARAMETER;
    }
    *out = nullptr;
    Entry entry;
    std::vector<std::string> parts;
    LONG result = ResolvePath(parent, subkey, entry, parts);
    if (result != ERROR_SUCCESS) {
        return result;
    }
    RegistryStore::KeyId id = 0;
    result = entry.store->OpenKey(entry.key, parts, id);
    if (result != ERROR_SUCCESS) {
        return result;
    }
    *out = KeyHandleTable::Instance().Add(Entry{entry.store, id});
    return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY key)
{
    // A null handle is refused before the table is consulted.
    if (!key) {
        return ERROR_INVALID_HANDLE;
    }
    return KeyHandleTable::Instance().Remove(key);
}

LONG RegQueryValueEx(HKEY key, const std::string& name, DWORD* type, std::vector<std::uint8_t>* data)
{
    Entry entry;
    const LONG result = Resolve(key, entry);
    if (result != ERROR_SUCCESS) {
        return result;
    }
    // RegSetValueEx refuses such names, so no stored value can match one. The lookup is skipped
    // and the answer is "not found" rather than an argument error.
    if (regnames::CheckValueName(name) != ERROR_SUCCESS) {
        return ERROR_FILE_NOT_FOUND;   // no such value can exist
    }
    return entry.store->QueryValue(entry.key, name, type, data);
}

LONG RegQueryValueEx(HKEY key, const std::string& name, DWORD* type, std::uint8_t* data, DWORD* size)
{
    storefailures::ClearLast();
    // A buffer without a size is meaningless. A size without a buffer asks only for the value's
    // length.
    if (data && !size) {
        return ERROR_INVALID_PARAMETER;
    }
    std::vector<std::uint8_t> bytes;
    DWORD valueType = REG_NONE;
    // Bytes are fetched only when a buffer or size is wanted. With just a type pointer, the store
    // reads no data.
    const LONG result = RegQueryValueEx(key, name, &valueType, (data || size) ? &bytes : nullptr);
    if (result != ERROR_SUCCESS) {
        return result;
    }
    if (type) {
        *type = valueType;
    }
    if (!size) {
        return ERROR_SUCCESS;
    }
    // The buffer size is saved before *size is overwritten, because *size always reports the
    // value's length. For example, with a 4-byte buffer and a 10-byte value, *size becomes 10 and
    // ERROR_MORE_DATA is returned with nothing copied.
    const DWORD available = *size;
    *size = static_cast<DWORD>(bytes.size());
    if (!data) {
        return ERROR_SUCCESS;
    }
    if (bytes.size() > available) {
        return ERROR_MORE_DATA;
    }
    // An empty value copies nothing, so the data pointer of an empty vector is never used.
    if (!bytes.empty()) {
        std::memcpy(data, bytes.data(), bytes.size());
    }
    return ERROR_SUCCESS;
}

LONG RegSetValueEx(HKEY key, const std::string& name, DWORD type, const void* data, std::size_t size)
{
    storefailures::ClearLast();
    // The size must fit a DWORD, because the buffer-style reader reports a value's length in one.
    // A 4 GiB value plus one byte is refused before any store is opened.
    if ((!data && size != 0) || regnames::CheckValueName(name) != ERROR_SUCCESS ||
        size > std::numeric_limits<DWORD>::max()) {
        return ERROR_INVALID_PARAMETER;
    }
    Entry entry;
    const LONG result = Resolve(key, entry);
    if (result != ERROR_SUCCESS) {
        return result;
    }
    return entry.store->SetValue(entry.key, name, type, static_cast<const std::uint8_t*>(data), size);
}

LONG RegEnumKeyEx(HKEY key, DWORD index, std::string* name)
{
    Entry entry;
    const LONG result = Resolve(key, entry);
    if (result != ERROR_SUCCESS) {
        return result;
    }
    // The index is a position in the store's fold order and is passed through as is.
    return entry.store->EnumKey(entry.key, index, name);
}

LONG RegEnumValue(HKEY key, DWORD index, std::string* name, DWORD* type, std::vector<std::uint8_t>* data)
{
    Entry entry;
    const LONG result = Resolve(key, entry);
    if (result != ERROR_SUCCESS) {
        return result;
    }
    return entry.store->EnumValue(entry.key, index, name, type, data);
}

LONG RegQueryInfoKey(HKEY key, DWORD* subKeys, DWORD* values)
{
    Entry entry;
    const LONG result = Resolve(key, entry);
    if (result != ERROR_SUCCESS) {
        return result;
    }
    return entry.store->QueryInfo(entry.key, subKeys, values);
}

LONG RegDeleteValue(HKEY key, const std::string& name)
{
    Entry entry;
    const LONG result = Resolve(key, entry);
    if (result != ERROR_SUCCESS) {
        return result;
    }
    if (regnames::CheckValueName(name) != ERROR_SUCCESS) {
        return ERROR_FILE_NOT_FOUND;
    }
    return entry.store->DeleteValue(entry.key, name);
}

LONG RegDeleteKey(HKEY key, const std::string& subkey)
{
    Entry entry;
    std::vector<std::string> parts;
    const LONG result = ResolvePath(key, subkey, entry, parts);
    if (result != ERROR_SUCCESS) {
        return result;
    }
    return entry.store->DeleteKey(entry.key, parts);
}

LONG RegDeleteTree(HKEY key, const std::string& subkey)
{
    Entry entry;
    std::vector<std::string> parts;
    const LONG result = ResolvePath(key, subkey, entry, parts);
    if (result != ERROR_SUCCESS) {
        return result;
    }
    return entry.store->DeleteTree(entry.key, parts);
}

LONG RegCopyTree(HKEY source, const std::string& subkey, HKEY destination)
{
    Entry from;
    std::vector<std::string> parts;
    LONG result = ResolvePath(source, subkey, from, parts);
    if (result != ERROR_SUCCESS) {
        return result;
    }
    Entry to;
    // The destination is resolved only after the source path checked and resolved, so a bad path
    // fails without opening the destination's store.
    result = Resolve(destination, to);
    if (result != ERROR_SUCCESS) {
        return result;
    }
    // When both handles lead to the same store object, CopyTree reads and writes in a single write
    // transaction. It also refuses a destination inside the source.
    if (from.store == to.store) {
        return from.store->CopyTree(from.key, parts, to.key);
    }
    // Between hives: a snapshot of the source first, then the merge; never both stores locked at once.
    RegistryStore::Node tree;
    result = from.store->ReadTree(from.key, parts, tree);
    if (result != ERROR_SUCCESS) {
        return result;
    }
    // The snapshot is merged into the destination in that store's own transaction. Copying into
    // its own subtree cannot arise here, since the keys lie in different stores.
    return to.store->WriteTree(to.key, tree);
}

std::optional<std::string> RegGetString(HKEY root, const std::string& subkey, const std::string& name)
{
    std::optional<std::string> text;
    // WithKey's result is ignored. A missing key, a missing value or a value of another type all
    // give an empty optional.
    WithKey(root, subkey, false, [&](HKEY key) {
        DWORD type = REG_NONE;
        std::vector<std::uint8_t> data;
        const LONG result = RegQueryValueEx(key, name, &type, &data);
        if (result == ERROR_SUCCESS && type == REG_SZ) {
            // The text stops at the first zero byte: the bytes 'a','b',0 give "ab", and data
            // without a zero is taken whole.
            const auto end = std::find(data.begin(), data.end(), std::uint8_t{0});
            text.emplace(data.begin(), end);
        }
        return result;
    });
    return text;
}

std::optional<DWORD> RegGetDword(HKEY root, const std::string& subkey, const std::string& name)
{
    std::optional<DWORD> number;
    WithKey(root, subkey, false, [&](HKEY key) {
        DWORD type = REG_NONE;
        std::vector<std::uint8_t> data;
        const LONG result = RegQueryValueEx(key, name, &type, &data);
        // Only exactly four bytes count. For example, the bytes 01 02 00 00 decode to 0x0201,
        // which is 513.
        if (result == ERROR_SUCCESS && type == REG_DWORD && data.size() == 4) {
            // REG_DWORD is little-endian on every Windows machine; decode it so on any host.
            number = static_cast<DWORD>(data[0]) | static_cast<DWORD>(data[1]) << 8 |
                     static_cast<DWORD>(data[2]) << 16 | static_cast<DWORD>(data[3]) << 24;
        }
        return result;
    });
    return number;
}

LONG RegSetString(HKEY root, const std::string& subkey, const std::string& name, const std::string& value)
{
    return WithKey(root, subkey, true, [&](HKEY key) {
        // c_str guarantees a zero at index size(), so size()+1 bytes are readable. A zero inside
        // value is stored too, but RegGetString stops at it.
        return RegSetValueEx(key, name, REG_SZ, value.c_str(), value.size() + 1);   // with its terminating zero
    });
}

LONG RegSetDword(HKEY root, const std::string& subkey, const std::string& name, DWORD value)
{
    // The bytes are laid out little-endian on any host, matching RegGetDword's decoding: 513
    // becomes 01 02 00 00.
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                                   static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
    return WithKey(root, subkey, true, [&](HKEY key) { return RegSetValueEx(key, name, REG_DWORD, bytes, 4); });
}

}  // namespace platform
