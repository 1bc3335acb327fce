/*
 * Tests the Win32-style registry API against a fresh TempRegistryHome for each test. They cover
 * round trips of typed values, caller-buffer sizes, case-insensitive names, enumeration order,
 * error codes, delete and copy rules, stale handles, threads, the hive files on disk, and damaged
 * stores. Key opens or creates a key and closes it at scope end. Set, SubkeyNames and ValueNames
 * wrap the raw calls. Dump turns a whole subtree into one string, so a tree after delete, copy or
 * merge can be compared with a single expected text.
 */
#include "Registry.h"

#include <sys/stat.h>

#include <sqlite3.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <utility>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "DamagedStoreFile.h"
#include "TempRegistryHome.h"

using namespace platform;

namespace {

using Bytes = std::vector<std::uint8_t>;

// No terminator is added; callers that want the stored zero build the string with an explicit
// length, e.g. std::string("x", 2) gives 'x' followed by a zero byte.
Bytes ToBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Opens (creating) a key and closes it at the end of the scope.
class Key {
public:
    // With create false the key is only opened, so a missing key shows up as a failing Result()
    // instead of being made.
    Key(HKEY parent, const std::string& path, bool create = true)
    {
        m_result = create ? RegCreateKeyEx(parent, path, &m_key) : RegOpenKeyEx(parent, path, &m_key);
    }
    // Nothing is closed when the open or create failed and left the handle null.
    ~Key()
    {
        if (m_key) {
            RegCloseKey(m_key);
        }
    }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    // Lets a Key be passed wherever the API takes an HKEY, including as the parent of another Key.
    operator HKEY() const { return m_key; }
    LONG Result() const { return m_result; }

private:
    HKEY m_key = nullptr;
    LONG m_result;
};

// The size comes from the vector, so an empty Bytes stores a zero-length value.
LONG Set(HKEY key, const std::string& name, DWORD type, const Bytes& data)
{
    return RegSetValueEx(key, name, type, data.data(), data.size());
}

std::vector<std::string> SubkeyNames(HKEY key)
{
    std::vector<std::string> names;
    std::string name;
    // Any result other than ERROR_SUCCESS ends the list, so an error stops it just as
    // ERROR_NO_MORE_ITEMS does.
    for (DWORD i = 0; RegEnumKeyEx(key, i, &name) == ERROR_SUCCESS; ++i) {
        names.push_back(name);
    }
    return names;
}

std::vector<std::string> ValueNames(HKEY key)
{
    std::vector<std::string> names;
    std::string name;
    for (DWORD i = 0; RegEnumValue(key, i, &name, nullptr) == ERROR_SUCCESS; ++i) {
        names.push_back(name);
    }
    return names;
}

// The whole tree below a key as text: names (as spelled), types and data, in enumeration order.
std::string Dump(HKEY key)
{
    // Values come first as name=type:byte.byte.; and then each subkey name followed by its own
    // braced dump; a key holding only a DWORD named Kept set to 5 gives "{Kept=4:5.0.0.0.;}".
    std::string text = "{";
    std::string name;
    DWORD type = 0;
    Bytes data;
    for (DWORD i = 0; RegEnumValue(key, i, &name, &type, &data) == ERROR_SUCCESS; ++i) {
        text += name + "=" + std::to_string(type) + ":";
        for (const auto b : data) {
            text += std::to_string(b) + ".";
        }
        text += ";";
    }
    for (const std::string& sub : SubkeyNames(key)) {
        // Children are opened with create false, so Dump never adds keys to the tree it prints.
        Key child(key, sub, false);
        text += sub + Dump(child);
    }
    return text + "}";
}

// Each test gets its own registry home, so no test sees keys left by another.
class RegistryTest : public ::testing::Test {
protected:
    TempRegistryHome home;
};

TEST_F(RegistryTest, TypedValuesRoundTripThroughANewHandle)
{
    struct Case {
        std::string name;
        DWORD type;
        Bytes data;
    };
    // The cases cover embedded and trailing zero bytes, a zero-length value and the empty name,
    // which is the default value.
    const std::vector<Case> cases = {
        {"Name", REG_SZ, ToBytes(std::string("Kelvane\xC3\xA4\x30\x30", 11) + '\0')},   // bytes as handed in, zero kept
        {"Baudrate", REG_DWORD, {0x00, 0xC2, 0x01, 0x00}},
        {"Blob", REG_BINARY, {0x00, 0xFF, 0x00, 0x7F, 0x80}},
        {"Empty", REG_BINARY, {}},
        {"", REG_SZ, ToBytes(std::string("default", 8))},   // the unnamed (default) value
    };
    {
        Key key(HKEY_LOCAL_MACHINE, "SOFTWARE\\Zellmark\\Kelvane Interface\\CCP\\Com 1");
        ASSERT_EQ(key.Result(), ERROR_SUCCESS);
        for (const Case& c : cases) {
            ASSERT_EQ(Set(key, c.name, c.type, c.data), ERROR_SUCCESS) << c.name;
        }
    }
    // The first handle was closed at the end of the block above, so this read proves the data
    // outlived that handle.
    Key key(HKEY_LOCAL_MACHINE, "SOFTWARE\\Zellmark\\Kelvane Interface\\CCP\\Com 1", false);
    ASSERT_EQ(key.Result(), ERROR_SUCCESS);
    for (const Case& c : cases) {
        DWORD type = 0;
        // data starts non-empty, so the Empty case also proves that a query replaces the buffer's
        // contents rather than appending to it.
        Bytes data{1, 2, 3};
        ASSERT_EQ(RegQueryValueEx(key, c.name, &type, &data), ERROR_SUCCESS) << c.name;
        EXPECT_EQ(type, c.type) << c.name;
        EXPECT_EQ(data, c.data) << c.name;
        // Null type and data pointers only ask whether the value exists.
        ASSERT_EQ(RegQueryValueEx(key, c.name, nullptr, nullptr), ERROR_SUCCESS) << c.name;
    }

    const std::string ccp = "SOFTWARE\\Zellmark\\Kelvane Interface\\CCP\\Com 1";
    // The stored value ends in a zero byte that RegGetString does not return.
    EXPECT_EQ(RegGetString(HKEY_LOCAL_MACHINE, ccp, "Name"), std::string("Kelvane\xC3\xA4\x30\x30"));
    // The four bytes of Baudrate, read little-endian, are 0x0001C200 = 115200.
    EXPECT_EQ(RegGetDword(HKEY_LOCAL_MACHINE, ccp, "Baudrate"), 115200u);
    // The "Address 0" key does not exist yet; RegSetString makes it.
    EXPECT_EQ(RegSetString(HKEY_LOCAL_MACHINE, ccp + "\\Address 0", "Name", "Kelvane00"), ERROR_SUCCESS);
    EXPECT_EQ(RegSetDword(HKEY_LOCAL_MACHINE, ccp, "Valid", 0), ERROR_SUCCESS);
    EXPECT_EQ(RegGetString(HKEY_LOCAL_MACHINE, ccp + "\\Address 0", "Name"), "Kelvane00");
    EXPECT_EQ(RegGetDword(HKEY_LOCAL_MACHINE, ccp, "Valid"), 0u);
    // RegSetString writes the terminating zero, as Windows does.
    DWORD type = 0;
    Bytes raw;
    Key address(HKEY_LOCAL_MACHINE, ccp + "\\Address 0", false);
    ASSERT_EQ(RegQueryValueEx(address, "Name", &type, &raw), ERROR_SUCCESS);
    // Nine characters plus the terminating zero make 10 bytes.
    EXPECT_EQ(raw, ToBytes(std::string("Kelvane00", 10)));
}

TEST_F(RegistryTest, CallerBufferReadReportsSizeAndMoreData)
{
    Key key(HKEY_CURRENT_USER, "Software\\Quorvanta");
    ASSERT_EQ(RegSetString(HKEY_CURRENT_USER, "Software\\Quorvanta", "CNCExtension", "nc tap cnc"), ERROR_SUCCESS);

    DWORD type = 0;
    DWORD size = 0;
    // A null data pointer with a size pointer reports the needed size: 10 characters plus the zero
    // give 11.
    ASSERT_EQ(RegQueryValueEx(key, "CNCExtension", &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 11u);
    EXPECT_EQ(type, REG_SZ);

    std::uint8_t small[4] = {9, 9, 9, 9};
    size = sizeof small;
    // When the buffer is too small, the call reports the size it needs and copies nothing.
    EXPECT_EQ(RegQueryValueEx(key, "CNCExtension", &type, small, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 11u);
    EXPECT_EQ(small[0], 9);   // nothing copied

    std::uint8_t buffer[260] = {};
    size = sizeof buffer;
    // On success, size is lowered from 260 to the 11 bytes actually written.
    ASSERT_EQ(RegQueryValueEx(key, "CNCExtension", &type, buffer, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 11u);
    EXPECT_STREQ(reinterpret_cast<const char*>(buffer), "nc tap cnc");
}

TEST_F(RegistryTest, NamesCompareWithoutCaseAndKeepTheirSpelling)
{
    DWORD disposition = 0;
    HKEY first = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Zellmark\\Kelvane Interface", &first, &disposition), ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    HKEY second = nullptr;
    // Different case and a trailing backslash still name the key made just before, so no new key
    // is created.
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "software\\ZELLMARK\\kelvane interface\\", &second, &disposition), ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);

    ASSERT_EQ(Set(first, "Baudrate", REG_DWORD, {1, 0, 0, 0}), ERROR_SUCCESS);
    ASSERT_EQ(Set(second, "BAUDRATE", REG_DWORD, {2, 0, 0, 0}), ERROR_SUCCESS);   // the same value
    // The spelling of the first write is kept even after a write under another spelling.
    EXPECT_EQ(ValueNames(first), std::vector<std::string>{"Baudrate"});
    Bytes data;
    ASSERT_EQ(RegQueryValueEx(first, "bAuDrAtE", nullptr, &data), ERROR_SUCCESS);
    EXPECT_EQ(data, (Bytes{2, 0, 0, 0}));

    Key software(HKEY_LOCAL_MACHINE, "Software", false);
    // Each key keeps the spelling of its first creation; for the hive's child that is the
    // "SOFTWARE" of the first create above.
    EXPECT_EQ(SubkeyNames(software), std::vector<std::string>{"Zellmark"});
    EXPECT_EQ(SubkeyNames(HKEY_LOCAL_MACHINE), std::vector<std::string>{"SOFTWARE"});

    // Only ASCII letters fold: the UTF-8 letters Ä and ä stay two names, whatever the locale.
    Key upper(first, "\xC3\x84rger");
    Key lower(first, "\xC3\xA4rger");
    DWORD subKeys = 0;
    ASSERT_EQ(RegQueryInfoKey(first, &subKeys, nullptr), ERROR_SUCCESS);
    // Two subkeys prove that the two names did not fold together.
    EXPECT_EQ(subKeys, 2u);

    RegCloseKey(first);
    RegCloseKey(second);
}

TEST_F(RegistryTest, EnumerationIsStableInTheOrderOfUpperCasedNames)
{
    Key key(HKEY_CURRENT_USER, "Software\\Order");
    // Each name is used both as a subkey and as a value, so both enumerations can be checked
    // against one list.
    for (const char* name : {"beta", "_under", "Alpha", "gamma", "ALPHA2", "Zeta"}) {
        Key sub(key, name);
        ASSERT_EQ(Set(key, name, REG_DWORD, {0, 0, 0, 0}), ERROR_SUCCESS);
    }
    // '_' sorts after the letters, as Windows sorts upper-cased names.
    const std::vector<std::string> expected = {"Alpha", "ALPHA2", "beta", "gamma", "Zeta", "_under"};
    EXPECT_EQ(SubkeyNames(key), expected);
    EXPECT_EQ(ValueNames(key), expected);
    EXPECT_EQ(SubkeyNames(key), expected);   // again, the same

    std::string name;
    // Index 6 is one past the sixth and last entry.
    EXPECT_EQ(RegEnumKeyEx(key, 6, &name), ERROR_NO_MORE_ITEMS);
    EXPECT_EQ(RegEnumValue(key, 6, &name, nullptr), ERROR_NO_MORE_ITEMS);

    // Deleting while enumerating from the front (as DeleteTree does) visits each key once.
    while (RegEnumKeyEx(key, 0, &name) == ERROR_SUCCESS) {
        // The index stays 0 because each deletion moves the next key to the front.
        ASSERT_EQ(RegDeleteKey(key, name), ERROR_SUCCESS);
    }
    EXPECT_TRUE(SubkeyNames(key).empty());
}

TEST_F(RegistryTest, MissingKeysValuesAndBadArgumentsGiveWin32Codes)
{
    // The handle starts non-null to prove that a failed open writes nullptr.
    HKEY key = reinterpret_cast<HKEY>(1);
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Nowhere", &key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(key, nullptr);

    Key existing(HKEY_CURRENT_USER, "Software\\Here");
    EXPECT_EQ(RegQueryValueEx(existing, "Missing", nullptr, nullptr), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteValue(existing, "Missing"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteKey(existing, "Missing"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteTree(existing, "Missing"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegCopyTree(existing, "Missing", existing), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegGetString(HKEY_CURRENT_USER, "Software\\Here", "Missing"), std::nullopt);
    EXPECT_EQ(RegGetDword(HKEY_CURRENT_USER, "Software\\Nowhere", "Missing"), std::nullopt);

    // Typed readers refuse the other types.
    ASSERT_EQ(RegSetDword(HKEY_CURRENT_USER, "Software\\Here", "Number", 7), ERROR_SUCCESS);
    ASSERT_EQ(RegSetString(HKEY_CURRENT_USER, "Software\\Here", "Text", "abc"), ERROR_SUCCESS);
    EXPECT_EQ(RegGetString(HKEY_CURRENT_USER, "Software\\Here", "Number"), std::nullopt);
    EXPECT_EQ(RegGetDword(HKEY_CURRENT_USER, "Software\\Here", "Text"), std::nullopt);

    // The bad paths are a leading backslash, an empty name between two backslashes, a name of 256
    // characters and an embedded zero byte.
    for (const std::string& bad : {std::string("\\Lead"), std::string("A\\\\B"), std::string(256, 'k'),
                                  std::string("A\0B", 3)}) {
        HKEY out = nullptr;
        EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, bad, &out), ERROR_INVALID_PARAMETER) << bad;
        EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, bad, &out), ERROR_INVALID_PARAMETER) << bad;
    }
    HKEY longest = nullptr;
    // 255 characters are accepted, so 256 is the first length refused.
    EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, std::string(255, 'k'), &longest), ERROR_SUCCESS);
    RegCloseKey(longest);

    // Handles: null, closed, never opened.
    HKEY closed = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Here", &closed), ERROR_SUCCESS);
    ASSERT_EQ(RegCloseKey(closed), ERROR_SUCCESS);
    // A null handle, a closed one and a value never handed out must all give ERROR_INVALID_HANDLE.
    for (HKEY bad : {static_cast<HKEY>(nullptr), closed, reinterpret_cast<HKEY>(0x7777)}) {
        std::string name;
        EXPECT_EQ(RegCloseKey(bad), ERROR_INVALID_HANDLE);
        EXPECT_EQ(RegQueryValueEx(bad, "Number", nullptr, nullptr), ERROR_INVALID_HANDLE);
        EXPECT_EQ(RegSetValueEx(bad, "Number", REG_DWORD, "abcd", 4), ERROR_INVALID_HANDLE);
        EXPECT_EQ(RegEnumKeyEx(bad, 0, &name), ERROR_INVALID_HANDLE);
    }
    // Closing a predefined key reports success, and the next line shows it can still be used.
    EXPECT_EQ(RegCloseKey(HKEY_CURRENT_USER), ERROR_SUCCESS);   // predefined keys stay open
    EXPECT_EQ(RegGetDword(HKEY_CURRENT_USER, "Software\\Here", "Number"), 7u);
}

