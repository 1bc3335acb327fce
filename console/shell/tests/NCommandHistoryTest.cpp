// The undo history with counting commands: a script of pushes, undos, redos and clears, and what ran, what
// stayed on each stack and which commands were deleted.

#include "NCommandHistory.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace ZEL {
namespace {

// Shared by every command of one case, so it must outlive the history for the check after the
// history's scope.
struct Record {
    std::string calls;       // "u3 r3 ..." in the order they ran
    std::set<int> alive;     // the commands not yet deleted
};

// Records its number in alive from construction until destruction, so a case can see which
// commands the history deleted.
class CountingCommand final : public NUICommand {
public:
    // The flags are single letters matched anywhere in the string: "u" makes Unexecute fail, "r"
    // makes Execute fail, "c" makes CanUndo false; an empty string gives a command that always
    // succeeds.
    CountingCommand(Record& record, int number, const std::string& flags)
        : m_record(record), m_number(number), m_undoFails(flags.find('u') != std::string::npos),
          m_redoFails(flags.find('r') != std::string::npos), m_canUndo(flags.find('c') == std::string::npos)
    {
        m_record.alive.insert(m_number);
    }
    ~CountingCommand() override { m_record.alive.erase(m_number); }

    // Noted as "r" because the cases expect Execute only on a redo, never on a push: "p1 p2 u u r"
    // gives "u2 u1 r1".
    bool Execute() override
    {
        Note("r");
        return !m_redoFails;
    }
    bool Unexecute() override
    {
        Note("u");
        return !m_undoFails;
    }
    bool CanUndo() const override { return m_canUndo; }

private:
    // Separates entries by one space without a leading one, e.g. "u3 u2".
    void Note(const char* what)
    {
        if (!m_record.calls.empty())
            m_record.calls += ' ';
        m_record.calls += what + std::to_string(m_number);
    }

