// The preview's sheets are the machine's: for generated multi-sheet G&M jobs, with every kind of line between the
// sheets, the number of sheets PathScope counts and the moves it shows for each sheet equal what jobtranslate
// sends between its start_plot texts.

#include "ReadJob.h"
#include "JobFileTest.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Move {
    std::string at;  // "x y" with three decimals
    bool slew = false;
    bool operator==(const Move&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Move& move) { return out << move.at << (move.slew ? " slew" : " cut"); }

using Sheets = std::vector<std::vector<Move>>;

// jobtranslate's texts of the job, split at each start_plot; the moves are the AC and U texts.
Sheets JobTranslateSheets(const std::string& path)
{
    const std::string command = std::string(JOBTRANSLATE_COMMAND) + " '" + path + "' 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string output;
    if (pipe != nullptr) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            output.append(buffer, n);
        ::pclose(pipe);
    }
    Sheets sheets;
    bool slew = false;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;)
            w.push_back(word);
        if (w.empty())
            continue;
        if (w[0] == "start_plot")
            sheets.emplace_back();
        else if (w[0] == "slew_mode")
            slew = true;
        else if (w[0] == "machine_mode")
            slew = false;
        else if ((w.back() == "AC" || w.back() == "U") && w.size() >= 3 && !sheets.empty())
            sheets.back().push_back({w[0] + " " + w[1], slew});
    }
    return sheets;
}

class MoveFrame : public IJobReadFrame {
public:
    std::vector<Move> moves;
    int sheetCount = 0;
    std::vector<std::string> messages;
    std::string text;

    void RenderStart() override {}
    void RenderProgress(int, int) override {}
    void SheetCount(int sheets) override { sheetCount = sheets; }
    void SourceWrap(bool) override {}
    void SourceText(std::string t) override { text = std::move(t); }
    void RenderDone(const JobReadResults&) override {}
    void RenderEnded() override {}
    void PostSheetNumber(int) override {}
    void SheetGone(int, int) override {}
    void Message(const std::string& m) override { messages.push_back(m); }
    long Notify(const MorphelNotify& notify) override
    {
        if (notify.code != MorphelCode::kMotion || notify.subcode != MorphelSubcode::kMotion || !notify.block)
            return 0;
        for (unsigned i = 0; i < notify.block->count; ++i) {
            const MotionRecord& r = notify.block->records[i];
            if (r.type == MotionType::kMove)
                moves.push_back({fmt::format("{:.3f} {:.3f}", r.end.x, r.end.y), r.kind == 0});
        }
        notify.block->count = 0;
        return 0;
    }
};

// The first and the last few characters of a text, line ends shown.
std::pair<std::string, std::string> Ends(const std::string& text)
{
    const auto shown = [](std::string part) {
        std::string out;
        for (char c : part)
            out += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, c);
        return out;
    };
    constexpr std::size_t kShown = 24;
    return {shown(text.substr(0, kShown)), shown(text.size() > kShown ? text.substr(text.size() - kShown) : text)};
}

// A job of `sheets` sheets, each opened by M90 (sometimes with a comment) and mostly closed by M02, with a random
// choice of the lines a job carries between its sheets before each: comments (in parentheses too), N lines, blank
// lines, "%", program numbers, lines of blanks. `moves` per sheet; large counts carry the sheets over the reader's 15000-byte blocks.
std::vector<std::string> GeneratedSheets(std::mt19937& random, int sheets, int moves)
{
    static const std::vector<std::string> between = {
        "// Blech {}", "N{}00", "", "%", "O00{}2", "N{}0 // Kopf", "  \t", "' vom Leitrechner", "// Kopf",
        "(PLATTE {})", "N{}0 (Kopf)", " (Blech {}) (2 mm) // Kopf",
    };
    const std::string end = random() % 2 ? "\r\n" : "\n";
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    std::vector<std::string> texts;
    for (int sheet = 1; sheet <= sheets; ++sheet) {
        std::string& job = texts.emplace_back();
        for (int lines = pick(4); lines > 0; --lines)
            job += fmt::format(fmt::runtime(between[static_cast<std::size_t>(pick(static_cast<int>(between.size())))]),
                               sheet) + end;
        job += pick(3) == 0 ? fmt::format("M90 // Blech {}", sheet) : (pick(4) == 0 ? "N5 M90" : "M90");
        job += end;
        for (int m = 0; m < moves; ++m) {
            const int x = sheet * 100 + pick(90), y = pick(90);
            job += pick(3) == 0 ? fmt::format("G00 X{} Y{}", x, y) : fmt::format("G01 X{} Y{} F200", x, y);
            job += end;
        }
        if (pick(5) != 0)
            job += (pick(2) ? "M02 // Ende" : "M02") + end;
    }
    return texts;
}

using SheetsAgreeWithJobTranslateTest = JobFileTest;

