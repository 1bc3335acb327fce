// Create Shortcut: the desktop entry's Exec line, read back as a desktop reads it and then by WorkHost's own
// command line, gives the connection and the workspace; names that would leave the folder or nest keys are
// refused; an unwritable folder is reported and selects no workspace.

#include "CShortcutWriter.h"

#include "CWorkHostCommandLineInfo.h"
#include "DesktopEntryReading.h"
#include "FileBytes.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using desktopentry::SplitExec;
using desktopentry::ValueOf;

// Each test gets a fresh temporary folder; the writer's callback records every workspace name it
// selects, so a test can check that a refused or failed Create selects none.
class ShortcutWriterTest : public ::testing::Test {
protected:
    TempFolder folder;
    std::vector<std::string> selected;
    CShortcutWriter writer{[this](const std::string& name) { selected.push_back(name); }};
};

TEST_F(ShortcutWriterTest, TheExecLineGivesTheConnectionAndTheWorkspace)
{
    struct Case {
        std::string program, connection, name;
    };
    // The second case puts a space, quote, dollar sign, backquote and backslash in the program
    // path, and quotes and a percent sign in the names, all of which must survive the quoting of
    // the Exec line.
    for (const Case& c : {Case{"/opt/cnc/bin/WorkHost", "Mill1", "Line2"},
                          Case{"/opt/my tools/Work\"Host$`\\x", "Mill \"1\" 50%", "Line 2 'a'"}}) {
        SCOPED_TRACE(c.connection);
        // Cleared per case, so the final check sees only this case's selection.
        selected.clear();
        // Create returns no message on success, so std::nullopt means the entry was written.
        ASSERT_EQ(writer.Create({c.name, c.connection, c.program, CShortcutWriter::Location::Desktop}, folder.Path()),
                  std::nullopt);
        const std::string path = folder / (c.name + ".desktop");
        const std::string entry = ReadBytes(path);
        EXPECT_EQ(ValueOf(entry, "Type"), "Application");
        EXPECT_EQ(ValueOf(entry, "Name"), c.name);
        EXPECT_EQ(ValueOf(entry, "Comment"), "WorkHost: " + c.connection);
        // Masking with perms::all compares only the permission bits, which must be 0755 so the
        // entry is executable.
        EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms(0755));

        // The Exec value is split as a desktop reads it, which must give the program and exactly
        // two arguments.
        const std::vector<std::string> argv = SplitExec(ValueOf(entry, "Exec"));
        ASSERT_EQ(argv.size(), 3u);
        EXPECT_EQ(argv[0], c.program);
        std::string workspace;
        CWorkHostCommandLineInfo commandLine([&](const std::string& name) { workspace = name; });
        // Only the arguments after the program are parsed; WorkHost's own parser must read them
        // back as the connection and the workspace.
        commandLine.Parse({argv.begin() + 1, argv.end()});
        EXPECT_EQ(commandLine.Connection(), c.connection);
        EXPECT_EQ(workspace, c.name);
        EXPECT_EQ(selected, std::vector<std::string>{c.name});
    }
}

TEST_F(ShortcutWriterTest, NamesThatAreNoPlainFileNameAreRefused)
{
    // Covers both separators, the two dot names, the empty name, a line break and a 256-character
    // name; 255 characters is still accepted, as checked below.
    const std::vector<std::string> names{"a/b", "a\\b", "..", ".", "", "line\nfeed", std::string(256, 'x')};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(writer.Create({name, "Mill1", "/bin/WorkHost"}, folder.Path()),
                  std::optional<std::string>(CShortcutWriter::kInvalidName));
    }
    EXPECT_TRUE(CShortcutWriter::IsValidName(std::string(255, 'x')));
    EXPECT_TRUE(selected.empty());
    // No refused name leaves any file behind in the folder.
    EXPECT_TRUE(fs::is_empty(folder.Path()));
}

TEST_F(ShortcutWriterTest, AnUnwritableFolderIsReportedAndSelectsNoWorkspace)
{
    // Root ignores the folder's missing write bit, so the refusal this test needs could not
    // happen.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes anywhere";
    const std::string locked = folder / "locked";
    fs::create_directory(locked);
    // The folder stays readable and searchable but not writable.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    const auto failure = writer.Create({"Line2", "Mill1", "/bin/WorkHost"}, locked);
    // Write permission is restored before any assertion, so a failing check still lets the
    // temporary folder be removed.
    fs::permissions(locked, fs::perms::owner_all);
    ASSERT_TRUE(failure.has_value());
    // The message names the full target path and the system's error text.
    EXPECT_EQ(*failure, "The shortcut " + locked + "/Line2.desktop could not be written: Permission denied");
    EXPECT_TRUE(selected.empty());
    EXPECT_TRUE(fs::is_empty(locked));
}

TEST_F(ShortcutWriterTest, LocationsFollowTheXdgFolders)
{
    // HOME is saved here and put back at the end, since the test points it at the temporary
    // folder.
    const std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    ::setenv("HOME", folder.Path().c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    // With XDG_CONFIG_HOME set, the startup location is its autostart folder; with no
    // user-dirs.dirs file yet, the desktop is $HOME/Desktop.
    EXPECT_EQ(CShortcutWriter::LocationFolder(CShortcutWriter::Location::StartupMenu), folder / "config/autostart");
    EXPECT_EQ(CShortcutWriter::LocationFolder(CShortcutWriter::Location::Desktop), folder / "Desktop");
    fs::create_directories(folder / "config");
    // Once user-dirs.dirs names a desktop folder, its comment line is skipped and $HOME in the
    // value is expanded.
    WriteBytes(folder / "config/user-dirs.dirs", "# comment\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
    EXPECT_EQ(CShortcutWriter::LocationFolder(CShortcutWriter::Location::Desktop), folder / "Schreibtisch");

    // The autostart folder is made when missing.
    ASSERT_EQ(writer.Create({"Line2", "Mill1", "/bin/WorkHost", CShortcutWriter::Location::StartupMenu}),
              std::nullopt);
    // Create given no folder writes into the location's own folder, making the missing autostart
    // folder first.
    EXPECT_TRUE(fs::exists(folder / "config/autostart/Line2.desktop"));
    ::setenv("HOME", oldHome.c_str(), 1);
    ::unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
