/*
 * Checks the exact bytes each CErrorLog mode appends to its file, the stderr fallback when the
 * file cannot be opened or written, clearing, the notice sent when a log is destroyed, and how
 * default paths are built from a module path. The fixture points each log at a file in a fresh
 * temporary folder and fixes the clock through SetLocalTimeSource, so a stamp is the same on every
 * run. Results are read back with ReadBytes and compared byte for byte. The parameterized cases
 * share one test body, which first writes an earlier line so that each case also shows the log
 * appends rather than truncates.
 */
#include "CErrorLog.h"

#include "FileBytes.h"
#include "ModulePaths.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>

namespace {

// Builds a std::tm from plain calendar numbers: tm_mon counts from zero and tm_year from 1900, so
// FixedTime(5, 3, 2026, ...) gives tm_mon 2 and tm_year 126. Fields such as tm_wday are not set
// and stay zero from the value-initialization.
std::tm FixedTime(int day, int month, int year, int hour, int minute, int second)
{
    std::tm t{};
    t.tm_mday = day;
    t.tm_mon = month - 1;
    t.tm_year = year - 1900;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

class ErrorLogTest : public ::testing::Test {
protected:
    ErrorLogTest()
    {
        // The path is set before any Log call, so every entry goes to a file inside the test's own
        // temporary folder.
        log.SetPath(home / "WorkHost_COM1_Log.txt");
        // With this clock every stamped entry begins "[05March2026 9:7:3]": the day is padded to
        // two digits, the month is spelled out, and hour, minute and second are not padded.
        log.SetLocalTimeSource([] { return FixedTime(5, 3, 2026, 9, 7, 3); });
    }
    // home is declared before log, so it is constructed first and destroyed after log.
    TempFolder home{true};
    CErrorLog log;
};

// One Log call per row: mode, errorCode, sourceFile and message are its arguments, expected is the
// bytes it must append, and name becomes the instance's test name.
struct EntryCase {
    const char* name;
    // Per the rows, mode 0 writes the message alone; mode 1 adds a stamp, a "file Line:n" line and
    // a nonzero code; mode 2 and any other value (17 here) write the stamp and the message only.
    int mode;
    int errorCode;
    const char* sourceFile;
    const char* message;
    const char* expected;
};

// Each "\r\n" of an entry reaches the disk as CR CR LF, as the Windows writers of the same file produce it.
const EntryCase kEntries[] = {
    {"PlainLine", 0, 5, "C:\\src\\a.cpp", "Job started", "Job started\r\r\n"},
    {"PlainLineKeepsOwnBreaks", 0, 0, "", "first\nsecond", "first\r\nsecond\r\r\n"},
    {"SourcePositionWithCode", 1, 7, "C:\\work\\Convert\\PlotConvert.cpp", "Bad arc",
     "[05March2026 9:7:3] WorkHost.exe 1.2.3.4\r\r\nPlotConvert.cpp Line:42\r\r\nErrorCode: 7\r\r\nBad arc\r\r\n\r\r\n"},
    {"SourcePositionWithoutCode", 1, 0, "PlotConvert.cpp", "Bad arc",
     "[05March2026 9:7:3] WorkHost.exe 1.2.3.4\r\r\nPlotConvert.cpp Line:42\r\r\nBad arc\r\r\n\r\r\n"},
    {"SourcePositionSlashPath", 1, -3, "/build/src/Reader.cpp", "x",
     "[05March2026 9:7:3] WorkHost.exe 1.2.3.4\r\r\nReader.cpp Line:42\r\r\nErrorCode: -3\r\r\nx\r\r\n\r\r\n"},
    {"StampedIgnoresCode", 2, 9, "C:\\src\\a.cpp", "Connection Error 5 - lost",
     "[05March2026 9:7:3] WorkHost.exe 1.2.3.4\r\r\nConnection Error 5 - lost\r\r\n\r\r\n"},
    {"OtherModeIsStamped", 17, 9, "a.cpp", "m", "[05March2026 9:7:3] WorkHost.exe 1.2.3.4\r\r\nm\r\r\n\r\r\n"},
};

class ErrorLogEntryTest : public ErrorLogTest, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(ErrorLogEntryTest, WritesTheEntryBytesAndAppends)
{
    const EntryCase& c = GetParam();
    log.SetProgramName("WorkHost.exe");
    log.SetVersion("1.2.3.4");
    // Seeding the file means the expected bytes start with "earlier", so an entry that replaced
    // the file instead of appending to it fails the comparison.
    WriteBytes(log.GetPath(), "earlier\r\r\n");
    // The line number 42 is the same in every case and appears as "Line:42" only in mode 1, where
    // the directory part of the source path is dropped for both backslash and slash paths.
    log.Log(c.message, c.errorCode, c.mode, c.sourceFile, 42);
    EXPECT_EQ(ReadBytes(log.GetPath()), std::string("earlier\r\r\n") + c.expected);
}

// Instances are named from EntryCase::name, so every name must be unique and usable as a test
// name.
INSTANTIATE_TEST_SUITE_P(Modes, ErrorLogEntryTest, ::testing::ValuesIn(kEntries),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ErrorLogTest, StampHasTwoDigitDayAndBlankNameAndVersionByDefault)
{
    log.SetLocalTimeSource([] { return FixedTime(1, 12, 2025, 23, 59, 0); });
    // Without SetProgramName and SetVersion the stamp is followed by four spaces: a separator, the
    // default name " ", a separator and the default version " ".
    log.Log("m", 0, 2, "", 0);
    EXPECT_EQ(ReadBytes(log.GetPath()), "[01December2025 23:59:0]    \r\r\nm\r\r\n\r\r\n");
}

TEST_F(ErrorLogTest, MonthNamesStayEnglishUnderAGermanLocale)
{
    // The ASSERT ends the test at once if the locale is not installed, before anything is logged.
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "de_DE.UTF-8 missing: run scripts/deps";
    log.SetLocalTimeSource([] { return FixedTime(14, 5, 2026, 8, 0, 1); });
    log.Log("m", 1234567, 1, "a.cpp", 1234);
    // The C locale is restored before the comparison, so later tests in the process never run
    // under the German locale, whatever this test's result. The expected bytes show the English
    // month name and the code 1234567 without any digit grouping.
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(ReadBytes(log.GetPath()), "[14May2026 8:0:1]    \r\r\na.cpp Line:1234\r\r\nErrorCode: 1234567\r\r\nm\r\r\n\r\r\n");
}

TEST_F(ErrorLogTest, CreatesAMissingFileAndClearEmptiesIt)
{
    log.Log("one", 0, 0, "", 0);
    ASSERT_EQ(ReadBytes(log.GetPath()), "one\r\r\n");
    // Clear empties the file but does not delete it, as the exists check below requires.
    log.Clear();
    EXPECT_TRUE(std::filesystem::exists(log.GetPath()));
    EXPECT_EQ(std::filesystem::file_size(log.GetPath()), 0u);
}

// An entry the log cannot take is not lost without a word: it goes to stderr with the log's path and the cause.
TEST_F(ErrorLogTest, AnUnopenableLogSendsTheEntryToStderr)
{
    WriteBytes(home / "plain", "x");
    // Because "plain" is a regular file, opening a path below it fails with ENOTDIR, which the
    // stderr text shows as "Not a directory".
    log.SetPath(home / "plain/log.txt");  // below a regular file: cannot exist, even for root
    ::testing::internal::CaptureStderr();
    log.Log("Could not open the input file a.plt.", 3, 1, "a.cpp", 1);
    const std::string said = ::testing::internal::GetCapturedStderr();
    // Clear on the same unopenable path must leave the regular file "plain" untouched, as the next
    // check confirms.
    log.Clear();
    EXPECT_EQ(ReadBytes(home / "plain"), "x");
    EXPECT_EQ(said, "The log " + home / "plain/log.txt" +
                        " cannot be written (Not a directory): Could not open the input file a.plt.\n");
}

TEST_F(ErrorLogTest, AFailingWriteSendsTheEntryToStderr)
{
    // Room for what stderr is told in its capture file, none beyond what the log holds.
    const std::string kept(400, 'k');
    WriteBytes(log.GetPath(), kept);
    // With SIGXFSZ ignored, a write past RLIMIT_FSIZE fails with EFBIG ("File too large") instead
    // of ending the process. The old handler is kept so it can be put back afterwards.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit oldLimit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &oldLimit), 0);
    rlimit limit = oldLimit;
    // A soft limit equal to the file's current size leaves no room for even one more byte of the
    // entry.
    limit.rlim_cur = kept.size();
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    ::testing::internal::CaptureStderr();
    log.Log("lost", 0, 2, "", 0);
    const std::string said = ::testing::internal::GetCapturedStderr();
    // The limit and the handler are restored before any EXPECT, so a failed check cannot leave
    // later tests under the 400-byte limit.
    setrlimit(RLIMIT_FSIZE, &oldLimit);
    std::signal(SIGXFSZ, oldHandler);
    // The file must still hold only what was there before: no part of the entry may have been
    // written.
    EXPECT_EQ(ReadBytes(log.GetPath()), kept);
    EXPECT_EQ(said, "The log " + log.GetPath() + " cannot be written (File too large): lost\n");
}

TEST_F(ErrorLogTest, DestructionTellsTheWindowOfThatPath)
{
    std::string closed;
    {
        // The inner block ends at its closing brace, where the destructor calls the notifier with
        // the log's path.
        CErrorLog scoped;
        scoped.SetPath("/logs/x.txt");
        scoped.SetCloseNotifier([&](const std::string& path) { closed = path; });
    }
    EXPECT_EQ(closed, "/logs/x.txt");
}

TEST(ErrorLogDefaultPath, LiesInTheDataFolderUnderTheModuleName)
{
    TempFolder home(true);
    const std::pair<const char*, const char*> cases[] = {
        {"/opt/cnc/libPlotConverter.so", "PlotConverterErrorLog.txt"},
        {"/opt/cnc/libDrawingConverter.so.1.2", "DrawingConverterErrorLog.txt"},
        {"/opt/cnc/WorkHost", "WorkHostErrorLog.txt"},
        {"C:/Program Files/X/WorkHost.exe", "WorkHostErrorLog.txt"},
        {"/opt/my.tools/Conv.dll", "ConvErrorLog.txt"},
    };
    // The cases require DefaultPathFor to drop the directory, a leading "lib" and everything from
    // the file name's first dot, then append "ErrorLog.txt": "/opt/cnc/libDrawingConverter.so.1.2"
    // gives "DrawingConverterErrorLog.txt". The dot in "my.tools" is in a directory, so it is not
    // taken as an extension.
    for (auto [module, file] : cases)
        EXPECT_EQ(CErrorLog::DefaultPathFor(module), home / file) << module;

    // A default-constructed log names its file after the running module, here the test executable,
    // and has " " as its program name and version.
    CErrorLog log;
    EXPECT_EQ(log.GetPath(), home / "CommonErrorLogTestErrorLog.txt");
    EXPECT_EQ(log.GetProgramName(), " ");
    EXPECT_EQ(log.GetVersion(), " ");
}

TEST(ErrorLogDefaultPath, FallsBackToTheUsersConfigFolder)
{
    TempFolder home(true);
    ::unsetenv("CNCSUITE_HOME");
    ASSERT_NE(std::getenv("HOME"), nullptr);
    EXPECT_EQ(SuiteDataFolder(), std::string(std::getenv("HOME")) + "/.config/cncsuite");
}

}  // namespace
