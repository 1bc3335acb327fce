/*
 * Exercises PPathStore, a per-user list of named paths kept under "Panel Manager\<user>\<section>"
 * as a Count value plus one "Path n" subkey per pair, each holding Name and Path. Open reads the
 * section into memory, and Close, or an open store going out of scope, writes it back whole from
 * Path 0 and removes surplus keys. An entry without a Name is dropped, one without a Path reads as
 * "<Not Assigned>", and a Count beyond the entries present is reported by GetDamage and mended by
 * the next write.
 */
#include "NRegistryKey.h"
#include "PPathStore.h"

#include "MachineLoad.h"
#include "TempRegistryHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

namespace ZEL {
namespace {

using Strings = std::vector<std::string>;

class PPathStoreTest : public testing::Test {
protected:
    // Writes one raw entry straight to the registry, bypassing the store; a null name or path
    // leaves that value out.
    static void WriteEntry(NRegistryKey& store, int index, const char* name, const char* path)
    {
        NRegistryKey entry(store, "Path " + std::to_string(index));
        if (name)
            entry.SetString("Name", name);
        if (path)
            entry.SetString("Path", path);
    }
    // Sorted so the checks do not depend on the registry's enumeration order.
    static Strings SubKeys(const std::string& section)
    {
        Strings names;
        NRegistryKey(section).EnumSubKeys(names);
        std::sort(names.begin(), names.end());
        return names;
    }

