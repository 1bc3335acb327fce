/*
 * Checks the NRegistryKey wrapper against a real store: reading typed values with defaults, how
 * strings are stored, copying and deleting whole trees, section keys placed under the profile key
 * path, and opening and enumerating subkeys. The fixture gives each test an empty registry folder
 * and puts the environment back afterwards. It also resets the process-wide profile key path
 * before and after each test, because one test changes it. Dump turns a key's whole tree into one
 * string, so a test can compare a tree with a single expectation.
 */
#include "NRegistryKey.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace ZEL;
using namespace platform;

namespace {

// Each test gets its own registry folder (CNCSUITE_HOME) and the default profile path.
class NRegistryKeyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The previous CNCSUITE_HOME is kept so TearDown can restore it instead of leaving the
        // test folder set for whatever runs next.
        const char* previous = std::getenv("CNCSUITE_HOME");
        if (previous) {
            m_previous = previous;
        }
        std::string pattern = (std::filesystem::temp_directory_path() / "cncsuite-regkey-XXXXXX").string();
        // A fatal failure here stops the test before its body runs, so no test writes to a store
        // outside its own folder.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
        setenv("CNCSUITE_HOME", m_folder.c_str(), 1);
        // The profile key path is static state of NRegistryKey and outlives a test;
        // SectionKeysLiveUnderTheProfileKey changes it.
        NRegistryKey::SetProfileKeyPath(NRegistryKey::kDefaultProfileKeyPath);
    }

    void TearDown() override
    {
        // Reset before the folder goes, so a later test never inherits the changed path.
        NRegistryKey::SetProfileKeyPath(NRegistryKey::kDefaultProfileKeyPath);
        if (m_previous) {
            setenv("CNCSUITE_HOME", m_previous->c_str(), 1);
        } else {
            unsetenv("CNCSUITE_HOME");
        }
        std::filesystem::remove_all(m_folder);
    }

    // The tree below a key as text: values with types and data, then subkeys, in enumeration order.
    static std::string Dump(const NRegistryKey& key)
    {
        // Example: a key with a DWORD value Toolbar of 1 and one empty subkey X gives
        // "{Toolbar=T:1.0.0.0.;X{}}", where T is the type's number and the data is listed byte by
        // byte.
        std::string text = "{";
        std::vector<std::string> names;
        key.EnumValues(names);
        for (const std::string& name : names) {
            DWORD type = 0;
            std::vector<std::uint8_t> data;
            RegQueryValueEx(key.GetKey(), name, &type, &data);
            text += name + "=" + std::to_string(type) + ":";
            for (const auto b : data) {
                text += std::to_string(b) + ".";
            }
            text += ";";
        }
        // EnumSubKeys appends to the vector (OpenSubKeyEnumerationAndClose shows it), so the value
        // names must be cleared first.
        names.clear();
        key.EnumSubKeys(names);
        for (const std::string& name : names) {
            NRegistryKey child;
            // Each child is opened by the name enumeration gave and dumped the same way, so the
            // whole depth of the tree appears nested in braces.
            key.OpenSubKey(name, child);
            text += name + Dump(child);
        }
        return text + "}";
    }

private:
    std::string m_folder;
    std::optional<std::string> m_previous;
};

TEST_F(NRegistryKeyTest, GetDwordGivesTheDefaultForAMissingValueAndTheValueWhenThere)
{
    // A wrapper built from a root and a path opens the key, creating it on this empty store, since
    // Scale is missing at first.
    NRegistryKey panel(HKEY_CURRENT_USER, "Software\\Zellmark Applications\\PanelDeck\\Panel Manager\\Default User\\Panel 1");
    ASSERT_TRUE(panel.IsOpen());
    EXPECT_EQ(panel.GetName(), "Software\\Zellmark Applications\\PanelDeck\\Panel Manager\\Default User\\Panel 1");
    EXPECT_EQ(panel.GetDword("Scale", 100), 100u);
    ASSERT_TRUE(panel.SetDword("Scale", 150));
    EXPECT_EQ(panel.GetDword("Scale", 100), 150u);
    // Value names are matched without regard to case, so "scale" finds the value written as
    // "Scale".
    EXPECT_EQ(panel.GetDword("scale", 100), 150u);   // names without regard to case
    ASSERT_TRUE(panel.SetDword("Zero", 0));
    EXPECT_EQ(panel.GetDword("Zero", 7), 0u);

    // A value of another type cannot be read as a DWORD.
    ASSERT_TRUE(panel.SetString("File", "/panels/main.pdk"));
    // The value exists but is a string, so the default comes back rather than its bytes.
    EXPECT_EQ(panel.GetDword("File", 42), 42u);
    // A closed wrapper gives defaults and false.
    NRegistryKey none;
    EXPECT_EQ(none.GetDword("Scale", 5), 5u);
    EXPECT_FALSE(none.SetDword("Scale", 1));
}

