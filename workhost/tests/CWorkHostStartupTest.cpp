/*
 * Tests three start-up pieces: the parsing of the /C= and /W= switches, the copying of the default
 * registry tree into a named workspace, and the look-up of a LinkKeeper machine key by connection
 * name. The workspace tests write keys under HKEY_CURRENT_USER with the platform registry calls
 * and read them back through CAppProfile. For the command line, the connection is read after
 * Parse, while each workspace name reaches the parser's callback as it is met.
 */
#include "CAppProfile.h"
#include "CWorkHostCommandLineInfo.h"
#include "CWorkspaceTree.h"
#include "FindMachineKey.h"
#include "TempFolder.h"

#include <Registry.h>

#include <gtest/gtest.h>

namespace {

using namespace platform;

struct Parsed {
    std::string connection;
    std::vector<std::string> workspaces;
};

// Each /W name the parser reports is appended through the callback, in order; the connection is
// read once, after every argument is parsed.
Parsed ParseArguments(const std::vector<std::string>& arguments)
{
    Parsed parsed;
    CWorkHostCommandLineInfo info([&](const std::string& name) { parsed.workspaces.push_back(name); });
    info.Parse(arguments);
    parsed.connection = info.Connection();
    return parsed;
}

TEST(WorkHostCommandLine, SwitchesInEitherCaseAndMarkWithTrimmedValues)
{
    struct Case {
        std::vector<std::string> arguments;
        std::string connection;
        std::vector<std::string> workspaces;
    };
    // Either prefix and either letter case work, and values are trimmed. Empty or blank values set
    // nothing, and switches without '=' are ignored. Plain arguments, even "/home/..." or "C=RQ9",
    // are no switches. A second /C replaces the first.
    const Case cases[] = {
        {{}, "", {}},
        {{"-c= RQ1"}, "RQ1", {}},
        {{"/C=rq1"}, "rq1", {}},
        {{"/C=RQ1", "/W=Line2"}, "RQ1", {"Line2"}},
        {{"-w=  Line 2 "}, "", {"Line 2"}},
        {{"/W="}, "", {}},
        {{"/x", "-C", "/C"}, "", {}},
        {{"/home/op/jobs/part.plt", "part.trj", "C=RQ9"}, "", {}},
        {{"/C=RQ1", "/C=RQ2"}, "RQ2", {}},
        {{"/C=   "}, "", {}},
    };
    for (const Case& c : cases) {
        const Parsed parsed = ParseArguments(c.arguments);
        EXPECT_EQ(parsed.connection, c.connection) << ::testing::PrintToString(c.arguments);
        EXPECT_EQ(parsed.workspaces, c.workspaces) << ::testing::PrintToString(c.arguments);
    }
}

class WorkspaceTreeTest : public ::testing::Test {
protected:
    TempFolder home{true};
    const std::string kDefault = "Software\\Quorvanta\\WorkHost";
    // A workspace's tree lies under the default tree's Workspaces key, in a WorkHost key of its
    // own.
    const std::string kLine2 = "Software\\Quorvanta\\WorkHost\\Workspaces\\Line2\\WorkHost";
};

TEST_F(WorkspaceTreeTest, ANewWorkspaceGetsTheWholeDefaultTreeButNoWorkspaces)
{
    // A 1000-character value shows that long strings are copied whole.
    const std::string big(1000, 'x');
    ASSERT_EQ(RegSetString(HKEY_CURRENT_USER, kDefault, "ProjectFile", "/srv/p.qva"), ERROR_SUCCESS);
    ASSERT_EQ(RegSetString(HKEY_CURRENT_USER, kDefault, "AutoDBIPath", big), ERROR_SUCCESS);
    ASSERT_EQ(RegSetDword(HKEY_CURRENT_USER, kDefault + "\\Folderloop", "AutoStart", 1), ERROR_SUCCESS);
    ASSERT_EQ(RegSetString(HKEY_CURRENT_USER, kDefault + "\\DNC\\Deep\\Deeper", "Leaf", "1"), ERROR_SUCCESS);
    // The default tree's own Workspaces branch must not be copied into the new workspace, as the
    // check on kLine2 + "\\Workspaces" shows.
    ASSERT_EQ(RegSetString(HKEY_CURRENT_USER, kDefault + "\\Workspaces\\Old\\WorkHost", "ProjectFile", "old"),
              ERROR_SUCCESS);

    CAppProfile profile("Quorvanta", "WorkHost");
    // Line2 does not exist yet, so SetWorkspace moves the profile's root to kLine2 and copies the
    // default tree there, nested keys and DWORDs included.
    CWorkspaceTree::SetWorkspace(profile, "Line2");
    EXPECT_EQ(profile.RootPath(), kLine2);
    EXPECT_EQ(profile.GetProfileString("", "ProjectFile"), "/srv/p.qva");
    EXPECT_EQ(profile.GetProfileString("", "AutoDBIPath"), big);
    EXPECT_EQ(profile.GetProfileInt("Folderloop", "AutoStart", 0), 1u);
    EXPECT_EQ(profile.GetProfileString("DNC\\Deep\\Deeper", "Leaf"), "1");
    HKEY nested = nullptr;
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, kLine2 + "\\Workspaces", &nested), ERROR_FILE_NOT_FOUND);

    // A second start finds the workspace and copies nothing.
    ASSERT_EQ(RegSetString(HKEY_CURRENT_USER, kDefault, "ProjectFile", "/srv/changed.qva"), ERROR_SUCCESS);
    // The workspace exists now, so nothing is copied again: it keeps "/srv/p.qva" although the
    // default changed.
    CWorkspaceTree::SetWorkspace(profile, "Line2");
    EXPECT_EQ(profile.GetProfileString("", "ProjectFile"), "/srv/p.qva");

    // An empty name takes the profile back to the default tree, which shows the changed value.
    CWorkspaceTree::SetWorkspace(profile, "");
    EXPECT_EQ(profile.RootPath(), kDefault);
    EXPECT_EQ(profile.GetProfileString("", "ProjectFile"), "/srv/changed.qva");
}

