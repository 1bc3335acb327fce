// Panel controls' presses and command-UI questions through the running console's main window: its own
// handlers first, then the panel manager's, nothing else; a handler that throws is logged and the console
// goes on; the job actions are taken by the main window and go no further.

#include "ShellTestFixture.h"

#include "CMainFrame.h"
#include "ControlFactory.h"
#include "DynamicTypeCatalogue.h"
#include "ControlNotifyEvent.h"
#include "ControlUpdateUIEvent.h"

#include "FakePanelHost.h"

#include <stdexcept>

namespace ZEL {
namespace {

constexpr int kRunJob = 507;       // the main window's
constexpr int kOpenPanel = 524;    // the panel manager's
constexpr int kJobModeSelect = 525;
constexpr int kStop = 501;         // nobody's
constexpr int kAbort = 516;        // a handler that throws

class RoutingPanelManager final : public IPanelManager {
public:
    bool RouteEvent(wxEvent& event) override
    {
        if (event.GetEventType() == EVT_CONTROL_NOTIFY)
            seen.push_back(event.GetId());
        if (event.GetEventType() == EVT_CONTROL_NOTIFY && event.GetId() == kOpenPanel) {
            notified.push_back(event.GetId());
            return true;
        }
        if (event.GetEventType() == EVT_CONTROL_UPDATE_UI && event.GetId() == kJobModeSelect) {
            static_cast<ControlUpdateUIEvent&>(event).Enable(false);
            return true;
        }
        return false;
    }
    bool IsDesignMode() const override { return false; }
    void LogOnLastUser() override {}
    bool CanLogOffUser(bool) override { return true; }
    void LogOffUser() override {}
    bool OnDialogCommand(NController&, NCCPMessage&) override { return false; }
    void RefreshAllPanels() override {}

    std::vector<int> notified;
    std::vector<int> seen;  // every notification that reached the manager
};

// The running console with the routing panel manager.
class RoutingFixture : public ShellTestFixture {
protected:
    void SetUp() override
    {
        ShellTestFixture::SetUp();
        ASSERT_TRUE(StartApp({"-silent"}));
        auto manager = std::make_unique<RoutingPanelManager>();
        panels = manager.get();
        Frame().SetPanelManager(std::move(manager));
    }

    CMainFrame& Frame() { return *App().GetMainFrame(); }

    // The command-UI record of a button whose window has the id: a button of the type with that command id.
    std::optional<bool> AskUpdateUI(int windowId)
    {
        test::FakePanelHost host(targets);
        int dynamicType = 0;
        for (const NDynamicTypeInfo& type : DynamicTypeRecords()) {
            if (type.commandId == windowId)
                dynamicType = type.dynamicTypeId;
        }
        auto control = CreateNewControl(dynamicType, 16, {}, 0);
        control->CreateWindow({}, host);
        EXPECT_EQ(control->GetWindow()->GetControlId(), static_cast<unsigned>(windowId));
        return Frame().RouteUpdateUI(NControlCmdUI(*control));
    }
    bool Notify(int windowId)
    {
        NControlNotify notify(nullptr, 0);
        notify.idFrom = static_cast<unsigned>(windowId);
        return Frame().RouteNotify(notify);
    }

    platform::PostTargets targets;
    RoutingPanelManager* panels = nullptr;
};

// Handlers of the test's own on the main window.
class ControlRoutingTest : public RoutingFixture {
protected:
    void SetUp() override
    {
        RoutingFixture::SetUp();
        if (HasFatalFailure())
            return;
        Frame().Bind(EVT_CONTROL_NOTIFY, [this](ControlNotifyEvent& event) { frameNotified.push_back(event.GetId()); },
                     kRunJob);
        Frame().Bind(EVT_CONTROL_UPDATE_UI, [](ControlUpdateUIEvent& event) { event.Enable(true); }, kRunJob);
        Frame().Bind(EVT_CONTROL_NOTIFY, [](ControlNotifyEvent&) { throw std::runtime_error("job list gone"); },
                     kAbort);
        Frame().Bind(EVT_CONTROL_UPDATE_UI, [](ControlUpdateUIEvent&) { throw std::runtime_error("no job"); },
                     kAbort);
    }

    std::vector<int> frameNotified;
};

using JobActionRoutingTest = RoutingFixture;

TEST_F(ControlRoutingTest, TheMainWindowThenThePanelManagerAnswer)
{
    EXPECT_TRUE(Notify(kRunJob));
    EXPECT_TRUE(Notify(kOpenPanel));
    EXPECT_FALSE(Notify(kStop));
    EXPECT_EQ(frameNotified, std::vector<int>{kRunJob});
    EXPECT_EQ(panels->notified, std::vector<int>{kOpenPanel});

    EXPECT_EQ(AskUpdateUI(kRunJob), std::optional<bool>(true));
    EXPECT_EQ(AskUpdateUI(kJobModeSelect), std::optional<bool>(false));
    EXPECT_EQ(AskUpdateUI(kStop), std::nullopt);
}

TEST_F(ControlRoutingTest, AThrowingHandlerIsLoggedAndItsNotificationSendsNothing)
{
    testing::internal::CaptureStderr();
    EXPECT_TRUE(Notify(kAbort)) << "taken, so that the control sends nothing";
    EXPECT_EQ(AskUpdateUI(kAbort), std::nullopt);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("job list gone"), std::string::npos) << log;
    EXPECT_NE(log.find("no job"), std::string::npos) << log;
    EXPECT_TRUE(Notify(kRunJob)) << "the console goes on";
}

TEST_F(JobActionRoutingTest, TheMainWindowTakesTheJobActionsAndPassesNoneOn)
{
    // Taken, so that their buttons send no raw job command, and not passed on to the panel manager; without
    // a controller they do nothing.
    for (const int jobAction : {507, 511, 512, 514, 519, 520, 521, 522, 527})
        EXPECT_TRUE(Notify(jobAction)) << jobAction;
    EXPECT_TRUE(panels->seen.empty());

    // Their neighbours go on as before: the panel manager's Open Panel and Job Mode Select, and commands the
    // controls send.
    EXPECT_TRUE(Notify(kOpenPanel));
    for (const int command : {501, 506, 508, 510, 513, 518, 523, 525, 526, 528})
        EXPECT_FALSE(Notify(command)) << command;
    EXPECT_EQ(panels->seen, (std::vector<int>{kOpenPanel, 501, 506, 508, 510, 513, 518, 523, 525, 526, 528}));
}

}  // namespace
}  // namespace ZEL
