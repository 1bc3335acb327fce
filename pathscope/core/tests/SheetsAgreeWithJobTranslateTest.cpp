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

    void RenderStart() override {}
    void RenderProgress(int, int) override {}
    void SheetCount(int sheets) override { sheetCount = sheets; }
    void SourceWrap(bool) override {}
    void SourceText(std::string) override {}
    void RenderDone(const JobReadResults&) override {}
    void RenderEnded() override {}
    void PostSheetNumber(int) override {}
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

// A job of `sheets` sheets, each opened by M90 (sometimes with a comment) and mostly closed by M02, with a random
// choice of the lines a job carries between its sheets before each: comments, N lines, blank lines, "%", program
// numbers, lines of blanks. `moves` per sheet; large counts carry the sheets over the reader's 15000-byte blocks.
std::string GeneratedJob(std::mt19937& random, int sheets, int moves)
{
    static const std::vector<std::string> between = {
        "// Blech {}", "N{}00", "", "%", "O00{}2", "N{}0 // Kopf", "  \t", "' vom Leitrechner", "// Kopf",
    };
    const std::string end = random() % 2 ? "\r\n" : "\n";
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    std::string job;
    for (int sheet = 1; sheet <= sheets; ++sheet) {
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
    return job;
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
            const std::string text = GeneratedJob(random, sheets, shape.moves);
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
                EXPECT_TRUE(frame.messages.empty()) << frame.messages.front();
                if (::testing::Test::HasFailure())
                    return;
            }
        }
    }
}

}  // namespace
