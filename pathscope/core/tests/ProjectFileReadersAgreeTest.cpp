// Every reader of a project file gives the same values from one file, or refuses it with the same reason: the
// project editor, the plot and drawing converters' commands, the translator's command and the job preview, over
// a table of files as shops keep them (and as they should never be: UTF-16, NUL bytes, binary data, a folder, a
// FIFO, a file only its owner may read). The expected outcome of each file is stated with it.

#include "AsAnotherUser.h"
#include "FileBytes.h"
#include "ProjectEditSession.h"
#include "ReadJob.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* kPlot = "IN;SP1;PU0,0;PD4000,2000;PU;";
const std::string kProject = "[Hpgl]\r\nPen1=7\r\nXYResolution=2000\r\n";

std::string Utf16(const std::string& text)
{
    std::string bytes;
    for (char c : text)
        bytes += std::string{c, '\0'};
    return bytes;
}

enum class Kind { kFile, kFolder, kFifo, kOwnerOnly };

struct FileCase {
    const char* name;
    Kind kind;
    std::string bytes;
    std::string expected;  // "read pen1=N" or "refused: REASON"
};

const std::string kUtf16Reason = "refused: UTF-16 text, which the job tools do not read (save it as ANSI or UTF-8 text)";

const FileCase kCases[] = {
    {"a good file", Kind::kFile, kProject, "read pen1=7"},
    {"UTF-16 with its mark", Kind::kFile, "\xFF\xFE" + Utf16(kProject), kUtf16Reason},
    {"UTF-16 without a mark", Kind::kFile, Utf16(kProject), kUtf16Reason},
    {"NUL bytes", Kind::kFile, std::string(200, '\0'), "refused: NUL bytes in it: not a text file"},
    {"binary data", Kind::kFile, kProject + "\x01\x02\x03", "refused: Binary data in it (byte 0x01 at offset 35): not a text file"},
    {"empty", Kind::kFile, "", "read pen1=1"},
    {"text after a Ctrl-Z", Kind::kFile, kProject + "\x1A[Hpgl]\r\nPen1=3\r\n", "read pen1=7"},
    {"a folder", Kind::kFolder, "", "refused: Is a directory"},
    {"a FIFO", Kind::kFifo, "", "refused: Not a regular file (a FIFO)"},
    {"readable by its owner alone", Kind::kOwnerOnly, kProject, "refused: Permission denied"},
};

// What follows "NAME: " in a message that names the file, without a closing full stop.
std::string ReasonAfter(const std::string& message, const std::string& path)
{
    const std::string marker = path + ": ";
    const size_t at = message.find(marker);
    if (at == std::string::npos)
        return "(no message naming the file: " + message + ")";
    std::string reason = message.substr(at + marker.size());
    reason = reason.substr(0, reason.find('\n'));
    if (!reason.empty() && reason.back() == '.')
        reason.pop_back();
    return "refused: " + reason;
}

std::string RunShell(const std::string& command, int& status)
{
    std::string text;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return text;
    char buffer[512];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        text.append(buffer, n);
    status = ::pclose(pipe);
    return text;
}

class ProjectFileReadersAgreeTest : public testing::Test {
protected:
    ProjectFileReadersAgreeTest()
    {
        // Another account must reach the inputs and write the outputs; only the project is kept from it.
        fs::permissions(folder.Path(), fs::perms::all);
        WriteBytes(folder / "plot.plt", kPlot);
        fs::copy_file(std::string(DRAWING_TEST_DATA) + "/sample.dxf", folder / "drawing.dxf");
    }