TEST_F(RegistryTest, DeleteKeyOnlyWithoutSubkeys)
{
    Key parent(HKEY_CURRENT_USER, "Software\\Parent");
    { Key child(parent, "Child"); }
    ASSERT_EQ(Set(parent, "Value", REG_DWORD, {1, 0, 0, 0}), ERROR_SUCCESS);

    // A key with a subkey cannot be deleted; once its only child is gone, the same call succeeds
    // even though the key still holds a value.
    EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "Software\\Parent"), ERROR_ACCESS_DENIED);
    // The child is named in another case than it was created with.
    EXPECT_EQ(RegDeleteKey(parent, "child"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "Software\\Parent"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, ""), ERROR_ACCESS_DENIED);   // a hive's root stays

    // A key created again under the same name starts empty: the values went with the key.
    Key again(HKEY_CURRENT_USER, "Software\\Parent");
    EXPECT_TRUE(ValueNames(again).empty());
    EXPECT_EQ(RegDeleteValue(again, "Value"), ERROR_FILE_NOT_FOUND);
    ASSERT_EQ(Set(again, "Value", REG_DWORD, {1, 0, 0, 0}), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValue(again, "VALUE"), ERROR_SUCCESS);
    EXPECT_TRUE(ValueNames(again).empty());
}

