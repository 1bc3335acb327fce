// Step mode over the real translator with a scripted host: single steps, contours, tool changes, the breakpoint
// search and its answers.

#include "CStepMode.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {

// Records what step mode asks of its host (positions shown, ends, scene resets, questions,
// not-found reports) and answers breakpoint questions from a scripted queue.
class ScriptedHost : public IStepModeHost {
public:
    std::string text;
    std::deque<Answer> answers;
    std::vector<int> shown;  // positions shown, repeats removed
    int ended = 0, notFound = 0, asked = 0, resets = 0;

    std::string SourceText() override { return text; }
    void BeginProgress() override {}
    void ResetStepScene() override { ++resets; }
    void SetSourceRedraw(bool) override {}
    void ShowStepPosition(int position) override
    {
        // Consecutive repeats of one position are kept once, so a stop reported twice still counts
        // as one.
        if (shown.empty() || shown.back() != position)
            shown.push_back(position);
    }
    void StepModeEnded() override { ++ended; }
    Answer AskFoundBreakpoint(double, double) override
    {
        ++asked;
        // Once the script runs out, every further question is answered No, letting a search run on
        // to the end of the text.
        if (answers.empty())
            return Answer::no;
        const Answer a = answers.front();
        answers.pop_front();
        return a;
    }
    void PointNotFound() override { ++notFound; }
    long OnMorphelNotify(const MorphelNotify&) override { return 0; }
};

StepSessionSettings Cnc() { return {"", 1, false, {}}; }

// Offsets of the line starts after each line.
std::vector<int> LineEnds(const std::string& text)
{
    // For "A\r\nBC\n" the result is {3, 6}: the offset just past each LF, where a single step is
    // expected to stop.
    std::vector<int> ends;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n')
            ends.push_back(static_cast<int>(i + 1));
    return ends;
}

// Two contours: a rapid to (0, 0) then cuts to (1, 0) and (1, 1), and a rapid to (5, 5) then cuts
// to (6, 5) and (6, 6).
const std::string kJob = "M90\r\nG00 X0 Y0\r\nG01 X1 Y0 F10\r\nG01 X1 Y1\r\nG00 X5 Y5\r\nG01 X6 Y5\r\n"
                         "G01 X6 Y6\r\nM02\r\n";

TEST(StepModeTest, EmptyTextTurnsStepModeOffAtOnce)
{
    ScriptedHost host;
    CStepMode step(host);
    // With no source text, turning on ends step mode at once and tells the host once.
    step.TurnOn(Cnc());
    EXPECT_FALSE(step.IsOn());
    EXPECT_EQ(host.ended, 1);
}

TEST(StepModeTest, SingleStepsStopAfterEachLineAndTheLastStepTurnsOff)
{
    ScriptedHost host;
    host.text = kJob;
    CStepMode step(host);
    step.TurnOn(Cnc());
    ASSERT_TRUE(step.IsOn());
    while (step.IsOn())
        step.StepSource(CStepMode::kSingleStep);
    // Every line end is shown in order, and since kJob ends in CR LF the last one is the text's
    // end.
    EXPECT_EQ(host.shown, LineEnds(kJob));
    EXPECT_EQ(host.ended, 1);
}

TEST(StepModeTest, PieceEndingBetweenCrAndLfTakesItsLf)
{
    ScriptedHost host;
    // The CR LF pairs straddle the 15000-character piece edges somewhere in a long job.
    std::string text = "M90\r\n";
    // X is the text size modulo 89, so line lengths vary and the CR LF pairs land at many
    // different offsets.
    while (text.size() < 40000)
        text += "G01 X" + std::to_string(text.size() % 89) + " Y1\r\n";
    text += "M02\r\n";
    host.text = text;
    CStepMode step(host);
    step.TurnOn(Cnc());
    while (step.IsOn())
        step.StepSource(CStepMode::kNextToolChange);  // no tool change: whole pieces
    for (int position : host.shown)
        EXPECT_TRUE(position == static_cast<int>(text.size()) || text[position - 1] == '\n') << position;
    EXPECT_EQ(host.shown.back(), static_cast<int>(text.size()));
}