    TempRegistryHome home;
};

TEST_F(PPathStoreTest, PairsAreSavedAndFoundByName)
{
    {
        PPathStore store;
        store.Open("bob", "Dialog Paths");
        EXPECT_TRUE(store.AddIfMissing("Tool Change Dialog", "/panels/tool.pdk"));
        EXPECT_TRUE(store.AddIfMissing("Set Surface Dialog", PPathStore::kNotAssigned));
        // A name already present is not added again, and it keeps its first path.
        EXPECT_FALSE(store.AddIfMissing("Tool Change Dialog", "/elsewhere.pdk"));
        EXPECT_TRUE(store.AddIfMissing("tool change dialog", "/case.pdk")) << "names compare exactly";
    }  // an open store saves when it goes
    NRegistryKey key("Panel Manager\\bob\\Dialog Paths");
    // Pairs are stored in the order added, so the second lands in Path 1, with its placeholder
    // written as the text "<Not Assigned>".
    EXPECT_EQ(key.GetDword("Count", 0), 3u);
    NRegistryKey second;
    ASSERT_TRUE(key.OpenSubKey("Path 1", second));
    EXPECT_EQ(second.GetString("Name", ""), "Set Surface Dialog");
    EXPECT_EQ(second.GetString("Path", ""), "<Not Assigned>");

    PPathStore store;
    store.Open("bob", "Dialog Paths");
    std::string path = "unchanged";
    // GetPath has three outcomes: an unknown name returns false and leaves path as it was, a
    // placeholder returns false and empties it, and an assigned name returns true with its path.
    EXPECT_FALSE(store.GetPath("Error Message Dialog", path));
    EXPECT_EQ(path, "unchanged");
    EXPECT_FALSE(store.GetPath("Set Surface Dialog", path));
    EXPECT_EQ(path, "") << "not assigned empties the path";
    EXPECT_TRUE(store.GetPath("Tool Change Dialog", path));
    EXPECT_EQ(path, "/panels/tool.pdk");
    store.Close();
    EXPECT_FALSE(store.IsOpen());
}

TEST_F(PPathStoreTest, AnEntryWithoutANameIsDroppedWholeAndLaterNamesKeepTheirPaths)
{
    {
        NRegistryKey key("Panel Manager\\bob\\Dialog Paths");
        WriteEntry(key, 0, "Tool Change Dialog", "/a.pdk");
        // Entry 1 lacks a Name and is dropped together with its path; entry 3 lacks a Path and
        // reads as the placeholder.
        WriteEntry(key, 1, nullptr, "/orphan.pdk");
        WriteEntry(key, 2, "Set Surface Dialog", "/c.pdk");
        WriteEntry(key, 3, "Error Message Dialog", nullptr);
        key.SetDword("Count", 4);
    }
    PPathStore store;
    store.Open("bob", "Dialog Paths");
    Strings names;
    Strings paths;
    store.CopyOut(names, paths);
    EXPECT_EQ(names, (Strings{"Tool Change Dialog", "Set Surface Dialog", "Error Message Dialog"}));
    EXPECT_EQ(paths, (Strings{"/a.pdk", "/c.pdk", "<Not Assigned>"}));
    std::string path;
    EXPECT_TRUE(store.GetPath("Set Surface Dialog", path));
    EXPECT_EQ(path, "/c.pdk");
    store.Close();
    // The close rewrites the three surviving pairs as Path 0 to Path 2 and removes the old Path 3.
    EXPECT_EQ(SubKeys("Panel Manager\\bob\\Dialog Paths"), (Strings{"Path 0", "Path 1", "Path 2"}));
    NRegistryKey key("Panel Manager\\bob\\Dialog Paths");
    NRegistryKey second;
    ASSERT_TRUE(key.OpenSubKey("Path 1", second));
    EXPECT_EQ(second.GetString("Name", ""), "Set Surface Dialog");
    EXPECT_EQ(second.GetString("Path", ""), "/c.pdk");
}

TEST_F(PPathStoreTest, ReplacedListsRewriteTheStoreAndAShorterOneLeavesNoOldEntries)
{
    PPathStore store;
    store.Open("bob", "Panel Paths");
    store.CopyIn({"a", "b", "c", "d", "e"}, {"1", "2", "3", "4", "5"});
    store.Close();
    store.Reload();
    // Three paths against two names: the surplus path is dropped, and the close removes the Path 2
    // to Path 4 keys left by the earlier five.
    store.CopyIn({"Viewed Job", "Preloaded Job"}, {"/v.pdk", "/p.pdk", "/surplus.pdk"});
    store.Close();
    EXPECT_EQ(SubKeys("Panel Manager\\bob\\Panel Paths"), (Strings{"Path 0", "Path 1"}));
    store.Open("bob", "Panel Paths");
    Strings names;
    Strings paths;
    store.CopyOut(names, paths);
    EXPECT_EQ(names, (Strings{"Viewed Job", "Preloaded Job"}));
    EXPECT_EQ(paths, (Strings{"/v.pdk", "/p.pdk"}));
    store.Close();
    store.Close();
    store.Open("bob", "Panel Paths");
    store.CopyOut(names, paths);
    EXPECT_EQ(names.size(), 2u) << "closing a closed store writes nothing";
}

TEST_F(PPathStoreTest, WithoutAUserNothingIsReadOrWritten)
{
    {
        PPathStore store;
        store.Open("", "Dialog Paths");
        EXPECT_TRUE(store.IsOpen());
        EXPECT_TRUE(store.AddIfMissing("Tool Change Dialog", "/a.pdk"));
    }
    NRegistryKey manager("Panel Manager");
    NRegistryKey beside;
    // Checks that no Dialog Paths section was written directly under Panel Manager.
    EXPECT_FALSE(manager.OpenSubKey("Dialog Paths", beside));
}

TEST_F(PPathStoreTest, ADamagedCountReadsTheEntriesThereAndSavingMendsIt)
{
    // Both counts far exceed the two entries present. Reading must stop at the entries that exist,
    // and each round must finish within five seconds, scaled by the machine's load.
    for (const NRegistryKey::DWORD damaged : {NRegistryKey::DWORD{4294967295u}, NRegistryKey::DWORD{20000}}) {
        {
            NRegistryKey key("Panel Manager\\bob\\Dialog Paths");
            // Clears the entries left by the previous round.
            key.DeleteAllSubKeys();
            WriteEntry(key, 0, "Tool Change Dialog", "/t.pdk");
            WriteEntry(key, 1, "Set Surface Dialog", "/s.pdk");
            key.SetDword("Count", damaged);
        }
        const auto start = std::chrono::steady_clock::now();
        PPathStore store;
        store.Open("bob", "Dialog Paths");
        Strings names;
        Strings paths;
        store.CopyOut(names, paths);
        EXPECT_EQ(names, (Strings{"Tool Change Dialog", "Set Surface Dialog"})) << damaged;
        EXPECT_NE(store.GetDamage().find("\"Dialog Paths\" of user \"bob\""), std::string::npos)
            << store.GetDamage();
        store.Close();
        EXPECT_LT(std::chrono::steady_clock::now() - start, platform::LoadScaled(std::chrono::seconds(5))) << damaged;
        // Closing writes the real count of 2, so reopening reports no damage.
        EXPECT_EQ(NRegistryKey("Panel Manager\\bob\\Dialog Paths").GetDword("Count", 0), 2u);
        EXPECT_EQ(SubKeys("Panel Manager\\bob\\Dialog Paths"), (Strings{"Path 0", "Path 1"}));
        store.Open("bob", "Dialog Paths");
        EXPECT_EQ(store.GetDamage(), "");
    }
}

}  // namespace
}  // namespace ZEL