TEST_F(RegistryTest, DeleteTreeRemovesThreeLevelsAndNothingElse)
{
    Key top(HKEY_CURRENT_USER, "Software\\Tree");
    {
        Key level3(top, "A\\B\\C\\D");
        ASSERT_EQ(Set(level3, "Deep", REG_SZ, ToBytes(std::string("x", 2))), ERROR_SUCCESS);
        Key sibling(top, "A\\B\\Sibling");
        Key other(top, "A\\Other");
        ASSERT_EQ(Set(other, "Kept", REG_DWORD, {5, 0, 0, 0}), ERROR_SUCCESS);
    }
    Key a(top, "A", false);
    ASSERT_EQ(Set(a, "AValue", REG_DWORD, {1, 0, 0, 0}), ERROR_SUCCESS);

    // Removes B together with C, D and Sibling; A's own value and the A\Other branch remain, as
    // the dump shows.
    ASSERT_EQ(RegDeleteTree(top, "a\\b"), ERROR_SUCCESS);
    EXPECT_EQ(Dump(top), "{A{AValue=4:1.0.0.0.;Other{Kept=4:5.0.0.0.;}}}");

    // An empty subkey empties the key itself and keeps it.
    ASSERT_EQ(RegDeleteTree(a, ""), ERROR_SUCCESS);
    EXPECT_EQ(Dump(top), "{A{}}");
    // With a named subkey the key itself goes too, not only its contents.
    EXPECT_EQ(RegDeleteTree(top, "A"), ERROR_SUCCESS);
    EXPECT_EQ(Dump(top), "{}");
}

