// The job actions against a scripted controller and main window: the enable rules as a table, Run Job in
// pre-loaded mode, with the same job transmitted and with a job this console did not send, Run Selected Job
// with no job held, pre-loading, the job-mode toggle, the cancels, and a request that fails reported by name
// with nothing more sent.

#include "IJobActionWindow.h"
#include "NTransactionException.h"
#include "PJobActions.h"

#include "ScriptedJobController.h"

#include <gtest/gtest.h>

#include <optional>

namespace ZEL {
namespace {

using Strings = std::vector<std::string>;
using test::ScriptedJobController;

// Answers the job actions from its fields and records what they ask: every confirmation form
// shown, every prompt and every failure text.
class ScriptedJobWindow final : public IJobActionWindow {
public:
    bool HasActiveJob() override { return !activeTitle.empty(); }
    std::string GetActiveJobTitle() override { return activeTitle; }
    // fields is passed by reference. When answerChoice is set it overwrites the choice PJobActions
    // proposed, and confirm decides whether the action goes on.
    bool ConfirmRunJob(ConfirmRunJobFields& fields) override
    {
        confirmations.push_back(fields);
        if (answerChoice)
            fields.choice = *answerChoice;
        return confirm;
    }
    bool PromptAndOpenJob() override
    {
        ++prompts;
        return promptOpens;
    }
    void ReportFailure(const std::string& text) override { failures.push_back(text); }

    std::string activeTitle;
    bool confirm = true;
    std::optional<int> answerChoice;
    bool promptOpens = false;
    int prompts = 0;
    std::vector<ConfirmRunJobFields> confirmations;
    Strings failures;
};

class PJobActionsTest : public testing::Test {
protected:
    // Stop not accepted (nothing runs), a job document may start, Run Job's secondary item true.
    void SetUp() override
    {
        // Each key is a pair the controller is queried for, as the log's "query (28, 17)" entries
        // show. Tests change single entries on top of this map.
        controller.flags = {{{28, 1}, false}, {{42, 0}, true}, {{28, 17}, true}, {{29, 3}, true}};
    }