    std::string MakeProject(const FileCase& c)
    {
        const std::string path = folder / fmt::format("p{}.qva", ++m_made);
        switch (c.kind) {
        case Kind::kFolder: fs::create_directory(path); break;
        case Kind::kFifo: EXPECT_EQ(::mkfifo(path.c_str(), 0666), 0); break;
        case Kind::kOwnerOnly:
            WriteBytes(path, c.bytes);
            fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
            break;
        case Kind::kFile:
            WriteBytes(path, c.bytes);
            fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                      fs::perms::others_read);
            break;
        }
        return path;
    }

    // A command as the reader runs it; as another account for the file only its owner may read. That account runs
    // a copy of the program in the test's folder, with a settings home of its own there: the checkout and its
    // build may lie in a folder closed to it.
    std::string Command(const char* program, const std::string& arguments, bool asAnotherUser)
    {
        if (!asAnotherUser)
            return fmt::format("timeout 60 '{}' {} 2>&1", program, arguments);
        const std::string copy = ProgramForAnotherUser(program, folder.Path());
        EXPECT_FALSE(copy.empty()) << "could not copy " << program << " for another account";
        fs::create_directories(folder / "otherhome");
        fs::permissions(folder / "otherhome", fs::perms::all);
        return fmt::format("timeout 60 setpriv --reuid={0} --regid={0} --clear-groups env CNCSUITE_HOME='{1}' {2} {3} 2>&1",
                           kAnotherUser, folder / "otherhome", copy, arguments);
    }

    std::string SetupDesk(const std::string& project)
    {
        ProjectEditSession session(project);
        if (!session.Open([](const std::string&) {}))
            return ReasonAfter(session.ErrorText(), project);
        return fmt::format("read pen1={}", session.Params().pens[0]);
    }

    std::string PathScope(const std::string& project)
    {
        struct Frame : IJobReadFrame {
            std::vector<std::string> messages;
            void RenderStart() override {}
            void RenderProgress(int, int) override {}
            void SheetCount(int) override {}
            void SourceWrap(bool) override {}
            void SourceText(std::string) override {}
            void RenderDone(const JobReadResults&) override {}
            void RenderEnded() override {}
            void PostSheetNumber(int) override {}
            void SheetGone(int, int) override {}
            void Message(const std::string& m) override { messages.push_back(m); }
            long Notify(const MorphelNotify&) override { return 0; }
        } frame;
        JobReadRequest request;
        request.path = folder / "plot.plt";
        request.projectFile = project;
        request.jobExtension = "plt";
        request.hpglExtensions = "plt";
        std::atomic<bool> abort{false};
        const JobReadOutcome outcome = ReadJob(request, frame, abort);
        for (const std::string& message : frame.messages)
            if (message.starts_with("Error on file"))
                return ReasonAfter(message, project);
        return outcome.result == 0 ? "read" : "(not read, nothing said)";
    }

    std::string JobTranslate(const std::string& project, bool asAnotherUser)
    {
        int status = 0;
        const std::string said =
            RunShell(Command(JOBTRANSLATE_COMMAND, fmt::format("'{}' '{}'", folder / "plot.plt", project), asAnotherUser),
                     status);
        if (status != 0)
            return ReasonAfter(said, project);
        std::istringstream lines(said);
        for (std::string line; std::getline(lines, line);) {
            std::istringstream words(line);
            std::string tool, what;
            if (words >> tool >> what && what == "tool_change")
                return "read pen1=" + tool;
        }
        return "(read, no tool change: " + said + ")";
    }

    std::string Converter(const char* command, const std::string& input, const std::string& project,
                          bool asAnotherUser)
    {
        // A folder of its own, which the other account may write.
        const std::string out = folder / fmt::format("out{}", ++m_outs);
        fs::create_directories(out);
        fs::permissions(out, fs::perms::all);
        int status = 0;
        const std::string said = RunShell(
            Command(command, fmt::format("'{}' '{}/job.tr' '{}' '{}/conversion.log'", input, out, project, out),
                    asAnotherUser),
            status);
        if (said.starts_with("0\n") || said.starts_with("8\n"))
            return "read";
        return ReasonAfter(said, project);
    }

    TempFolder folder;
    int m_made = 0;
    int m_outs = 0;
};

// With values where a reader hands them out; the rest say only whether they read the file.
std::string WithoutValues(const std::string& outcome)
{
    return outcome.starts_with("read") ? "read" : outcome;
}

TEST_F(ProjectFileReadersAgreeTest, EveryReaderReadsOrRefusesEachFileAlike)
{
    for (const FileCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const bool otherUser = c.kind == Kind::kOwnerOnly;
        if (otherUser && !CanRunAsAnotherUser()) {
            std::printf("skipped \"%s\": reading as another account needs root\n", c.name);
            continue;
        }
        const std::string project = MakeProject(c);
        const auto inProcess = [&](const std::function<std::string()>& reader) {
            if (!otherUser)
                return reader();
            return RunAsAnotherUser(reader).value_or("(the reader died as another account)");
        };
        EXPECT_EQ(inProcess([&] { return SetupDesk(project); }), c.expected) << "SetupDesk";
        EXPECT_EQ(JobTranslate(project, otherUser), c.expected) << "jobtranslate";
        EXPECT_EQ(inProcess([&] { return PathScope(project); }), WithoutValues(c.expected)) << "PathScope";
        EXPECT_EQ(Converter(PLOTCONVERT_COMMAND, folder / "plot.plt", project, otherUser), WithoutValues(c.expected))
            << "plotconvert";
        EXPECT_EQ(Converter(DXFCONVERT_COMMAND, folder / "drawing.dxf", project, otherUser), WithoutValues(c.expected))
            << "dxfconvert";
    }
}

}  // namespace