TEST_F(RegistryTest, HandleOfADeletedKeyReportsKeyDeleted)
{
    HKEY stale = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Gone\\Sub", &stale), ERROR_SUCCESS);
    ASSERT_EQ(RegDeleteTree(HKEY_CURRENT_USER, "Software\\Gone"), ERROR_SUCCESS);

    std::string name;
    HKEY child = nullptr;
    // Every operation on a handle whose key was deleted, including opening its own path "", fails
    // with ERROR_KEY_DELETED.
    EXPECT_EQ(RegSetValueEx(stale, "V", REG_DWORD, "abcd", 4), ERROR_KEY_DELETED);
    EXPECT_EQ(RegQueryValueEx(stale, "V", nullptr, nullptr), ERROR_KEY_DELETED);
    EXPECT_EQ(RegEnumKeyEx(stale, 0, &name), ERROR_KEY_DELETED);
    EXPECT_EQ(RegEnumValue(stale, 0, &name, nullptr), ERROR_KEY_DELETED);
    EXPECT_EQ(RegCreateKeyEx(stale, "Child", &child), ERROR_KEY_DELETED);
    EXPECT_EQ(RegOpenKeyEx(stale, "", &child), ERROR_KEY_DELETED);
    EXPECT_EQ(RegDeleteTree(stale, ""), ERROR_KEY_DELETED);

    // A key made again under the same path is another key: the old handle does not reach it.
    Key again(HKEY_CURRENT_USER, "Software\\Gone\\Sub");
    // The handle stays bound to the deleted key, not to the path, so the new key at the same path
    // is out of its reach.
    EXPECT_EQ(RegSetValueEx(stale, "V", REG_DWORD, "abcd", 4), ERROR_KEY_DELETED);
    // Closing a stale handle still succeeds, which releases it.
    EXPECT_EQ(RegCloseKey(stale), ERROR_SUCCESS);
}

