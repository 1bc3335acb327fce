/*
 * Tests CTrayIcon against fakes that record what the shell, the resources and the notification
 * window are asked. The first SetIcon with a nonzero icon adds it, a later one modifies it, and
 * icon 0 or the tray's destruction deletes it; each record's flags name what it carries, and the
 * message flag appears only once a notification window is set. A refused add leaves the icon not
 * shown, so the next SetIcon adds again. Notifications for this tray's own id raise the window,
 * and a right button up also opens the menu with that id.
 */
#include "CTrayIcon.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

// Its answer decides whether NotifyIcon succeeds, and every call is kept with a copy of its
// record, so tests can read the operation and flags of each step.
struct RecordingShell : ITrayShell {
    bool answer = true;
    std::vector<std::pair<TrayOperation, TrayIconRecord>> calls;
    bool NotifyIcon(TrayOperation operation, const TrayIconRecord& record) override
    {
        calls.emplace_back(operation, record);
        return answer;
    }
};

struct TableResources : ITrayResources {
    std::map<unsigned, std::string> strings;
    std::map<unsigned, TrayIconHandle> icons;
    // An id missing from the tables gives an empty string and a zero icon handle, the same as no
    // resource at all.
    std::string String(unsigned id) const override { return strings.count(id) ? strings.at(id) : std::string(); }
    TrayIconHandle Icon(unsigned id) const override { return icons.count(id) ? icons.at(id) : 0; }
};

struct RecordingWindow : ITrayNotificationWindow {
    std::vector<std::string> calls;
    void BringToForeground() override { calls.push_back("foreground"); }
    void TrackPopupMenu(unsigned menuId) override { calls.push_back("menu " + std::to_string(menuId)); }
};

// Used both as the tray's id and, as the last test shows, as the id of the menu the right button
// opens.
constexpr unsigned kId = 128;

class TrayIconTest : public ::testing::Test {
protected:
    RecordingShell shell;
    TableResources resources;
    RecordingWindow window;
};

TEST_F(TrayIconTest, AddThenModifyThenDeleteWithTheFlagsOfWhatIsSet)
{
    CTrayIcon tray(kId, shell, resources);
    // Setting icon 0 while nothing is shown asks the shell nothing and still reports success.
    EXPECT_TRUE(tray.SetIcon(0, std::nullopt));   // nothing shown, nothing asked
    EXPECT_TRUE(shell.calls.empty());

    tray.SetNotificationWnd(&window, 0x401);
    EXPECT_TRUE(tray.SetIcon(7, std::string("WorkHost - RQ1")));
    EXPECT_TRUE(tray.SetIcon(8, std::nullopt));
    EXPECT_TRUE(tray.SetIcon(0, std::nullopt));
    ASSERT_EQ(shell.calls.size(), 3u);
    EXPECT_EQ(shell.calls[0].first, TrayOperation::Add);
    // The window was set before this add, so the message flag joins the icon and tip flags.
    EXPECT_EQ(shell.calls[0].second.flags, kTrayIcon | kTrayTip | kTrayMessage);
    EXPECT_EQ(shell.calls[1].first, TrayOperation::Modify);
    EXPECT_EQ(shell.calls[1].second.icon, 8u);
    EXPECT_EQ(shell.calls[1].second.tip, "WorkHost - RQ1");
    EXPECT_EQ(shell.calls[2].first, TrayOperation::Delete);
    // The delete record drops kTrayIcon but keeps the tip and message flags.
    EXPECT_EQ(shell.calls[2].second.flags, kTrayTip | kTrayMessage);
    EXPECT_FALSE(tray.IsShown());
}

TEST_F(TrayIconTest, ARefusedAddIsTriedAgainAndALongTipIsCut)
{
    CTrayIcon tray(kId, shell, resources);
    shell.answer = false;
    // The 200-character tip is cut to its first 127 characters before it reaches the shell.
    EXPECT_FALSE(tray.SetIcon(7, std::string(200, 't')));
    EXPECT_FALSE(tray.IsShown());
    EXPECT_EQ(shell.calls.back().second.tip, std::string(127, 't'));
    // No notification window was set in this test, so the add carries no message flag.
    EXPECT_EQ(shell.calls.back().second.flags, kTrayIcon | kTrayTip);
    shell.answer = true;
    // Because the refused add left the icon not shown, this call is an add again rather than a
    // modify.
    EXPECT_TRUE(tray.SetIcon(7, std::nullopt));
    EXPECT_EQ(shell.calls.back().first, TrayOperation::Add);
}

TEST_F(TrayIconTest, ResourceIdsGiveIconAndTipAndDestructionRemovesTheIcon)
{
    resources.strings = {{kId, "WorkHost"}, {200, "WorkHost - Offline"}};
    resources.icons = {{200, 42}};
    {
        CTrayIcon tray(kId, shell, resources);
        // The constructor takes the initial tip from the string resource that has the tray's own
        // id.
        EXPECT_EQ(tray.Record().tip, "WorkHost");
        // The resource-id overload takes both the icon handle and the tip from entry 200 of the
        // tables.
        EXPECT_TRUE(tray.SetIcon(200u));
        EXPECT_EQ(shell.calls.back().second.icon, 42u);
        EXPECT_EQ(shell.calls.back().second.tip, "WorkHost - Offline");
    }
    // Leaving the scope destroys the tray, and its last shell call deletes the icon it showed.
    EXPECT_EQ(shell.calls.back().first, TrayOperation::Delete);
}

TEST_F(TrayIconTest, OnlyThisIconsButtonUpsRaiseTheWindowAndTheRightOneOpensTheMenu)
{
    CTrayIcon tray(kId, shell, resources);
    tray.SetNotificationWnd(&window, 0x401);
    // Each of these is ignored and returns 0: another icon's id, a double click, and any other
    // mouse event.
    EXPECT_EQ(tray.OnTrayNotification(kId + 1, TrayMouse::RightButtonUp), 0);
    EXPECT_EQ(tray.OnTrayNotification(kId, TrayMouse::LeftDoubleClick), 0);
    EXPECT_EQ(tray.OnTrayNotification(kId, TrayMouse::Other), 0);
    EXPECT_TRUE(window.calls.empty());
    EXPECT_EQ(tray.OnTrayNotification(kId, TrayMouse::LeftButtonUp), 1);
    EXPECT_EQ(tray.OnTrayNotification(kId, TrayMouse::RightButtonUp), 1);
    // Each button up brings the window forward first; only the right one then opens menu kId.
    EXPECT_EQ(window.calls, (std::vector<std::string>{"foreground", "foreground", "menu 128"}));
}

}  // namespace
