// The session log: its path per connection, the listeners told of it, what reaches the file and the
// window, and what the window shows of a missing, empty or written file.

#include "CSessionLog.h"

#include "ComtrellError.h"
#include "FileBytes.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Records what the log hands the view: SetText replaces the text, AppendText adds to it, and each
// ShowWithoutActivating call counts in shown, so a test can tell a window refresh from a silent
// write.
struct RecordingView : ISessionLogView {
    std::string title;
    std::string text;
    int shown = 0;
    void SetLogTitle(const std::string& t) override { title = t; }
    void SetText(const std::string& t) override { text = t; }
    void AppendText(const std::string& t) override { text += t; }
    void ShowWithoutActivating() override { ++shown; }
    void Hide() override {}
};

class SessionLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fixed local time makes every entry's stamp the same on each run; the expected text
        // shows hour, minute and second written without leading zeros.
        errorLog.SetLocalTimeSource([] {
            std::tm t{};
            t.tm_year = 126, t.tm_mon = 11, t.tm_mday = 5, t.tm_hour = 9, t.tm_min = 7, t.tm_sec = 3;
            return t;
        });
        // The view is attached before any test sets a log file, so the title and every refresh
        // reach it from the first call on.
        log.SetView(&view);
    }
    TempFolder folder;
    CErrorLog errorLog;
    // Members are built in declaration order, so folder and errorLog exist before log takes them.
    CSessionLog log{errorLog, folder.Path()};
    RecordingView view;
};

TEST_F(SessionLogTest, ThePathIsMadeFromTheConnectionWithUnsafeCharactersReplaced)
{
    EXPECT_EQ(CSessionLog::SessionLogPath("/d", "RQ1"), "/d/WorkHost_RQ1_Log.txt");
    EXPECT_EQ(CSessionLog::SessionLogPath("/d", "a\\b/c:d*e?f<g>h|i"), "/d/WorkHost_a_b_c_d_e_f_g_h_i_Log.txt");

    std::vector<std::string> told;
    log.AddLogPathListener([&](const std::string& path) { told.push_back(path); });
    log.AddLogPathListener([&](const std::string& path) { told.push_back(path); });
    // The colon of "COM:1" becomes an underscore, and both listeners are told the same path in the
    // order they were added.
    log.SetSessionLogFile("COM:1");
    const std::string expected = folder.Path() + "/WorkHost_COM_1_Log.txt";
    EXPECT_EQ(errorLog.GetPath(), expected);
    EXPECT_EQ(view.title, expected);
    EXPECT_EQ(told, (std::vector<std::string>{expected, expected}));
    EXPECT_EQ(errorLog.GetProgramName(), "WorkHost.exe");
}

TEST_F(SessionLogTest, MessagesAndEntriesReachTheFileAndTheWindowAsAsked)
{
    log.SetSessionLogFile("RQ1");
    // As the file check shows, only this message reaches the file, written with the line ending
    // \r\r\n; the next one, given the third argument true, reaches only the window.
    log.ShowMessage("Attempting to connect to RQ1...", true);
    log.ShowMessage("Connection established: RQ1", true, true);
    // Each shown message is appended after a newline, which is why the window text starts with
    // one.
    EXPECT_EQ(view.text, "\nAttempting to connect to RQ1...\nConnection established: RQ1");
    EXPECT_EQ(view.shown, 2);
    EXPECT_EQ(ReadBytes(log.Path()), "Attempting to connect to RQ1...\r\r\n");

    // An entry written without refresh goes to the file only, leaving the window's text and its
    // show count as they were.
    log.LogEntry("line one\nline two", false, true);
    EXPECT_EQ(view.shown, 2) << "an entry without refresh leaves the window alone";
    // This entry reloads the window from the file, so its text becomes the file's display form and
    // the earlier leading newline is gone.
    log.LogDispatchError(ComtrellError(3, "Could not connect"));
    EXPECT_EQ(view.shown, 3);
    EXPECT_EQ(view.text, "Attempting to connect to RQ1...\n"
                         "[05December2026 9:7:3] WorkHost.exe  \nline one\nline two\n\n"
                         "[05December2026 9:7:3] WorkHost.exe  \nConnection Error 3 - Could not connect\n\n");
}

TEST_F(SessionLogTest, AMissingOrEmptyFileShowsWhatIsThere)
{
    log.SetSessionLogFile("RQ1");
    // Nothing has been written yet, so no file exists and the window shows kMissingText.
    log.Refresh();
    EXPECT_EQ(view.text, CSessionLog::kMissingText);
    // Clearing leaves an empty file, which shows as empty text, unlike a missing file.
    log.ClearLogFile();
    log.Refresh();
    EXPECT_EQ(view.text, "");
    log.LogEntry("kept", false, false);
    log.DeleteLogFile();
    EXPECT_FALSE(std::filesystem::exists(log.Path()));
    EXPECT_EQ(view.text, CSessionLog::kMissingText);
}

TEST(SessionLogDisplay, OnlyLineEndsBecomeLineBreaks)
{
    // "\r\r\n" and "\r\n" each become one "\n", while the lone "\r" between d and e is kept.
    EXPECT_EQ(CSessionLog::DisplayText("a\r\r\nb\r\nc\nd\re"), "a\nb\nc\nd\re");
}

}  // namespace
