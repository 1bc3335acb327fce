// The status line's news of the controllers: each controller's job news keeps its place whatever the links say.

#include "PStatusLine.h"

#include <gtest/gtest.h>

namespace ZEL {
namespace {

constexpr std::intptr_t kFirst = 11;
constexpr std::intptr_t kSecond = 12;

TEST(PStatusLineTest, AJobsNewsOutlastsTheLinksNewsOfItsOwnAndOfAnotherController)
{
    PStatusLine line;
    EXPECT_EQ(line.Text(), "Ready");

    // The loss's own line comes after the cut-off line and sits beside it while the controller is waited for.
    line.SetJobNews(kFirst, PStatusLine::CutOffText("big.plt", "Kelvane00"));
    line.SetLinkNews(kFirst, "Kelvane00 disconnected: waiting for it to answer again on Com 1", true);
    EXPECT_EQ(line.Text(), "Job big.plt cut off: the link to Kelvane00 was lost   |   "
                           "Kelvane00 disconnected: waiting for it to answer again on Com 1");
    line.SetLinkNews(kFirst, "Kelvane00 connected again on Com 1", false);
    EXPECT_EQ(line.Text(), "Job big.plt cut off: the link to Kelvane00 was lost");

    // A second controller's link news does not overwrite the first one's finished job.
    line.SetJobNews(kFirst, PStatusLine::FinishedText("small.ngm"));
    line.SetLinkNews(kSecond, "Kelvane01 disconnected: waiting for it to answer again on Com 2", true);
    EXPECT_EQ(line.Text(), "Job small.ngm finished   |   Kelvane01 disconnected: waiting for it to answer again on Com 2");
    line.SetLinkNews(kSecond, "Kelvane01 connected again on Com 2", false);
    EXPECT_EQ(line.Text(), "Job small.ngm finished   |   Kelvane01 connected again on Com 2");

    EXPECT_EQ(line.ControllersWithJobNews(), std::vector<std::intptr_t>{kFirst});
    line.ClearJobNews(kFirst);
    EXPECT_FALSE(line.HasJobNews(kFirst));
    EXPECT_EQ(line.Text(), "Kelvane00 connected again on Com 1   |   Kelvane01 connected again on Com 2");
}

// A controller first heard of as lost does not push another's job news off a narrow status bar: every job's news
// comes before any link's, and the tip holds the whole, one news a line.
TEST(PStatusLineTest, JobNewsComesBeforeAnotherControllersLinkNewsAndTheTipHoldsTheWhole)
{
    PStatusLine line;
    EXPECT_EQ(line.ToolTip(), "");
    const std::string waiting = "Mill2 disconnected: waiting for it to answer again on Com 2";
    line.SetLinkNews(kFirst, waiting, true);
    line.SetLinkNews(kSecond, "Mill1 connected again on Com 1", false);
    line.SetJobNews(kSecond, PStatusLine::FinishedText("plate.ngm"));
    EXPECT_EQ(line.Text(), "Job plate.ngm finished   |   " + waiting);
    EXPECT_EQ(line.ToolTip(), "Job plate.ngm finished\n" + waiting);

    line.SetJobNews(kFirst, PStatusLine::CutOffText("big.plt", "Mill2"));
    EXPECT_EQ(line.Text(), "Job big.plt cut off: the link to Mill2 was lost   |   Job plate.ngm finished   |   " + waiting);
    EXPECT_EQ(line.ToolTip(), "Job big.plt cut off: the link to Mill2 was lost\nJob plate.ngm finished\n" + waiting);
}

}  // namespace
}  // namespace ZEL
