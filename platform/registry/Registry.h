#pragma once
// The Win32 registry as the suite uses it, on a hierarchical store in SQLite (one file per hive under
// $CNCSUITE_HOME/registry/). The functions keep the Win32 names, codes and behaviour that the callers rely on,
// so that a Windows port can map them onto the real API one to one:
//
// - key and value names are compared without regard to case (ASCII folding, locale-independent) and kept in
//   their original spelling; enumeration is in the order of the upper-cased names, stable across calls;
// - subkey paths use backslashes; a trailing backslash is allowed, a leading one or an empty part is not;
// - text (names and REG_SZ data) is UTF-8, as Linux names and paths are; REG_SZ data is stored with its
//   terminating zero, exactly as handed in. Windows-1252 belongs to the byte formats that carry it (panel,
//   project and job files, controller texts) and is converted at those edges, never here;
// - a handle to a key that was deleted (through another handle or another program) reports
//   ERROR_KEY_DELETED; a handle that was closed or never existed reports ERROR_INVALID_HANDLE;
// - every call may be made from any thread, and several programs may use the same hive files at once.
//
// Nothing here throws; every failure is a result code.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

using LONG = long;
using DWORD = std::uint32_t;

struct HKEY__;
using HKEY = HKEY__*;   // opaque; null is never a valid key

namespace regdetail {
extern HKEY__ classesRoot, currentUser, localMachine;   // stand for the hives; never dereferenced by callers
}

// The predefined keys (the roots of the hives). They are always open; closing them is a no-op. They are
// constant expressions, so they may be used in static initialisers of other files.
inline constexpr HKEY HKEY_CLASSES_ROOT = &regdetail::classesRoot;
inline constexpr HKEY HKEY_CURRENT_USER = &regdetail::currentUser;
inline constexpr HKEY HKEY_LOCAL_MACHINE = &regdetail::localMachine;

// Value types.
constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;

// Dispositions reported by RegCreateKeyEx.
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Result codes (the Win32 error numbers).
constexpr LONG ERROR_SUCCESS = 0;
constexpr LONG ERROR_FILE_NOT_FOUND = 2;
constexpr LONG ERROR_ACCESS_DENIED = 5;
constexpr LONG ERROR_INVALID_HANDLE = 6;
constexpr LONG ERROR_OUTOFMEMORY = 14;
constexpr LONG ERROR_WRITE_PROTECT = 19;
constexpr LONG ERROR_DISK_FULL = 112;
constexpr LONG ERROR_INVALID_PARAMETER = 87;
constexpr LONG ERROR_BUSY = 170;
constexpr LONG ERROR_MORE_DATA = 234;
constexpr LONG ERROR_NO_MORE_ITEMS = 259;
constexpr LONG ERROR_BADDB = 1009;
constexpr LONG ERROR_REGISTRY_IO_FAILED = 1016;
constexpr LONG ERROR_KEY_DELETED = 1018;

// What a store's failure is, for a caller that advises the user: only a store SQLite finds damaged is mended by
// repairing or removing its file. A full disk (or a file that may grow no larger), a read-only file system, a
// missing permission or another program's lock leave the store whole: they are mended where they arise. The
// result code of the failed call tells the same: ERROR_BADDB, ERROR_DISK_FULL, ERROR_WRITE_PROTECT,
// ERROR_ACCESS_DENIED, ERROR_BUSY; ERROR_REGISTRY_IO_FAILED or ERROR_OUTOFMEMORY for the rest.
enum class RegStoreProblem { None, Damaged, NoSpace, ReadOnly, NoPermission, Locked, Unusable };

// Longest key name part (between backslashes), longest value name and deepest nesting that the store accepts,
// as on Windows.
constexpr std::size_t kMaxKeyNameLength = 255;
constexpr std::size_t kMaxValueNameLength = 16383;
constexpr int kMaxKeyDepth = 512;

// Creates the subkey (and every missing key on its path) or opens it when it exists. An empty subkey opens
// a new handle to `parent` itself. `disposition` (may be null) receives REG_CREATED_NEW_KEY when the last
// part of the path was created, REG_OPENED_EXISTING_KEY otherwise.
LONG RegCreateKeyEx(HKEY parent, const std::string& subkey, HKEY* out, DWORD* disposition = nullptr);

// Opens an existing subkey: ERROR_FILE_NOT_FOUND when it does not exist.
LONG RegOpenKeyEx(HKEY parent, const std::string& subkey, HKEY* out);

LONG RegCloseKey(HKEY key);

