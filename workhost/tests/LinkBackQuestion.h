#pragma once
// What becomes of a job whose end has been waited for since the link was lost (it reached the machine whole), by
// what the machine says at the link's return when asked whether it runs a job: one table for every service.
// A "no" means its end will never come (cut off); a "yes" keeps the wait for the end it reports; a question the
// machine does not answer is asked again, and a machine that answers none gives the job up with a word on why; a
// question the link's loss cuts short, or a "no" from a control whose link went again, leaves the wait to the
// link's next return.

#include "CHostStreamParser.h"
#include "FakeComtrell.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace linkback {

using Answer = FakeComtrell::Answer;

enum class Ending {
    Waits,    // still waited for: the end the machine reports records it
    CutOff,   // recorded as cut off by the lost link
    GivenUp,  // recorded as given up, its end not reported, the session log naming the control's failure
};

struct Case {
    const char* name;
    std::vector<Answer> answers;
    // The link goes and comes back once more after its first return (the answers go on there).
    bool backAgain;
    Ending ending;
    // Questions asked in all.
    int asked;
};

// The control's text for a question left unanswered (FakeComtrell's).
inline const char* const kNoAnswerText = "Connection Error 4 - The machine did not answer within 20000 ms";

inline const std::vector<Case>& Cases()
{
    static const std::vector<Case> cases = {
        {"it runs nothing", {Answer::RunsNothing}, false, Ending::CutOff, 1},
        {"it runs the job", {Answer::Runs}, false, Ending::Waits, 1},
        {"no answer, then it runs nothing", {Answer::NoAnswer, Answer::RunsNothing}, false, Ending::CutOff, 2},
        {"no answer, then it runs the job", {Answer::NoAnswer, Answer::Runs}, false, Ending::Waits, 2},
        {"it never answers", {Answer::NoAnswer, Answer::NoAnswer, Answer::NoAnswer, Answer::NoAnswer}, false,
         Ending::GivenUp, 2},
        {"the link goes as it is asked, then back it runs nothing", {Answer::LinkGone, Answer::RunsNothing}, true,
         Ending::CutOff, 2},
        {"a no as the link goes, then back it runs the job", {Answer::NoAsTheLinkGoes, Answer::Runs}, true,
         Ending::Waits, 2},
    };
    return cases;
}

// Loses the link under the job whose end `awaits` tells is waited for, and brings it back through `parser` as the
// case says, the machine answering the parser's questions from the case's script.
inline void LoseTheLinkAndComeBack(const Case& c, CHostStreamParser& parser, FakeComtrell& control,
                                   const std::function<bool()>& awaits)
{
    control.connected = true;
    control.executingAsked = 0;
    control.executingAnswers.assign(c.answers.begin(), c.answers.end());
    parser.OnLinkLost(false);
    ASSERT_TRUE(awaits());
    EXPECT_NO_THROW(parser.OnLinkBack());
    if (c.backAgain) {
        EXPECT_TRUE(awaits()) << "decided without the machine's word";
        parser.OnLinkLost(false);
        control.connected = true;
        EXPECT_NO_THROW(parser.OnLinkBack());
    }
    EXPECT_EQ(control.executingAsked, c.asked);
    control.executingAnswers.clear();   // the machine runs nothing from here on
}

}  // namespace linkback