TEST_F(RegistryTest, CopyTreeReproducesANestedTreeAndMerges)
{
    Key source(HKEY_CURRENT_USER, "Software\\Quorvanta\\WorkHost");
    {
        ASSERT_EQ(Set(source, "ProjectFile", REG_SZ, ToBytes(std::string("/jobs/a.QVA", 12))), ERROR_SUCCESS);
        ASSERT_EQ(Set(source, "ShowRunWatch", REG_DWORD, {1, 0, 0, 0}), ERROR_SUCCESS);
        Key dnc(source, "DNC");
        ASSERT_EQ(Set(dnc, "Path", REG_SZ, ToBytes(std::string("/dnc", 5))), ERROR_SUCCESS);
        Key deep(source, "Settings\\Capture\\Files");
        ASSERT_EQ(Set(deep, "Raw", REG_BINARY, {0, 1, 2}), ERROR_SUCCESS);
    }
    const std::string tree = Dump(source);
    // Type 1 is REG_SZ, with its zero byte shown, 4 is REG_DWORD and 3 is REG_BINARY; subkeys
    // follow the values in sorted order.
    EXPECT_EQ(tree, "{ProjectFile=1:47.106.111.98.115.47.97.46.81.86.65.0.;ShowRunWatch=4:1.0.0.0.;"
                    "DNC{Path=1:47.100.110.99.0.;}Settings{Capture{Files{Raw=3:0.1.2.;}}}}");

    // A whole tree into an empty key: the same names, types and data at every level.
    Key copy(HKEY_CURRENT_USER, "Software\\Quorvanta\\Copy");
    // The source path is given in lower case to show that lookup folds case here too.
    ASSERT_EQ(RegCopyTree(HKEY_CURRENT_USER, "software\\quorvanta\\workhost", copy), ERROR_SUCCESS);
    EXPECT_EQ(Dump(copy), tree);
    // Copying leaves the source unchanged.
    EXPECT_EQ(Dump(source), tree);

    // Into a key with contents: values of the same name are overwritten, the others kept.
    Key merged(HKEY_CURRENT_USER, "Software\\Quorvanta\\Merged");
    ASSERT_EQ(Set(merged, "ShowRunWatch", REG_DWORD, {0, 0, 0, 0}), ERROR_SUCCESS);
    ASSERT_EQ(Set(merged, "Own", REG_DWORD, {9, 0, 0, 0}), ERROR_SUCCESS);
    { Key ownKey(merged, "DNC\\Own"); }
    // An empty subkey copies the contents of the source handle's own key.
    ASSERT_EQ(RegCopyTree(source, "", merged), ERROR_SUCCESS);
    // Own is kept, ShowRunWatch goes from 0 to 1, and DNC gains Path while keeping its own Own
    // subkey.
    EXPECT_EQ(Dump(merged), "{Own=4:9.0.0.0.;ProjectFile=1:47.106.111.98.115.47.97.46.81.86.65.0.;ShowRunWatch=4:1.0.0.0.;"
                            "DNC{Path=1:47.100.110.99.0.;Own{}}Settings{Capture{Files{Raw=3:0.1.2.;}}}}");

    // Into another hive.
    Key machine(HKEY_LOCAL_MACHINE, "SOFTWARE\\Copied");
    // The contents of Settings are copied, not a Settings key, so the target receives Capture
    // directly.
    ASSERT_EQ(RegCopyTree(source, "Settings", machine), ERROR_SUCCESS);
    EXPECT_EQ(Dump(machine), "{Capture{Files{Raw=3:0.1.2.;}}}");
}

