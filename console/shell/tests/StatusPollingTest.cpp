// Live values in the running console: the poll timer alone brings a controller's change to a subscribed
// window, with no dialog open, and notices keep arriving while the Edit Type dialog waits for the user.

#include "ShellTestFixture.h"

#include "CMainFrame.h"
#include "IPostedMessageHandler.h"
#include "NControllerDirectory.h"
#include "NRealKelvane.h"
#include "PEditTypeDlg.h"
#include "PStatusCache.h"
#include "MachineLoad.h"

#include <wx/timer.h>

#include <algorithm>

namespace ZEL {
namespace {

using namespace std::chrono_literals;

// A window subscribed to the actual position of axis 0: it notes each notice with the value it reads.
class PositionWindow final : public platform::IPostedMessageHandler {
public:
    // Registers with the poster first, because the subscription names the target that receives its
    // notices.
    PositionWindow(platform::WxMessagePoster& poster, PStatusCache& cache) : m_poster(poster), m_cache(cache)
    {
        m_target = m_poster.Register(*this);
        m_subscriber = m_cache.NewSubscriberId();
        // Item (1, 0) is the one that SetItem(1, 0, ...) changes on the simulator in the tests
        // below.
        m_cache.Subscribe(1, 0, m_subscriber, 20, true, m_target, 1);
    }
    ~PositionWindow() override
    {
        // The reverse of the constructor's order: the subscription goes before its target.
        m_cache.Unsubscribe(m_subscriber);
        m_poster.Unregister(m_target);
    }
    void OnPostedMessage(const platform::PostedMessage& message) override
    {
        // Only status-change notices with a valid value are recorded, so values holds only values
        // read from the cache.
        if (message.message == WM_STATUS_CHANGED && m_cache.IsValid(1, 0))
            values.push_back(m_cache.GetDouble(1, 0));
    }
    bool Saw(double value) const { return std::find(values.begin(), values.end(), value) != values.end(); }

    std::vector<double> values;

private:
    platform::WxMessagePoster& m_poster;
    PStatusCache& m_cache;
    platform::PostTargetId m_target{};
    int m_subscriber = 0;
};

class StatusPollingTest : public ShellTestFixture {
protected:
    void SetUp() override
    {
        ShellTestFixture::SetUp();
        // Set before the console starts, so its first poll already reads 1000.
        simulator.Messages(0).SetItem(1, 0, 1000);
        controller = StartAppConnected();
        ASSERT_NE(controller, nullptr) << "the console started and its controller connected";
        window = std::make_unique<PositionWindow>(App().GetPoster(), controller->GetStatusCache());
        // Waits for a first notice, so each test has values.back() to compare with.
        ASSERT_TRUE(PumpUntil([this] { return !window->values.empty(); }));
    }
    void TearDown() override
    {
        // The window goes before the fixture's TearDown, while the cache and poster it leaves
        // still exist.
        window.reset();
        ShellTestFixture::TearDown();
    }

    CMainFrame& Frame() { return *App().GetMainFrame(); }

    NRealKelvane* controller = nullptr;
    std::unique_ptr<PositionWindow> window;
};

TEST_F(StatusPollingTest, TheTimerAloneBringsAChangeToASubscribedWindow)
{
    const double before = window->values.back();
    simulator.Messages(0).SetItem(1, 0, 3000);
    ASSERT_TRUE(PumpUntil([&] { return window->values.back() != before; }));
    // The item went from 1000 to 3000, so the shown value must triple.
    EXPECT_DOUBLE_EQ(window->values.back(), before * 3);
}

TEST_F(StatusPollingTest, NoticesKeepArrivingWhileTheEditTypeDialogIsOpen)
{
    const double before = window->values.back();
    PEditTypeDlg dialog(&Frame(), 1, 1);
    bool changed = false;
    bool seenWhileOpen = false;
    const auto deadline = std::chrono::steady_clock::now() + platform::LoadScaled(20s);
    wxTimer watch;
    // The timer ticks inside the dialog's modal loop and does nothing until ShowModal has made the
    // dialog modal.
    watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (!dialog.IsModal())
            return;
        if (!changed) {
            // Changed once, from 1000 to 2000, so the value looked for is double the first.
            simulator.Messages(0).SetItem(1, 0, 2000);
            changed = true;
        }
        seenWhileOpen = window->Saw(before * 2);
        // The dialog ends as soon as the value shows, or at the deadline, so a missing notice
        // cannot hold the test.
        if (seenWhileOpen || std::chrono::steady_clock::now() > deadline)
            dialog.EndModal(wxID_CANCEL);
    });
    watch.Start(20);
    dialog.ShowModal();
    watch.Stop();
    EXPECT_TRUE(seenWhileOpen);
}

}  // namespace
}  // namespace ZEL