    ScriptedJobController controller;
    ScriptedJobWindow window;
    PJobActions actions{controller, window};
};

TEST_F(PJobActionsTest, TheEnableRules)
{
    struct Case {
        const char* what;
        std::map<std::pair<int, int>, bool> flags;
        bool transmitting;
        bool accepted;
        bool active;
        bool runJob;
        bool runSelected;
        bool download;
    };
    // accepted and active go straight to the Can functions, and transmitting only sets a
    // transmitted title. For example, pre-loaded mode with acceptance allows Run Job even with no
    // job open, while Run Selected Job and Download stay off.
    const Case cases[] = {
        {"idle with a job open", {{{28, 1}, false}, {{42, 0}, true}}, false, false, true, true, true, false},
        {"idle, accepted, with a job open", {{{28, 1}, false}, {{42, 0}, true}}, false, true, true, true, true, true},
        {"idle without a job open", {{{28, 1}, false}, {{42, 0}, true}}, false, false, false, false, true, false},
        {"start not allowed", {{{28, 1}, false}, {{42, 0}, false}}, false, false, true, false, false, false},
        {"stop accepted (running)", {{{42, 0}, true}}, false, false, true, false, false, false},
        {"pre-loaded mode, accepted", {{{37, 0}, true}}, false, true, false, true, false, false},
        {"pre-loaded mode, not accepted", {{{37, 0}, true}, {{28, 1}, false}, {{42, 0}, true}}, false, false, true,
         false, false, false},
        {"transmitting, accepted", {{{42, 0}, true}}, true, true, true, true, true, false},
        {"transmitting, not accepted", {{{42, 0}, true}}, true, false, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        controller.flags = c.flags;
        controller.transmittedTitle = c.transmitting ? "JOB1.NC" : "";
        EXPECT_EQ(CanRunJob(&controller, c.accepted, c.active), c.runJob);
        EXPECT_EQ(CanRunSelectedJob(&controller, c.accepted), c.runSelected);
        EXPECT_EQ(CanDownloadJob(&controller, c.accepted, c.active), c.download);
    }
    // Without a controller every action is off, whatever the other arguments are.
    EXPECT_FALSE(CanRunJob(nullptr, true, true));
    EXPECT_FALSE(CanRunSelectedJob(nullptr, true));
    EXPECT_FALSE(CanDownloadJob(nullptr, true, true));
    EXPECT_FALSE(CanToggleJobMode(nullptr, true));
    controller.transmittedTitle.clear();
    EXPECT_TRUE(CanToggleJobMode(&controller, true));
    EXPECT_FALSE(CanToggleJobMode(&controller, false));
    // Job mode toggles only when accepted and while no title is being transmitted.
    controller.transmittedTitle = "JOB1.NC";
    EXPECT_FALSE(CanToggleJobMode(&controller, true)) << "not while a job is sent";
}

TEST_F(PJobActionsTest, RunJobInPreloadedModeSendsOnlyTheRunOfTheSelectedJob)
{
    controller.flags[{37, 0}] = true;
    controller.preloaded = true;
    window.activeTitle = "PART.NC";
    actions.RunJob();
    // With the (37, 0) flag and a pre-loaded job, RunJob skips the confirmation and ends with a
    // single post after the query and request.
    EXPECT_EQ(controller.log, (Strings{"query (28, 17)", "request 0x22 {5}", "post 0x25 {2}"}));
    EXPECT_TRUE(window.confirmations.empty());
}

TEST_F(PJobActionsTest, RunJobWithNoJobHeldStartsTheActiveJob)
{
    window.activeTitle = "PART.NC";
    actions.RunJob();
    // With no job held, the active job starts straight after the query and request, with no
    // confirmation.
    EXPECT_EQ(controller.log, (Strings{"query (28, 17)", "request 0x22 {5}", "start active"}));
}

TEST_F(PJobActionsTest, RunJobWithTheSameJobTransmittedOffersOnlyItsRestart)
{
    controller.flags[{28, 1}] = false;
    // The controller holds the job whose title is the active one and (28, 1) is false, so only the
    // current job is offered, with choice 0.
    controller.holds = true;
    controller.transmittedTitle = "PART.NC";
    window.activeTitle = "PART.NC";
    actions.RunJob();
    ASSERT_EQ(window.confirmations.size(), 1u);
    const ConfirmRunJobFields& shown = window.confirmations[0];
    EXPECT_EQ(shown.newJobName, "PART.NC");
    EXPECT_EQ(shown.currentJobName, "PART.NC");
    EXPECT_FALSE(shown.enableNew) << "\"Run this job:\" disabled";
    EXPECT_TRUE(shown.enableCurrent);
    EXPECT_EQ(shown.choice, 0);
    // Confirming aborts the held job and starts it again, with no detach.
    EXPECT_EQ(controller.log, (Strings{"query (28, 17)", "request 0x22 {5}", "abort", "start again"}));
}

TEST_F(PJobActionsTest, RunJobWhileTheControllerHoldsAJobOfSomebodyElseAsksItsName)
{
    controller.holds = true;
    controller.heldJobName = "OTHER.NC";
    window.activeTitle = "PART.NC";
    actions.RunJob();
    ASSERT_EQ(window.confirmations.size(), 1u);
    const ConfirmRunJobFields& shown = window.confirmations[0];
    EXPECT_EQ(shown.currentJobName, "OTHER.NC");
    EXPECT_FALSE(shown.enableCurrent);
    EXPECT_TRUE(shown.enableNew);
    EXPECT_EQ(shown.choice, 1);
    // A job from elsewhere is named through an extra request before the form. Choosing the new job
    // then aborts, detaches and starts the active one.
    EXPECT_EQ(controller.log, (Strings{"query (28, 17)", "request 0x22 {5}", "request 0x02 {20}", "abort", "detach",
                                       "start active"}));

    controller.log.clear();
    window.confirm = false;
    actions.RunJob();
    // Cancel on the form stops right after the naming request.
    EXPECT_EQ(controller.log, (Strings{"query (28, 17)", "request 0x22 {5}", "request 0x02 {20}"})) << "Cancel";
}

TEST_F(PJobActionsTest, RunSelectedJobWithNoJobHeldPromptsAtOnceAndACancelSendsNothing)
{
    // Here the prompt returns false, so nothing is started after the request.
    actions.RunSelectedJob();
    EXPECT_EQ(window.prompts, 1);
    EXPECT_TRUE(window.confirmations.empty());
    EXPECT_EQ(controller.log, (Strings{"query (28, 17)", "request 0x22 {5}"}));

    window.promptOpens = true;
    controller.log.clear();
    actions.RunSelectedJob();
    EXPECT_EQ(controller.log, (Strings{"query (28, 17)", "request 0x22 {5}", "start prompted"}));
}

TEST_F(PJobActionsTest, RunSelectedJobOverAHeldJobAsksInItsOwnFormThenPrompts)
{
    controller.holds = true;
    controller.heldJobName = "OTHER.NC";
    window.promptOpens = true;
    actions.RunSelectedJob();
    ASSERT_EQ(window.confirmations.size(), 1u);
    // The same confirmation, marked for the selected-job form, comes before the prompt.
    EXPECT_TRUE(window.confirmations[0].selectedJobForm);
    EXPECT_TRUE(window.confirmations[0].enableNew);
    EXPECT_FALSE(window.confirmations[0].enableCurrent);
    EXPECT_EQ(window.confirmations[0].choice, 1);
    EXPECT_EQ(controller.log, (Strings{"query (28, 17)", "request 0x22 {5}", "request 0x02 {20}", "abort", "detach",
                                       "start prompted"}));
}

TEST_F(PJobActionsTest, PreloadingToggleAndCancels)
{
    window.activeTitle = "PART.NC";
    actions.DownloadJob();
    // ToggleJobMode queries (37, 0) and posts the opposite: {6, 1} while the flag is unset and {6,
    // 0} once it is set.
    actions.ToggleJobMode();
    controller.flags[{37, 0}] = true;
    actions.ToggleJobMode();
    actions.CancelTransmission();  // nothing transmitted
    EXPECT_EQ(controller.log, (Strings{"query (29, 3)", "download active", "query (37, 0)", "post 0x25 {6, 1}",
                                       "query (37, 0)", "post 0x25 {6, 0}"}));

    controller.log.clear();
    controller.transmittedTitle = "PART.NC";
    controller.downloading = true;
    // While a job is downloading, the cancel posts {10} and detaches. With a job transmitted but
    // not downloading, it posts {1} and stops the query.
    actions.CancelTransmission();
    controller.downloading = false;
    actions.CancelTransmission();
    EXPECT_EQ(controller.log, (Strings{"post 0x21 {10}", "detach", "post 0x21 {1}", "stop query"}));
}

TEST_F(PJobActionsTest, AFailedRequestIsReportedByTheActionsNameAndNothingMoreIsSent)
{
    window.activeTitle = "PART.NC";
    controller.failure = 5;
    // Each failure text starts with the action's name. After the failing request, neither action
    // queries further, confirms or prompts.
    actions.RunJob();
    controller.failure = 2;
    actions.RunSelectedJob();
    EXPECT_EQ(window.failures, (Strings{"Run Job: the Kelvane did not answer.",
                                        "Run Selected Job: the link to the Kelvane was lost."}));
    EXPECT_EQ(controller.log, (Strings{"query (28, 17)", "request 0x22 {5}", "query (28, 17)", "request 0x22 {5}"}));
    EXPECT_EQ(window.prompts, 0);
}

}  // namespace
}  // namespace ZEL
