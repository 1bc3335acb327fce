// The nested loop of a blocking call: while it waits, posts from other threads, timers and queued calls
// are handled, and it returns as soon as something was delivered or its time is up.

#include "WxTestFixture.h"

#include "WxMessagePoster.h"
#include "WxMessagePump.h"

#include <wx/app.h>
#include <wx/timer.h>

#include <atomic>
#include <thread>

namespace platform {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

class Counter final : public IPostedMessageHandler {
public:
    void OnPostedMessage(const PostedMessage&) override { ++count; }
    int count = 0;
};

class WxMessagePumpTest : public WxTestFixture {
protected:
    WxMessagePump pump;
};

// As a wait for a key calls it: in short slices until what it waits for has come.
TEST_F(WxMessagePumpTest, APostFromAnotherThreadIsDeliveredDuringTheWait)
{
    WxMessagePoster poster;
    Counter counter;
    const PostTargetId target = poster.Register(counter);
    std::thread comms([&] { poster.Post(target, 0x8000, 0, 0); });

    const auto start = Clock::now();
    while (counter.count == 0 && Clock::now() - start < 20s)
        pump.PumpFor(50ms);
    comms.join();
    EXPECT_EQ(counter.count, 1);
    poster.Unregister(target);
}

TEST_F(WxMessagePumpTest, TimersRunDuringTheWait)
{
    wxTimer timer;
    bool fired = false;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { fired = true; });
    timer.StartOnce(50);
    const auto start = Clock::now();
    while (!fired && Clock::now() - start < 20s)
        pump.PumpFor(100ms);
    EXPECT_TRUE(fired);
}

TEST_F(WxMessagePumpTest, QueuedCallsRunBeforeTheMainLoopIsActive)
{
    loop.reset();  // as at start-up: no loop runs yet
    bool called = false;
    wxTheApp->CallAfter([&] { called = true; });
    const auto start = Clock::now();
    while (!called && Clock::now() - start < 20s)
        pump.PumpFor(100ms);
    EXPECT_TRUE(called);
}

}  // namespace
}  // namespace platform