// Reads a value. Either out pointer may be null (then only existence, or only the type, is asked).
LONG RegQueryValueEx(HKEY key, const std::string& name, DWORD* type, std::vector<std::uint8_t>* data);

// Reads a value into a caller's buffer, Win32 style: *size holds the buffer size on entry and the value's size
// on return. ERROR_MORE_DATA (nothing copied) when the buffer is too small; `data` null asks only the size.
LONG RegQueryValueEx(HKEY key, const std::string& name, DWORD* type, std::uint8_t* data, DWORD* size);

// Writes a value of any type; the bytes are stored as given (REG_SZ: include the terminating zero).
LONG RegSetValueEx(HKEY key, const std::string& name, DWORD type, const void* data, std::size_t size);

// The index-th subkey name (enumeration order). ERROR_NO_MORE_ITEMS past the last one.
LONG RegEnumKeyEx(HKEY key, DWORD index, std::string* name);

// The index-th value name, type and (when `data` is not null) data. ERROR_NO_MORE_ITEMS past the last one.
LONG RegEnumValue(HKEY key, DWORD index, std::string* name, DWORD* type, std::vector<std::uint8_t>* data = nullptr);

// Counts of subkeys and values (either pointer may be null).
LONG RegQueryInfoKey(HKEY key, DWORD* subKeys, DWORD* values);

LONG RegDeleteValue(HKEY key, const std::string& name);

// Deletes a subkey that has no subkeys (ERROR_ACCESS_DENIED when it has some). An empty subkey names `key`
// itself; the root of a hive cannot be deleted.
LONG RegDeleteKey(HKEY key, const std::string& subkey);

// Deletes the subkey with everything below it. An empty subkey deletes the values and subkeys of `key` but
// keeps `key`.
LONG RegDeleteTree(HKEY key, const std::string& subkey);

// Copies the values and subkeys of source\subkey (empty: source itself) into destination, merging with what
// destination holds (values of the same name are overwritten). Copying a key into itself or into its own
// subtree is refused with ERROR_INVALID_PARAMETER. The hives may differ.
LONG RegCopyTree(HKEY source, const std::string& subkey, HKEY destination);

// Convenience readers and writers on root\subkey, opening and closing the key around the call.
// RegGetString: a REG_SZ value up to its first zero byte; RegGetDword: a 4-byte REG_DWORD value.
// The setters create the key when missing.
std::optional<std::string> RegGetString(HKEY root, const std::string& subkey, const std::string& name);
std::optional<DWORD> RegGetDword(HKEY root, const std::string& subkey, const std::string& name);
LONG RegSetString(HKEY root, const std::string& subkey, const std::string& name, const std::string& value);
LONG RegSetDword(HKEY root, const std::string& subkey, const std::string& name, DWORD value);

// The folder that holds the hive files: $CNCSUITE_HOME/registry, or ~/.config/cncsuite/registry when
// CNCSUITE_HOME is unset or empty. Read at each open of a predefined key, so a changed CNCSUITE_HOME applies to
// keys opened after the change.
std::string RegistryFolder();

// Why the store of a predefined key (HKEY_CURRENT_USER, ...) cannot be opened, as a sentence that names the
// hive, its file and what is wrong: "The registry store of HKEY_CURRENT_USER (/home/op/.config/cncsuite/
// registry/HKEY_CURRENT_USER.db) is damaged: its root key has a parent."; empty when it opens (or for any other
// key).
// `problem` (may be null) receives what kind of failure it is (None when the store opens).
std::string RegStoreFailure(HKEY predefined, RegStoreProblem* problem = nullptr);

// Why the last registry call made on this thread failed, when its store was the cause: a sentence as above that
// names the hive, its file and what is wrong ("... is damaged: database disk image is malformed.", "... is locked
// by another program ..."). Empty when that call succeeded or failed for another reason (a missing key or value,
// a name too long, a deleted key): the result code tells those.
std::string RegLastStoreFailure();
// The kind of that failure; None when RegLastStoreFailure is empty.
RegStoreProblem RegLastStoreProblem();

// A function that hears every failure of a store, with the sentence of RegLastStoreFailure: on the thread that
// met it, when the registry holds no lock of its own (the handler may use the registry). A program whose
// settings are read and written by layers that answer only true or false learns so that they did not work, and
// why. An empty function removes the handler.
using RegStoreFailureHandler = std::function<void(const std::string& sentence, RegStoreProblem problem)>;
void RegSetStoreFailureHandler(RegStoreFailureHandler handler);

}  // namespace platform
