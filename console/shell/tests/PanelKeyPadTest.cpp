// The numeric keypad over a panel in the running console, on a simulated controller: it belongs to the
// panel's frame and hands the entry back on OK; a meter on the panel keeps following the controller while it
// is up; and a panel closed while the pad is up waits until the press that opened the pad has returned.

#include "FakeUserDialogs.h"
#include "ShellTestFixture.h"

#include "CMainFrame.h"
#include "IControlWindowFactory.h"
#include "IPanelHost.h"
#include "NControllerDirectory.h"
#include "NDisplayUnit.h"
#include "NDynamicControl.h"
#include "NKeyPadDlg.h"
#include "NPanelDoc.h"
#include "NPanelDocTemplate.h"
#include "NPanelFrame.h"
#include "NPanelManager.h"
#include "NRealKelvane.h"
#include "ScriptedPrompt.h"

#include "FakePanelHost.h"
#include "RecordingControl.h"

#include <wx/timer.h>
#include <wx/weakref.h>

#include <filesystem>
#include <fstream>

namespace ZEL {
namespace {

using namespace std::chrono_literals;

// A needle meter of the actual position of axis 0 and a numeric entry of the feed override.
const char* const kPanel = "[Panel]\r\nType = User\r\n\r\n[Content]\r\nControls = 2\r\n\r\n"
                           "[Control 1]\r\nIndex = 0\r\nDynamicType = 1\r\nImp = 4\r\n"
                           "Position = RECT(20,20,220,180)\r\nType = 108\r\n\r\n"
                           "[Control 2]\r\nIndex = 0\r\nDynamicType = 5\r\nImp = 8\r\n"
                           "Position = RECT(240,20,400,60)\r\nType = 108\r\n";

// What the entry's presses gave, kept by the test: a panel closed during a press deletes the entry with it.
struct PressRecord {
    std::vector<std::optional<std::string>> answers;
    bool frameThereAfterPad = false;
};

// A numeric entry as the kinds open the pad: a press runs it and notes what came back, and whether the
// panel's frame was still there when it did (the control itself would be gone otherwise).
class PadEntry final : public NDynamicControl {
public:
    explicit PadEntry(PressRecord& record) : NDynamicControl(8), m_record(record)
    {
        SetDynamicTypeId(5);
        LookUpType();
    }
    std::unique_ptr<NDynamicControl> Clone() const override { return nullptr; }
    void MoveWindow(const NRect& rect) override { m_window->Move(rect); }
    bool EditProperties(NControlProperties&, const std::function<bool()>&) override { return false; }
    void Resubscribe() override {}
    IControlWindow* GetWindow() const override { return m_window.get(); }

    bool OnPress() override
    {
        m_record.answers.push_back(GetPanel()->RunKeyPad("100.0", "0.0 to 150.0"));
        m_record.frameThereAfterPad = frame && !frame->IsBeingDeleted();
        return false;
    }

    wxWeakRef<wxWindow> frame;

protected:
    void CreateKindWindow(const NRect& rect) override
    {
        m_window = GetPanel()->GetControlWindowFactory().CreateNumberWindow(*this, rect, m_font);
    }

private:
    PressRecord& m_record;
    FontSettings m_font;
    std::unique_ptr<INumberWindow> m_window;
};

class PanelKeyPadTest : public ShellTestFixture {
protected:
    void SetUp() override
    {
        ShellTestFixture::SetUp();
        simulator.Messages(0).SetItem(1, 0, 1000);
        ASSERT_NE(StartAppConnected(), nullptr) << "the console started and its controller connected";
        auto owned = std::make_unique<NPanelManager>(
            NPanelManager::Services{*App().GetMainFrame(), prompt, App().GetPanelViewFactory(), userDialogs});
        manager = owned.get();
        App().GetMainFrame()->SetPanelManager(std::move(owned));
        OpenPanel();
    }

    void OpenPanel()
    {
        const std::filesystem::path path = std::filesystem::path(std::getenv("CNCSUITE_HOME")) / "keypad.pdk";
        std::ofstream(path, std::ios::binary) << kPanel;
        const std::string file = path.string();
        NPanelDoc* doc = manager->GetTemplate().OpenPanel(&file, false, nullptr, true);
        ASSERT_NE(doc, nullptr);
        frame = manager->GetTemplate().FrameOf(*doc);
        ASSERT_NE(frame, nullptr);
        ASSERT_NE(meter, nullptr);
        ASSERT_NE(entry, nullptr);
        entry->frame = frame.get();
        ASSERT_TRUE(PumpUntil([&] { return frame->IsShownOnScreen() && meter->liveValue != 0; }));
    }

    // The pad that is up, if any.
    static NKeyPadDlg* OpenPad()
    {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* pad = dynamic_cast<NKeyPadDlg*>(window); pad && pad->IsModal())
                return pad;
        return nullptr;
    }