TEST_F(WorkspaceTreeTest, WithoutADefaultTreeTheWorkspaceStaysEmpty)
{
    CAppProfile profile("Quorvanta", "WorkHost");
    CWorkspaceTree::SetWorkspace(profile, "Line3");
    // GetRegistryKey gives the workspace path without the "Software\\" prefix and without the
    // trailing WorkHost key that RootPath shows.
    EXPECT_EQ(profile.GetRegistryKey(), "Quorvanta\\WorkHost\\Workspaces\\Line3");
    EXPECT_EQ(profile.GetProfileString("", "ProjectFile", "none"), "none");
}

}  // namespace

namespace {

TEST_F(WorkspaceTreeTest, FindMachineKeyTakesTheFirstMachineOfThatConnectionInAnyCase)
{
    const std::string linkKeeper = "Software\\Quorvanta\\LinkKeeper";
    EXPECT_EQ(FindMachineKey("RQ1"), nullptr);   // no LinkKeeper key yet
    // Machine A's MachineID is lower case, yet it matches "RQ1". Machine A, not Machine B, is
    // returned, which RW_Minimized 1 proves. Machine C has no MachineID, so "RQ2" finds nothing.
    ASSERT_EQ(RegSetString(HKEY_CURRENT_USER, linkKeeper + "\\Machine A", "MachineID", "rq1"), ERROR_SUCCESS);
    ASSERT_EQ(RegSetDword(HKEY_CURRENT_USER, linkKeeper + "\\Machine A", "RW_Minimized", 1), ERROR_SUCCESS);
    ASSERT_EQ(RegSetString(HKEY_CURRENT_USER, linkKeeper + "\\Machine B", "MachineID", "RQ1"), ERROR_SUCCESS);
    ASSERT_EQ(RegSetDword(HKEY_CURRENT_USER, linkKeeper + "\\Machine B", "RW_Minimized", 0), ERROR_SUCCESS);
    ASSERT_EQ(RegSetString(HKEY_CURRENT_USER, linkKeeper + "\\Machine C", "Other", "RQ2"), ERROR_SUCCESS);

    HKEY machine = FindMachineKey("RQ1");
    ASSERT_NE(machine, nullptr);
    EXPECT_EQ(RegGetDword(machine, "", "RW_Minimized"), 1u);
    // The key returned to the caller stays open until it is closed here.
    RegCloseKey(machine);
    EXPECT_EQ(FindMachineKey("RQ2"), nullptr);
    EXPECT_EQ(FindMachineKey(""), nullptr);
}

}  // namespace