TEST_F(RegistryTest, CopyingAKeyIntoItsOwnSubtreeIsRefused)
{
    Key a(HKEY_CURRENT_USER, "Software\\A");
    Key b(a, "B\\C");
    ASSERT_EQ(Set(a, "V", REG_DWORD, {1, 0, 0, 0}), ERROR_SUCCESS);
    const std::string before = Dump(a);

    // A target anywhere inside the source subtree is refused: a key below, the key itself, and the
    // hive root as the source of one of its own keys.
    EXPECT_EQ(RegCopyTree(HKEY_CURRENT_USER, "Software\\A", b), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegCopyTree(a, "", a), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegCopyTree(HKEY_CURRENT_USER, "", a), ERROR_INVALID_PARAMETER);
    // A refused copy leaves nothing half-written.
    EXPECT_EQ(Dump(a), before);

    // Upwards is fine: B's contents merge into A.
    Key bKey(a, "B", false);
    ASSERT_EQ(Set(bKey, "FromB", REG_DWORD, {2, 0, 0, 0}), ERROR_SUCCESS);
    // Upward copying merges B's value and B's child C into A, so A gains FromB and a second C,
    // while B stays.
    EXPECT_EQ(RegCopyTree(a, "B", a), ERROR_SUCCESS);
    EXPECT_EQ(Dump(a), "{FromB=4:2.0.0.0.;V=4:1.0.0.0.;B{FromB=4:2.0.0.0.;C{}}C{}}");
}