TEST(StepModeTest, NextContourStopsAtEachContourStart)
{
    ScriptedHost host;
    host.text = kJob;
    CStepMode step(host);
    step.TurnOn(Cnc());
    // The position right after TurnOn is the baseline the first contour stop must pass.
    const int afterFirst = step.Position();
    step.StepSource(CStepMode::kNextContour);
    const int firstContour = step.Position();
    step.StepSource(CStepMode::kNextContour);
    const int secondContour = step.Position();
    EXPECT_GT(firstContour, afterFirst);
    EXPECT_GT(secondContour, firstContour);
    // Each contour's first cut is the line just consumed.
    EXPECT_EQ(kJob.substr(0, firstContour).rfind("G01 X1 Y0"), kJob.substr(0, firstContour).rfind("\r\nG") + 2);
    EXPECT_EQ(kJob.substr(0, secondContour).rfind("G01 X6 Y5"), kJob.substr(0, secondContour).rfind("\r\nG") + 2);
}

TEST(StepModeTest, NextToolChangeStopsAfterEachChangeToAnotherTool)
{
    ScriptedHost host;
    // T1 sets the first tool and brings no stop; the repeated T2 is no change either.
    const std::string job = "M90\r\nG00 X0 Y0 T1\r\nG01 X1 Y0 F10\r\nG00 X2 Y0 T2\r\nG01 X3 Y0\r\nG00 X4 Y0 T2\r\n"
                            "G01 X5 Y0\r\nG00 X6 Y0 T3\r\nG01 X7 Y0\r\nM02\r\n";
    host.text = job;
    CStepMode step(host);
    step.TurnOn(Cnc());
    std::vector<int> stops;
    while (step.IsOn()) {
        step.StepSource(CStepMode::kNextToolChange);
        stops.push_back(step.Position());
    }
    // After T2 and T3; the second T2 is no change, and the last step runs to the end.
    const auto after = [&](const char* line) { return static_cast<int>(job.find(line) + std::string(line).size()); };
    ASSERT_GE(stops.size(), 3u);
    EXPECT_EQ(stops[0], after("G00 X2 Y0 T2\r\n"));
    EXPECT_EQ(stops[1], after("G00 X6 Y0 T3\r\n"));
    EXPECT_EQ(stops.back(), static_cast<int>(job.size()));
}

TEST(StepModeTest, BreakpointAnswers)
{
    struct Case {
        const char* name;
        std::vector<IStepModeHost::Answer> answers;
        int asked, notFound;
        bool stillOn;
    };
    using A = IStepModeHost::Answer;
    const std::vector<Case> cases = {
        {"YesStopsAtTheFirstPoint", {A::yes}, 1, 0, true},
        {"NoNoCancelEndsStepMode", {A::no, A::no, A::cancel}, 3, 0, false},
        // Three moves end at (1, 1); after the third No the text runs out.
        {"NoToEveryPointReportsOnce", {A::no, A::no, A::no}, 3, 1, false},
    };
    // Three lines move to (1, 1), so three No answers exhaust the search, while Cancel as the
    // third answer ends it with no not-found report.
    const std::string text = "M90\r\nG00 X0 Y0\r\nG01 X1 Y1 F10\r\nG01 X2 Y2\r\nG01 X1 Y1\r\nG00 X0 Y0\r\n"
                             "G01 X1 Y1\r\nM02\r\n";
    for (const Case& c : cases) {
        ScriptedHost host;
        host.text = text;
        host.answers.assign(c.answers.begin(), c.answers.end());
        CStepMode step(host);
        // Searches the text for a point at (1, 1), asking the host at each match.
        step.SearchBreakpoint(Cnc(), 1.0, 1.0, 0.01);
        EXPECT_EQ(host.asked, c.asked) << c.name;
        EXPECT_EQ(host.notFound, c.notFound) << c.name;
        EXPECT_EQ(step.IsOn(), c.stillOn) << c.name;
        if (c.stillOn) {
            // Yes leaves the position just past the first matching line, at the start of "G01 X2
            // Y2".
            EXPECT_EQ(step.Position(), static_cast<int>(text.find("G01 X2")));
        }
    }
}

}  // namespace