    Record& m_record;
    int m_number;
    bool m_undoFails;
    bool m_redoFails;
    bool m_canUndo;
};

// The expected state once the script has run, with the history still alive; alive lists the
// command numbers not yet deleted.
struct HistoryCase {
    const char* name;
    // "p<n>[!flags]" pushes command n (flags: u its undo fails, r its redo fails, c it cannot be undone),
    // "u" undoes, "r" redoes, "c" clears; "u*11" repeats.
    std::string script;
    std::string calls;
    std::size_t undoSteps;
    std::size_t redoSteps;
    std::set<int> alive;
    // The answers of the undos and redos, in order.
    std::string answers;
};

// The script run against a fresh history; the answers of undo and redo as 't' and 'f'.
std::string RunScript(NCommandHistory& history, Record& record, const std::string& script)
{
    std::string answers;
    std::istringstream words(script);
    std::string word;
    while (words >> word) {
        int times = 1;
        // A "*n" suffix repeats the word n times, so "u*11" is eleven undos, each adding its own
        // answer.
        if (const auto star = word.find('*'); star != std::string::npos) {
            times = std::stoi(word.substr(star + 1));
            word = word.substr(0, star);
        }
        for (int i = 0; i < times; ++i) {
            if (word[0] == 'p') {
                const auto bang = word.find('!');
                // The number lies between the "p" and the "!": for "p2!u" the bang is at 2, so
                // substr(1, 1) gives "2" and the flags are "u"; without a bang the whole rest is
                // the number.
                const int number = std::stoi(word.substr(1, bang == std::string::npos ? bang : bang - 1));
                const std::string flags = bang == std::string::npos ? "" : word.substr(bang + 1);
                const bool taken = history.Push(std::make_unique<CountingCommand>(record, number, flags));
                // Push must refuse exactly the commands flagged "c"; a refused one is still
                // destroyed, which drops it from alive.
                EXPECT_EQ(taken, flags.find('c') == std::string::npos) << word;
            } else if (word == "u") {
                answers += history.Undo() ? 't' : 'f';
            } else if (word == "r") {
                answers += history.Redo() ? 't' : 'f';
            } else if (word == "c") {
                // Words other than p, u, r and c are skipped.
                history.Clear();
            }
        }
    }
    return answers;
}

std::string Pushes(int from, int to)
{
    std::string script;
    for (int n = from; n <= to; ++n)
        script += "p" + std::to_string(n) + " ";
    return script;
}

std::string Calls(const char* what, int from, int to)
{
    std::string calls;
    // Counts down when from exceeds to, both ends included: Calls("u", 11, 2) gives "u11 u10 ...
    // u2".
    for (int n = from; from <= to ? n <= to : n >= to; n += from <= to ? 1 : -1)
        calls += (calls.empty() ? "" : " ") + std::string(what) + std::to_string(n);
    return calls;
}

std::set<int> Range(int from, int to)
{
    std::set<int> numbers;
    for (int n = from; n <= to; ++n)
        numbers.insert(n);
    return numbers;
}

class History : public testing::TestWithParam<HistoryCase> {};

TEST_P(History, RunsTheScript)
{
    const HistoryCase& c = GetParam();
    // Declared outside the history's scope so alive can still be checked after the history is
    // destroyed.
    Record record;
    {
        NCommandHistory history;
        EXPECT_EQ(RunScript(history, record, c.script), c.answers);
        EXPECT_EQ(record.calls, c.calls);
        EXPECT_EQ(history.UndoCount(), c.undoSteps);
        EXPECT_EQ(history.RedoCount(), c.redoSteps);
        EXPECT_EQ(history.CanUndo(), c.undoSteps > 0);
        EXPECT_EQ(history.CanRedo(), c.redoSteps > 0);
        EXPECT_EQ(record.alive, c.alive);
    }
    EXPECT_TRUE(record.alive.empty()) << "the history deletes its commands when it goes";
}

// In NeitherStackHoldsMoreThanTen, twelve undos run only u12 to u3 and leave ten redo steps;
// pushing 13 to 24 drops those and leaves 15 to 24 to undo, so u*3 runs u24 to u22 and r*3 runs
// r22 to r24. In the first case the eleventh undo runs nothing yet answers t, and command 1 has
// been deleted.
INSTANTIATE_TEST_SUITE_P(
    Cases, History,
    testing::Values(
        HistoryCase{"ElevenPushesElevenUndosUndoTen", Pushes(1, 11) + "u*11", Calls("u", 11, 2), 0, 10,
                    Range(2, 11), "ttttttttttt"},
        HistoryCase{"UndoWithNothingToUndoDoesNothing", "u r", "", 0, 0, {}, "tt"},
        HistoryCase{"RedoAfterUndoDoesItAgain", "p1 p2 u u r", "u2 u1 r1", 1, 1, {1, 2}, "ttt"},
        HistoryCase{"APushAfterAnUndoDeletesTheRedoSteps", "p1 p2 p3 u u p4", "u3 u2", 2, 0, {1, 4}, "tt"},
        HistoryCase{"AFailedUndoRemovesOnlyThatStep", "p1 p2!u p3 u u u", "u3 u2 u1", 0, 2, {1, 3}, "tft"},
        HistoryCase{"AFailedRedoRemovesOnlyThatStep", "p1 p2!r p3 u*3 r r r", "u3 u2 u1 r1 r2 r3", 2, 0, {1, 3},
                    "ttttft"},
        HistoryCase{"ACommandThatCannotBeUndoneIsNotKept", "p1 p2!c u", "u1", 0, 1, {1}, "t"},
        HistoryCase{"NeitherStackHoldsMoreThanTen", Pushes(1, 12) + "u*12 " + Pushes(13, 24) + "u*3 r*3",
                    Calls("u", 12, 3) + " " + Calls("u", 24, 22) + " " + Calls("r", 22, 24), 10, 0, Range(15, 24),
                    "tttttttttttt" "tttttt"},
        HistoryCase{"ClearDeletesEveryStep", "p1 p2 p3 u c", "u3", 0, 0, {}, "t"}),
    [](const testing::TestParamInfo<HistoryCase>& info) { return info.param.name; });

}  // namespace
}  // namespace ZEL
