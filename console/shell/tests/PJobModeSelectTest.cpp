// Job Mode Select against a temporary profile, a scripted controller and a recording panel host: the dialog
// opened on the controller's mode, the chosen mode's panel opened and the other's closed, names still
// "<Not Assigned>" left alone while the store is kept and the mode sent, and Cancel doing nothing.

#include "PJobModeSelect.h"
#include "PPathStore.h"

#include "ScriptedJobController.h"
#include "TempRegistryHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace ZEL {
namespace {

using Strings = std::vector<std::string>;

// Stands in for the mode dialog and the panel windows: ChooseJobMode records the mode the dialog
// was shown on, then cancels by returning false when answer is unset, or else overwrites preloaded
// with answer; open panels are a list of paths, and each open and close is appended to log in call
// order.
class RecordingModeHost final : public IJobModeHost {
public:
    bool ChooseJobMode(bool& preloaded) override
    {
        openedOn.push_back(preloaded);
        if (!answer)
            return false;
        preloaded = *answer;
        return true;
    }
    bool IsPanelOpen(const std::string& path) override
    {
        return std::find(open.begin(), open.end(), path) != open.end();
    }
    void ClosePanel(const std::string& path) override
    {
        log.push_back("close " + path);
        open.erase(std::find(open.begin(), open.end(), path));
    }
    void OpenPanel(const std::string& path) override
    {
        log.push_back("open " + path);
        open.push_back(path);
    }

    // Unset means Cancel; true picks the Preloaded Job panel, false the Viewed Job one.
    std::optional<bool> answer;
    std::vector<bool> openedOn;
    Strings open;
    Strings log;
};

class PJobModeSelectTest : public testing::Test {
protected:
    TempRegistryHome home;
    test::ScriptedJobController controller;
    RecordingModeHost host;
};

TEST_F(PJobModeSelectTest, TheChosenModesPanelOpensTheOtherClosesAndTheModeIsSent)
{
    PPathStore::ReplaceLists("Bob", PPathStore::kPanelPaths, {"Preloaded Job", "Viewed Job"},
                             {"/p/preloaded.pdk", "/p/viewed.pdk"});
    // The Viewed Job panel starts open beside an unrelated panel, which must stay open.
    host.open = {"/p/viewed.pdk", "/p/other.pdk"};
    host.answer = true;
    SelectJobMode("Bob", &controller, host);
    EXPECT_EQ(host.openedOn, std::vector<bool>{false}) << "opens on the controller's mode";
    // The other mode's panel is closed before the chosen one is opened.
    EXPECT_EQ(host.log, (Strings{"close /p/viewed.pdk", "open /p/preloaded.pdk"}));
    EXPECT_EQ(controller.log, Strings{"post 0x25 {6, 1}"});

    host.log.clear();
    controller.log.clear();
    // With this flag set the controller reports Preloaded, so the next dialog opens on true; the
    // Preloaded panel is still open from the first call.
    controller.flags[{37, 0}] = true;
    SelectJobMode("Bob", &controller, host);
    EXPECT_EQ(host.openedOn.back(), true);
    EXPECT_TRUE(host.log.empty()) << "the panel is open already, the other one closed";
    // The mode is posted even when no panel changes.
    EXPECT_EQ(controller.log, Strings{"post 0x25 {6, 1}"});
}

TEST_F(PJobModeSelectTest, NamesNotAssignedAreLeftAloneAndTheModeIsStillSent)
{
    PPathStore::ReplaceLists("Bob", PPathStore::kPanelPaths, {"Preloaded Job", "Viewed Job"},
                             {"<Not Assigned>", "<Not Assigned>"});
    // Choosing Viewed with both paths unassigned leaves no panel to open or close, so only the
    // mode goes out: {6, 0} for Viewed, against {6, 1} for Preloaded.
    host.answer = false;
    SelectJobMode("Bob", &controller, host);
    EXPECT_TRUE(host.log.empty());
    EXPECT_EQ(controller.log, Strings{"post 0x25 {6, 0}"});
    Strings names;
    Strings paths;
    PPathStore::CopyListsOut("Bob", PPathStore::kPanelPaths, names, paths);
    EXPECT_EQ(names, (Strings{"Preloaded Job", "Viewed Job"}));
    EXPECT_EQ(paths, (Strings{"<Not Assigned>", "<Not Assigned>"}));
}

TEST_F(PJobModeSelectTest, CancelDoesNothingAndWithoutAControllerTheDialogOpensOnPreloaded)
{
    PPathStore::ReplaceLists("Bob", PPathStore::kPanelPaths, {"Preloaded Job", "Viewed Job"},
                             {"/p/preloaded.pdk", "/p/viewed.pdk"});
    // answer is unset here, so the dialog cancels.
    SelectJobMode("Bob", &controller, host);
    EXPECT_TRUE(host.log.empty());
    EXPECT_TRUE(controller.log.empty());

    host.answer = false;
    // Without a controller the dialog opens on Preloaded; choosing Viewed then opens its panel and
    // closes nothing, because the Preloaded panel is not open.
    SelectJobMode("Bob", nullptr, host);
    EXPECT_EQ(host.openedOn.back(), true);
    EXPECT_EQ(host.log, Strings{"open /p/viewed.pdk"});
}

}  // namespace
}  // namespace ZEL