TEST_F(RegistryTest, HandlesAreUsableFromSeveralThreads)
{
    Key shared(HKEY_CURRENT_USER, "Software\\Threads");
    constexpr int kThreads = 4;
    constexpr int kValues = 150;
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // Each thread uses its own value names and its own Scratch\<t> key, so the counts can be
        // checked exactly and no thread deletes another's key.
        threads.emplace_back([&, t] {
            for (int i = 0; i < kValues; ++i) {
                const std::string name = "T" + std::to_string(t) + "-" + std::to_string(i);
                const DWORD value = static_cast<DWORD>(t * 1000 + i);
                Bytes data;
                if (RegSetValueEx(shared, name, REG_DWORD, &value, 4) != ERROR_SUCCESS ||
                    RegQueryValueEx(shared, name, nullptr, &data) != ERROR_SUCCESS || data.size() != 4) {
                    ++failures;
                }
                // Keys come and go beside the writes; enumerations stay well-formed.
                HKEY scratch = nullptr;
                if (RegCreateKeyEx(shared, "Scratch\\" + std::to_string(t), &scratch) != ERROR_SUCCESS ||
                    RegCloseKey(scratch) != ERROR_SUCCESS || RegDeleteTree(shared, "Scratch\\" + std::to_string(t)) != ERROR_SUCCESS) {
                    ++failures;
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(failures.load(), 0);
    DWORD values = 0;
    ASSERT_EQ(RegQueryInfoKey(shared, nullptr, &values), ERROR_SUCCESS);
    // 4 threads × 150 values = 600 distinct values.
    EXPECT_EQ(values, static_cast<DWORD>(kThreads * kValues));
}

TEST_F(RegistryTest, HiveFilesArePrivateWalFilesUnderCncsuiteHome)
{
    ASSERT_EQ(RegSetDword(HKEY_LOCAL_MACHINE, "SOFTWARE\\X", "V", 1), ERROR_SUCCESS);
    ASSERT_EQ(RegSetDword(HKEY_CURRENT_USER, "Software\\X", "V", 2), ERROR_SUCCESS);
    // The hive files live in a registry folder under the home folder.
    EXPECT_EQ(RegistryFolder(), home.Folder() + "/registry");

    struct stat info {};
    ASSERT_EQ(stat(RegistryFolder().c_str(), &info), 0);
    // The folder is owner-only (0700), and the hive file has no group or other permission bits.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    const std::string machine = RegistryFolder() + "/HKEY_LOCAL_MACHINE.db";
    ASSERT_EQ(stat(machine.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0077, 0u);
    ASSERT_EQ(stat((RegistryFolder() + "/HKEY_CURRENT_USER.db").c_str(), &info), 0);

    sqlite3* db = nullptr;
    // The file is opened read-only, beside the store, to read its journal mode directly.
    ASSERT_EQ(sqlite3_open_v2(machine.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &statement, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), "wal");
    sqlite3_finalize(statement);
    sqlite3_close(db);

    // Another CNCSUITE_HOME is another store; the first one is found again after going back.
    {
        TempRegistryHome other;
        // A fresh home does not see the first home's value.
        EXPECT_EQ(RegGetDword(HKEY_CURRENT_USER, "Software\\X", "V"), std::nullopt);
        ASSERT_EQ(RegSetDword(HKEY_CURRENT_USER, "Software\\X", "V", 3), ERROR_SUCCESS);
    }
    // Returning to the first home finds its value 2 again, untouched by the value 3 written in the
    // other home.
    EXPECT_EQ(RegGetDword(HKEY_CURRENT_USER, "Software\\X", "V"), 2u);

    // A person who deletes the hive files (no program holding a key) starts a fresh registry.
    std::filesystem::remove_all(RegistryFolder());
    // With the folder gone, a read finds nothing, and the next write builds a new store.
    EXPECT_EQ(RegGetDword(HKEY_CURRENT_USER, "Software\\X", "V"), std::nullopt);
    ASSERT_EQ(RegSetDword(HKEY_CURRENT_USER, "Software\\X", "V", 4), ERROR_SUCCESS);
    EXPECT_EQ(RegGetDword(HKEY_CURRENT_USER, "Software\\X", "V"), 4u);
}

TEST_F(RegistryTest, AHiveFileThatIsNoDatabaseGivesBadDb)
{
    const std::string folder = home.Folder() + "/registry";
    // The folder and the junk file are made before any registry call, so the store meets them when
    // it first opens the hive.
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    // 4096 bytes of 'x' are not a database, so opening the hive must fail.
    std::ofstream(folder + "/HKEY_CLASSES_ROOT.db") << std::string(4096, 'x');

    HKEY key = nullptr;
    // Nothing is created: the call fails with ERROR_BADDB and leaves the handle null.
    EXPECT_EQ(RegCreateKeyEx(HKEY_CLASSES_ROOT, ".pdk", &key), ERROR_BADDB);
    EXPECT_EQ(key, nullptr);
    EXPECT_EQ(RegGetString(HKEY_CLASSES_ROOT, ".pdk", ""), std::nullopt);
    // The other hives are not affected.
    EXPECT_EQ(RegSetDword(HKEY_CURRENT_USER, "Software\\X", "V", 1), ERROR_SUCCESS);
}

// Damages a hive file behind the store's back, as a crash or another tool might: one SQL statement.
void DamageHive(const std::string& file, const std::string& sql)
{
    // The ASSERT here leaves only this helper on failure; the calling test goes on.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// A root that lists itself (or a key below it) as its parent puts the hive below itself: such a file is
// refused when the hive is opened.
TEST(RegistryDamageTest, AHiveWhoseRootHasAParentIsRefusedAtOpen)
{
    // The SQL treats keys as rows with id and parent, and the root as id 1; the three damages make
    // the root its own parent, give it the highest id as its parent, or remove it.
    for (const char* sql : {"UPDATE keys SET parent = 1 WHERE id = 1",
                            "UPDATE keys SET parent = (SELECT max(id) FROM keys) WHERE id = 1",
                            "DELETE FROM keys WHERE id = 1"}) {
        TempRegistryHome home;
        ASSERT_EQ(RegSetDword(HKEY_CURRENT_USER, "Software\\A\\B", "V", 1), ERROR_SUCCESS);
        const std::string file = home.Folder() + "/registry/HKEY_CURRENT_USER.db";
        DamageHive(file, sql);
        {
            // A hive of another folder in between makes the damaged file be opened anew, as a new program would.
            TempRegistryHome other;
            ASSERT_EQ(RegSetDword(HKEY_CURRENT_USER, "Software", "V", 1), ERROR_SUCCESS);
        }
        HKEY key = nullptr;
        // The check happens when the hive is opened, so even opening a key that exists fails with
        // ERROR_BADDB.
        EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software", &key), ERROR_BADDB) << sql;
        EXPECT_EQ(key, nullptr);
    }
}

// Damage met by a store already open: the recursive delete and the tree copy stop at the cycle instead of
// running for ever, and leave the store as it was.
TEST(RegistryDamageTest, WalksOfAStoreDamagedWhileOpenStopAtTheCycle)
{
    TempRegistryHome home;
    ASSERT_EQ(RegSetDword(HKEY_CURRENT_USER, "Software\\A\\B", "V", 1), ERROR_SUCCESS);
    DamageHive(home.Folder() + "/registry/HKEY_CURRENT_USER.db",
               "UPDATE keys SET parent = (SELECT id FROM keys WHERE name = 'B') WHERE id = 1");
    EXPECT_EQ(RegDeleteTree(HKEY_CURRENT_USER, "Software"), ERROR_BADDB);
    // The recursive delete removes nothing when it fails.
    EXPECT_EQ(RegGetDword(HKEY_CURRENT_USER, "Software\\A\\B", "V"), std::optional<DWORD>(1)) << "nothing deleted";
    HKEY software = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software", &software), ERROR_SUCCESS);
    HKEY target = nullptr;
    // The target is in another hive, so the copy's failure comes from the damaged source alone.
    ASSERT_EQ(RegCreateKeyEx(HKEY_CLASSES_ROOT, "Copy", &target), ERROR_SUCCESS);
    EXPECT_EQ(RegCopyTree(software, "", target), ERROR_BADDB);
    RegCloseKey(software);
    RegCloseKey(target);
}

}  // namespace

namespace {

// Hears the store failures for the life of the object.
class HeardFailures {
public:
    HeardFailures()
    {
        // The mutex guards the list between the handler's calls and Take.
        RegSetStoreFailureHandler([this](const std::string& sentence, RegStoreProblem) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_heard.push_back(sentence);
        });
    }
    // Clearing the handler in the destructor keeps it from reaching an object that no longer
    // exists.
    ~HeardFailures() { RegSetStoreFailureHandler({}); }
    HeardFailures(const HeardFailures&) = delete;
    HeardFailures& operator=(const HeardFailures&) = delete;

    std::vector<std::string> Take()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Hands back everything heard so far and leaves the list empty for the next check.
        return std::exchange(m_heard, {});
    }

private:
    std::mutex m_mutex;
    std::vector<std::string> m_heard;
};

// A page inside the store damaged after it opened cleanly: each call that meets it fails, leaves the sentence
// that names the store and the damage as the thread's last store failure and tells the handler; a call that
// does not reach the page, and a call that fails for a reason of its own, leave no store failure.
TEST(RegistryDamageTest, EveryCallThatMeetsADamagedPageNamesTheStore)
{
    TempRegistryHome home;
    // 300 values of more than 200 bytes each give the store enough data that the page holding
    // V1150 can be damaged while Software\Kept stays readable.
    for (int i = 0; i < 300; ++i) {
        const std::string name = "V" + std::to_string(1000 + i);
        ASSERT_EQ(RegSetString(HKEY_CURRENT_USER, "Software\\Many", name, "MARKER-" + name + std::string(200, 'd')),
                  ERROR_SUCCESS);
    }
    ASSERT_EQ(RegSetString(HKEY_CURRENT_USER, "Software\\Kept", "Kept", "yes"), ERROR_SUCCESS);
    const std::string file = home.Folder() + "/registry/HKEY_CURRENT_USER.db";
    ASSERT_TRUE(regtest::DamagePageHolding(file, "MARKER-V1150"));
    {
        TempRegistryHome other;   // the damaged file is opened anew when the folder comes back
        ASSERT_EQ(RegSetDword(HKEY_CURRENT_USER, "Software", "V", 1), ERROR_SUCCESS);
    }
    // The sentence names the hive, the file path and the SQLite error text.
    const std::string sentence =
        "The registry store of HKEY_CURRENT_USER (" + file + ") is damaged: database disk image is malformed.";
    HeardFailures heard;

    HKEY many = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Many", &many), ERROR_SUCCESS);
    // Opening Software\Many does not reach the damaged page, so no store failure is recorded.
    EXPECT_EQ(RegLastStoreFailure(), "");
    const std::string data(10, 'x');
    const std::vector<std::function<LONG()>> meetingTheDamage = {
        [&] { return RegQueryValueEx(many, "V1150", nullptr, nullptr); },
        [&] { return RegSetValueEx(many, "V1150", REG_SZ, data.c_str(), data.size() + 1); },
        [&] { return RegDeleteValue(many, "V1150"); },
        [&] {
            LONG result = ERROR_SUCCESS;
            // Enumeration runs until the first non-success, which must be ERROR_BADDB when it
            // reaches the damaged page rather than ERROR_NO_MORE_ITEMS.
            for (DWORD i = 0; (result = RegEnumValue(many, i, nullptr, nullptr)) == ERROR_SUCCESS; ++i) {
            }
            return result;
        },
        [&] { return RegDeleteTree(HKEY_CURRENT_USER, "Software\\Many"); },
    };
    for (std::size_t i = 0; i < meetingTheDamage.size(); ++i) {
        SCOPED_TRACE("call " + std::to_string(i));
        EXPECT_EQ(meetingTheDamage[i](), ERROR_BADDB);
        EXPECT_EQ(RegLastStoreFailure(), sentence);
        // Exactly one sentence per failing call reaches the handler.
        EXPECT_EQ(heard.Take(), std::vector<std::string>{sentence});
    }
    RegCloseKey(many);
    EXPECT_EQ(RegLastStoreFailure(), sentence) << "closing a key keeps the failure for the caller to read";

    HKEY kept = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Kept", &kept), ERROR_SUCCESS);
    // A later call that does not meet the damage clears the thread's last store failure.
    EXPECT_EQ(RegLastStoreFailure(), "");
    // A missing value and a value name one character over kMaxValueNameLength fail for their own
    // reasons, so they record no store failure and do not call the handler.
    EXPECT_EQ(RegQueryValueEx(kept, "Missing", nullptr, nullptr), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegLastStoreFailure(), "");
    EXPECT_EQ(RegSetValueEx(kept, std::string(kMaxValueNameLength + 1, 'n'), REG_SZ, "", 1), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegLastStoreFailure(), "");
    RegCloseKey(kept);
    EXPECT_TRUE(heard.Take().empty());
}

}  // namespace