TEST_F(NRegistryKeyTest, StringsAreWrittenWithTheirZeroAndReadUpToIt)
{
    NRegistryKey key(HKEY_CURRENT_USER, "Software\\T");
    ASSERT_TRUE(key.SetString("Profile", "M\xC3\xBCller"));   // UTF-8, as the store keeps text
    std::vector<std::uint8_t> raw;
    DWORD type = 0;
    ASSERT_EQ(RegQueryValueEx(key.GetKey(), "Profile", &type, &raw), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    // Seven bytes of text plus the terminating zero: eight bytes, with the type REG_SZ.
    EXPECT_EQ(raw, (std::vector<std::uint8_t>{'M', 0xC3, 0xBC, 'l', 'l', 'e', 'r', 0}));
    EXPECT_EQ(key.GetString("Profile", "x"), "M\xC3\xBCller");
    EXPECT_EQ(key.GetString("Missing", "fallback"), "fallback");
    ASSERT_TRUE(key.SetDword("Count", 3));
    // GetString falls back just as GetDword does when the stored type does not match.
    EXPECT_EQ(key.GetString("Count", "fallback"), "fallback");
    // GetValueType reports the type of an existing value and returns false for a missing one,
    // leaving nothing to compare.
    ASSERT_TRUE(key.GetValueType("Count", type));
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_FALSE(key.GetValueType("Missing", type));
}

TEST_F(NRegistryKeyTest, CopyFromReproducesANestedTreeWithoutBinaryValues)
{
    NRegistryKey source(HKEY_CURRENT_USER, "Software\\Source");
    ASSERT_TRUE(source.SetString("Directory", "/jobs"));
    ASSERT_TRUE(source.SetDword("Toolbar", 1));
    const std::uint8_t blob[] = {1, 2, 3};
    // A binary value at the top level and another two levels down; the expected dump shows that
    // CopyFrom leaves out both.
    ASSERT_EQ(RegSetValueEx(source.GetKey(), "Placement", REG_BINARY, blob, sizeof blob), ERROR_SUCCESS);
    {
        // A wrapper built from a parent and a name creates the subkey; "Dialog Paths\\Empty"
        // creates two levels with no values, which the copy must still reproduce.
        NRegistryKey panels(source, "Panel Paths");
        ASSERT_TRUE(panels.SetDword("Count", 1));
        NRegistryKey path(panels, "Path 0");
        ASSERT_TRUE(path.SetString("Name", "Tool Change Dialog"));
        ASSERT_TRUE(path.SetString("Path", "/panels/tool.pdk"));
        const std::uint8_t bytes[] = {9};
        ASSERT_EQ(RegSetValueEx(path.GetKey(), "Binary", REG_BINARY, bytes, 1), ERROR_SUCCESS);
        NRegistryKey empty(source, "Dialog Paths\\Empty");
    }

    NRegistryKey destination(HKEY_CURRENT_USER, "Software\\Destination");
    // Destination starts empty, so the dump shows exactly what the copy wrote: strings and DWORDs
    // at every level, empty keys kept, binary values gone.
    destination.CopyFrom(source);
    EXPECT_EQ(Dump(destination),
              "{Directory=1:47.106.111.98.115.0.;Toolbar=4:1.0.0.0.;"
              "Dialog Paths{Empty{}}"
              "Panel Paths{Count=4:1.0.0.0.;Path 0{Name=1:84.111.111.108.32.67.104.97.110.103.101.32.68.105.97.108.111.103.0.;"
              "Path=1:47.112.97.110.101.108.115.47.116.111.111.108.46.112.100.107.0.;}}}");

    // Copying from itself does nothing.
    const std::string before = Dump(source);
    // A copy onto the same key must neither duplicate nor lose anything, so the tree is compared
    // before and after.
    source.CopyFrom(source);
    EXPECT_EQ(Dump(source), before);
}

TEST_F(NRegistryKeyTest, CopyIntoItsOwnSubtreeCopiesTheTreeOnce)
{
    NRegistryKey workspaces(HKEY_CURRENT_USER, "Software\\Host");
    ASSERT_TRUE(workspaces.SetString("Connection", "COM1"));
    NRegistryKey inside(workspaces, "Workspaces\\Copy");
    // The destination lies inside the source's own tree, so a copy that read the source while
    // writing would meet its own new keys.
    inside.CopyFrom(workspaces);

    // The copy holds the tree as it was: Workspaces\Copy itself was still empty when it was read.
    EXPECT_EQ(Dump(inside), "{Connection=1:67.79.77.49.0.;Workspaces{Copy{}}}");
}

TEST_F(NRegistryKeyTest, DeleteTreeRemovesThreeLevelsOfSubkeys)
{
    NRegistryKey user(HKEY_CURRENT_USER, "Software\\Users\\Default User");
    {
        NRegistryKey deep(user, "Panel 1\\Level 2\\Level 3");
        ASSERT_TRUE(deep.SetDword("V", 1));
        NRegistryKey side(user, "Panel 1\\Side");
        ASSERT_TRUE(side.SetString("S", "s"));
        NRegistryKey kept(user, "Panel 2");
    }
    // DeleteSubKey refuses a key that still has subkeys; DeleteTree removes all three levels and
    // the side branch.
    EXPECT_FALSE(user.DeleteSubKey("Panel 1"));   // it has subkeys
    EXPECT_TRUE(user.DeleteTree("Panel 1"));
    EXPECT_EQ(Dump(user), "{Panel 2{}}");
    NRegistryKey gone;
    // After the delete, opening the removed key fails; a key untouched by the delete, Panel 2, is
    // still there to remove singly.
    EXPECT_FALSE(user.OpenSubKey("Panel 1", gone));
    EXPECT_TRUE(user.DeleteSubKey("Panel 2"));

    // DeleteAllSubKeys empties the key of subkeys and keeps its values.
    ASSERT_TRUE(user.SetDword("Toolbar", 1));
    { NRegistryKey a(user, "A\\B\\C"); NRegistryKey b(user, "B"); }
    EXPECT_TRUE(user.DeleteAllSubKeys());
    EXPECT_EQ(Dump(user), "{Toolbar=4:1.0.0.0.;}");
}

TEST_F(NRegistryKeyTest, SectionKeysLiveUnderTheProfileKey)
{
    {
        // A wrapper built from a section path alone opens it below the profile key path; its name
        // reads as empty.
        NRegistryKey section("Panel Manager\\Default User\\Panels");
        ASSERT_TRUE(section.IsOpen());
        EXPECT_EQ(section.GetName(), "");
        ASSERT_TRUE(section.SetString("Probe", "1"));
    }
    // With the default profile key path, the section's value lands at that path followed by the
    // section.
    EXPECT_EQ(RegGetString(HKEY_CURRENT_USER,
                           "Software\\Zellmark Applications\\PanelDeck\\Panel Manager\\Default User\\Panels", "Probe"),
              "1");

    // Changing the profile key path moves every section opened later; TearDown sets it back.
    NRegistryKey::SetProfileKeyPath("Software\\Test Profile");
    EXPECT_EQ(NRegistryKey::GetProfileKeyPath(), "Software\\Test Profile");
    {
        NRegistryKey section("General");
        ASSERT_TRUE(section.SetDword("Probe", 2));
    }
    EXPECT_EQ(RegGetDword(HKEY_CURRENT_USER, "Software\\Test Profile\\General", "Probe"), 2u);
}

TEST_F(NRegistryKeyTest, OpenSubKeyEnumerationAndClose)
{
    NRegistryKey manager(HKEY_CURRENT_USER, "Software\\Manager");
    { NRegistryKey b(manager, "beta"); NRegistryKey a(manager, "Alpha"); }
    ASSERT_TRUE(manager.SetString("Profile", "Alpha"));
    ASSERT_TRUE(manager.SetDword("Count", 2));

    // The vector starts with one entry to show that enumeration appends instead of replacing;
    // reaching the end gives ERROR_NO_MORE_ITEMS.
    std::vector<std::string> names{"kept"};
    EXPECT_EQ(manager.EnumSubKeys(names), ERROR_NO_MORE_ITEMS);
    EXPECT_EQ(names, (std::vector<std::string>{"kept", "Alpha", "beta"}));   // appended, in enumeration order
    names.clear();
    EXPECT_EQ(manager.EnumValues(names), ERROR_NO_MORE_ITEMS);
    // The order is not the order of writing: Profile was set before Count, and beta was created
    // before Alpha.
    EXPECT_EQ(names, (std::vector<std::string>{"Count", "Profile"}));

    NRegistryKey out(HKEY_CURRENT_USER, "Software\\Other");
    // A failed open leaves the output wrapper as it was, still open on its old key.
    EXPECT_FALSE(manager.OpenSubKey("Missing", out));
    EXPECT_TRUE(out.IsOpen());   // untouched on failure
    EXPECT_EQ(out.GetName(), "Software\\Other");
    // The open matches "ALPHA" to the existing Alpha, and the wrapper keeps the name as passed;
    // writes still go to Alpha.
    ASSERT_TRUE(manager.OpenSubKey("ALPHA", out));
    EXPECT_EQ(out.GetName(), "ALPHA");
    ASSERT_TRUE(out.SetDword("Seen", 1));
    EXPECT_EQ(RegGetDword(HKEY_CURRENT_USER, "Software\\Manager\\Alpha", "Seen"), 1u);

    // Close also clears the name, so a closed wrapper reads as a default-constructed one.
    out.Close();
    EXPECT_FALSE(out.IsOpen());
    EXPECT_EQ(out.GetName(), "");

    NRegistryKey closed;
    names.clear();
    // A closed wrapper enumerates nothing, leaves the vector untouched and refuses to delete.
    EXPECT_NE(closed.EnumSubKeys(names), ERROR_SUCCESS);
    EXPECT_TRUE(names.empty());
    EXPECT_FALSE(closed.DeleteTree("X"));
}

}  // namespace