TEST_F(SheetsAgreeWithJobTranslateTest, CountAndMovesOfEverySheet)
{
    std::mt19937 random(88);
    struct Shape {
        int jobs;
        int moves;
    };
    int job = 0;
    for (const Shape shape : {Shape{40, 3}, Shape{4, 400}}) {
        for (int j = 0; j < shape.jobs; ++j, ++job) {
            const int sheets = 1 + static_cast<int>(random() % 7);
            // Each sheet's text: the lines before its opening line, the opening line, its moves and its end.
            const std::vector<std::string> texts = GeneratedSheets(random, sheets, shape.moves);
            std::string text;
            for (const std::string& sheet : texts)
                text += sheet;
            const std::string path = Write(fmt::format("job{}.nc", job), text);
            const Sheets machine = JobTranslateSheets(path);
            ASSERT_EQ(static_cast<int>(machine.size()), sheets) << "the generator's own sheets\n" << text;
            for (int sheet = 1; sheet <= sheets; ++sheet) {
                MoveFrame frame;
                JobReadRequest request = Request(path);
                request.sheet = sheet;
                std::atomic<bool> abort{false};
                const JobReadOutcome outcome = ReadJob(request, frame, abort);
                ASSERT_EQ(outcome.result, 0);
                EXPECT_EQ(outcome.sheetCount, sheets) << "job " << job << "\n" << text;
                EXPECT_EQ(frame.moves, machine[static_cast<std::size_t>(sheet - 1)])
                    << "job " << job << " sheet " << sheet << "\n" << text;
                EXPECT_TRUE(frame.text == texts[static_cast<std::size_t>(sheet - 1)])
                    << "job " << job << " sheet " << sheet << ": the text starts with \"" << Ends(frame.text).first
                    << "\" and ends with \"" << Ends(frame.text).second << "\"";
                EXPECT_TRUE(frame.messages.empty()) << frame.messages.front();
                if (::testing::Test::HasFailure())
                    return;
            }
        }
    }
}

// A first sheet of exactly `size` bytes: moves, then a comment (G&M) or commands of chosen widths (HPGL) to fill.
std::string FirstSheetOfSize(bool plot, const std::string& end, std::size_t size)
{
    std::string text = plot ? "IN;PU0,0;" + end : "M90" + end;
    const std::string closing = (plot ? "SP0;" : "M02") + end;
    for (int i = 0; text.size() + closing.size() + 200 < size; ++i)
        text += (plot ? fmt::format("PD{},{};", 1021 + i % 50, i % 70) : fmt::format("G01 X{} Y{} F200", 100 + i % 50, i % 70)) + end;
    std::size_t remaining = size - text.size() - closing.size();
    if (plot) {
        for (; remaining > 11; remaining -= 6)
            text += "PU0,0;";
        text += "PD" + std::string(remaining - 5, '1') + ",1;";
    } else {
        text += "'" + std::string(remaining - 1 - end.size(), 'c') + end;
    }
    return text + closing;
}

// The sheets' opening lines at every offset around the edge of the reader's 15000-byte blocks: each sheet's text
// is the generator's own text of that sheet, from its opening line (with the heading read with it) to its last
// line end, and its moves are the machine's. G&M jobs (M90 lines, CR LF and LF, with a heading) and plots (IN;
// after a line end, and IN; right after the sheet before it on one line).
TEST_F(SheetsAgreeWithJobTranslateTest, SheetTextsAroundABlockEdge)
{
    constexpr int kBlock = 15000;
    struct Language {
        const char* name;
        bool plot;
        const char* end;      // the line end
        const char* heading;  // read with the second sheet's opening command, or ""
    };
    const std::vector<Language> languages = {
        {"G&M CR LF", false, "\r\n", ""},
        {"G&M LF", false, "\n", ""},
        {"G&M heading", false, "\r\n", "// Blech 2\r\n"},
        {"HPGL", true, "\n", ""},
        {"HPGL one line", true, "", ""},
    };
    const auto sheet = [](bool plot, int n, const std::string& end) {
        return plot ? fmt::format("IN;PU{0},0;PD{0},{0};SP0;{1}", n * 1021, end)
                    : fmt::format("M90{0}G00 X{1} Y1{0}G01 X{1} Y{1} F100{0}M02{0}", end, n * 10);
    };
    int job = 0;
    for (const Language& language : languages) {
        const std::string end = language.end, heading = language.heading;
        for (int opening = kBlock - 9; opening <= kBlock + 9; ++opening, ++job) {
            // A heading right before a sheet's opening line starts that sheet.
            const std::vector<std::string> texts = {
                FirstSheetOfSize(language.plot, end, static_cast<std::size_t>(opening) - heading.size()),
                heading + sheet(language.plot, 2, end), sheet(language.plot, 3, end)};
            const std::string path =
                Write(fmt::format("edge{}.{}", job, language.plot ? "plt" : "nc"), texts[0] + texts[1] + texts[2]);
            const Sheets machine = JobTranslateSheets(path);
            ASSERT_EQ(machine.size(), 3u) << language.name << " " << opening;
            for (int wanted = 1; wanted <= 3; ++wanted) {
                MoveFrame frame;
                JobReadRequest request = Request(path);
                request.jobExtension = language.plot ? "plt" : "nc";
                request.hpglExtensions = "plt";
                request.sheet = wanted;
                std::atomic<bool> abort{false};
                const JobReadOutcome outcome = ReadJob(request, frame, abort);
                ASSERT_EQ(outcome.result, 0);
                const auto at = [&] {
                    return fmt::format("{}, opening line at {}, sheet {}", language.name, opening, wanted);
                };
                EXPECT_EQ(outcome.sheetCount, 3) << at();
                const std::string& expected = texts[static_cast<std::size_t>(wanted - 1)];
                EXPECT_TRUE(frame.text == expected) << at() << ": the text starts with \"" << Ends(frame.text).first
                                                    << "\" and ends with \"" << Ends(frame.text).second
                                                    << "\", not with \"" << Ends(expected).first << "\" and \""
                                                    << Ends(expected).second << "\"";
                std::vector<Move> moves = frame.moves, machineMoves = machine[static_cast<std::size_t>(wanted - 1)];
                // The translator tells a plot's pen-up moves by its own texts, not by slew_mode: the places agree.
                if (language.plot)
                    for (std::vector<Move>* list : {&moves, &machineMoves})
                        for (Move& move : *list)
                            move.slew = false;
                EXPECT_EQ(moves, machineMoves) << at();
                if (::testing::Test::HasFailure())
                    return;
            }
        }
    }
}

}  // namespace