    // Presses the entry as its window does (from an event handler); `act` runs every 10 ms while the pad is
    // up, until it returns true. Pumps until the press has returned.
    void PressEntry(std::function<bool(NKeyPadDlg&)> act)
    {
        const std::size_t before = presses.answers.size();
        wxTimer timer;
        bool acting = true;
        timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            if (NKeyPadDlg* pad = OpenPad(); pad && acting)
                acting = !act(*pad);
        });
        timer.Start(10);
        frame->GetViewWindow()->CallAfter([this] { entry->OnPress(); });
        EXPECT_TRUE(PumpUntil([&] { return presses.answers.size() > before; }));
        timer.Stop();
        if (NKeyPadDlg* pad = OpenPad())
            pad->EndModal(wxID_CANCEL);  // a failing test must not hang
    }

    static void Press(NKeyPadDlg& pad, int buttonId)
    {
        wxCommandEvent event(wxEVT_BUTTON, buttonId);
        event.SetEventObject(pad.FindWindow(buttonId));
        pad.FindWindow(buttonId)->ProcessWindowEvent(event);
    }

    platform::ScriptedPrompt prompt;
    test::FakeUserDialogs userDialogs;
    NPanelManager* manager = nullptr;
    wxWeakRef<NPanelFrame> frame;
    test::RecordingControl* meter = nullptr;
    PadEntry* entry = nullptr;
    PressRecord presses;
    test::ScopedControlKind meterKind{4, [this](int, const NRect&) {
                                          auto made = std::make_unique<test::RecordingControl>(
                                              test::WindowKind::kNeedleMeter, 1);
                                          made->subscribes = true;
                                          meter = made.get();
                                          return made;
                                      }};
    test::ScopedControlKind entryKind{8, [this](int, const NRect&) {
                                          auto made = std::make_unique<PadEntry>(presses);
                                          entry = made.get();
                                          return made;
                                      }};
};

TEST_F(PanelKeyPadTest, ThePadBelongsToThePanelFrameAndGivesTheEntryOnOk)
{
    wxWindow* owner = nullptr;
    wxString title;
    std::string opened;
    PressEntry([&](NKeyPadDlg& pad) {
        owner = pad.GetParent();
        title = pad.GetTitle();
        opened = pad.GetDisplay()->GetValue().utf8_string();
        for (int id : {kKeyPadFirstDigitButtonId, kKeyPadFirstDigitButtonId + 1, kKeyPadPointButtonId,
                       kKeyPadFirstDigitButtonId + 4, kKeyPadOkButtonId})
            Press(pad, id);
        return true;
    });
    EXPECT_EQ(owner, frame.get());
    EXPECT_EQ(title, "Enter A Number (0.0 to 150.0)");
    EXPECT_EQ(opened, "100.0") << "the pad opens at the entry's value";
    ASSERT_EQ(presses.answers.size(), 1u);
    EXPECT_EQ(presses.answers[0], "12.5");

    PressEntry([&](NKeyPadDlg& pad) {
        Press(pad, kKeyPadFirstDigitButtonId);
        Press(pad, kKeyPadCancelButtonId);
        return true;
    });
    ASSERT_EQ(presses.answers.size(), 2u);
    EXPECT_EQ(presses.answers[1], std::nullopt);
    EXPECT_TRUE(frame);
}

// The poll runs in the pad's loop: the meter follows the controller's change while the pad waits.
TEST_F(PanelKeyPadTest, AMeterBehindThePadKeepsFollowingTheController)
{
    const double before = meter->liveValue;
    bool changed = false;
    bool followedWhileOpen = false;
    int shownTicks = 0;
    PressEntry([&](NKeyPadDlg& pad) {
        if (!changed) {
            simulator.Messages(0).SetItem(1, 0, 3000);
            changed = true;
        }
        followedWhileOpen = followedWhileOpen || meter->liveValue != before;
        if (!followedWhileOpen || ++shownTicks < 30)
            return false;
        // The keys go to the pad's buttons, never to its display.
        EXPECT_NE(wxWindow::FindFocus(), pad.GetDisplay());
        // Painted, for a person to look at.
        EXPECT_FALSE(SaveScreenshot(pad, "PanelDeck-numeric-keypad.png").empty());
        pad.EndModal(wxID_CANCEL);
        return true;
    });
    EXPECT_TRUE(followedWhileOpen);
    EXPECT_EQ(presses.answers.back(), std::nullopt);
}

// Closing the panel while its pad is up ends the pad as Cancel; the frame, and so the control whose press
// waits for the pad, stays until that press has returned, and then closes; the entry gets nothing to send.
TEST_F(PanelKeyPadTest, APanelClosedWhileItsPadIsUpClosesAfterThePressHasReturned)
{
    for (const bool force : {false, true}) {
        SCOPED_TRACE(force ? "forced close" : "close");
        if (!frame) {
            OpenPanel();
            if (HasFatalFailure())
                return;
        }
        PressEntry([&](NKeyPadDlg& pad) {
            Press(pad, kKeyPadFirstDigitButtonId + 6);
            frame->Close(force);
            return true;
        });
        ASSERT_FALSE(presses.answers.empty());
        EXPECT_EQ(presses.answers.back(), std::nullopt);
        EXPECT_TRUE(presses.frameThereAfterPad);
        EXPECT_TRUE(PumpUntil([&] { return !frame && manager->GetTemplate().GetFrames().empty(); }));
        EXPECT_EQ(OpenPad(), nullptr);
    }
}

}  // namespace
}  // namespace ZEL
