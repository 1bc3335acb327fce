// The pre-loaded jobs of a controller as the Select and Delete dialogs use them: the list up to its empty
// name (or the reply's end), the selected job found in any letter case, selects and deletes posted in list
// order without empty names, and Delete All only after Yes.

#include "PPreloadedJobs.h"

#include "ScriptedJobController.h"
#include "ScriptedPrompt.h"

#include <gtest/gtest.h>

namespace ZEL {
namespace {

using Strings = std::vector<std::string>;

class PPreloadedJobsTest : public testing::Test {
protected:
    test::ScriptedJobController controller;
    PPreloadedJobs jobs{controller};
};

TEST_F(PPreloadedJobsTest, TheListEndsAtItsEmptyNameAndTheSelectedJobIsFoundInAnyCase)
{
    controller.preloadedJobs = {"BRACKET.NC", "Flange.nc", "PLATE.NC"};
    controller.selectedJob = "FLANGE.NC";
    const Strings names = jobs.ListJobs();
    EXPECT_EQ(names, (Strings{"BRACKET.NC", "Flange.nc", "PLATE.NC"}));
    EXPECT_EQ(jobs.FindSelectedJob(names), std::optional<std::size_t>(1));
    controller.selectedJob = "GONE.NC";
    EXPECT_EQ(jobs.FindSelectedJob(names), std::nullopt);
    controller.selectedJob = "";
    EXPECT_EQ(jobs.FindSelectedJob(names), std::nullopt);

    controller.endListWithEmptyName = false;
    EXPECT_EQ(jobs.ListJobs(), names) << "a reply without its end marker ends at its last name";
    controller.preloadedJobs.clear();
    EXPECT_TRUE(jobs.ListJobs().empty());
    EXPECT_EQ(controller.log, (Strings{"request 0x25 {4}", "request 0x25 {5}", "request 0x25 {5}", "request 0x25 {5}",
                                       "request 0x25 {4}", "request 0x25 {4}"}));
}

TEST_F(PPreloadedJobsTest, SelectsAndDeletesArePostedInListOrder)
{
    jobs.SelectJob("PLATE.NC");
    jobs.SelectJob("");
    jobs.DeleteJobs({"A.NC", "", "B.NC", "C.NC"});
    EXPECT_EQ(controller.log, (Strings{"post 0x25 {0, \"PLATE.NC\"}", "post 0x25 {1, \"A.NC\"}",
                                       "post 0x25 {1, \"B.NC\"}", "post 0x25 {1, \"C.NC\"}"}));
}

TEST_F(PPreloadedJobsTest, DeleteAllAsksFirst)
{
    platform::ScriptedPrompt prompt{platform::IDNO, platform::IDYES};
    EXPECT_FALSE(jobs.DeleteAllJobs(prompt));
    EXPECT_TRUE(controller.log.empty());
    EXPECT_TRUE(jobs.DeleteAllJobs(prompt));
    EXPECT_EQ(controller.log, Strings{"post 0x25 {1, \"\"}"});
    ASSERT_EQ(prompt.Shown().size(), 2u);
    EXPECT_EQ(prompt.Shown()[0].text, "Are you sure ?");
    EXPECT_EQ(prompt.Shown()[0].style, platform::MB_YESNO | platform::MB_ICONQUESTION);
}

TEST_F(PPreloadedJobsTest, AControllerThatDoesNotAnswerThrowsToTheDialog)
{
    controller.failure = 5;
    EXPECT_THROW(jobs.ListJobs(), NTransactionException);
    EXPECT_THROW(jobs.FindSelectedJob({"A.NC"}), NTransactionException);
}

}  // namespace
}  // namespace ZEL
