// A control window's subscriptions on a real status cache of a scripted controller: the cache posts to the
// window's target with the subscription's mode, reads take the value, and a detached subscription is told
// nothing more.

#include "IControllerFinder.h"
#include "NController.h"
#include "NObserver.h"
#include "PStatusCache.h"

#include "FifoPoster.h"
#include "PCCPManualClock.h"
#include "PostTargets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <deque>
#include <map>
#include <memory>

namespace ZEL {
namespace {

using namespace std::chrono_literals;

// Answers each request with the next scripted value of its item (whole numbers only).
class ScriptedController final : public NController {
public:
    // Registers under the name "Kelvane01", which one test passes to Attach and OneController
    // matches.
    ScriptedController(platform::IMessagePoster& poster, platform::IClock& clock)
        : NController("Kelvane01", poster, clock)
    {
    }
    void RequestItem(int, int, bool) override {}
    // Pops the next scripted number for (itemType, index); an empty or never-scripted queue
    // reports no value, so each PollWithValue supplies exactly one reading. Only the first
    // min(size, 8) bytes of the 64-bit number are copied into value, so a narrower target receives
    // part of it.
    bool ReadItem(int itemType, int index, bool& valid, void* value, std::size_t size) override
    {
        auto& queue = replies[{itemType, index}];
        if (queue.empty())
            return false;
        const std::int64_t number = queue.front();
        queue.pop_front();
        valid = true;
        std::memcpy(value, &number, std::min(size, sizeof number));
        return true;
    }
    void ReleaseItem(int, int) override {}

    // Scripted readings per (item type, index), consumed front to back by ReadItem.
    std::map<std::pair<int, int>, std::deque<std::int64_t>> replies;
};

class OneController final : public IControllerFinder {
public:
    NController* Find(const std::string& name) const override
    {
        // An empty name stands for the one controller and any other name must match it exactly;
        // with no controller set every lookup gives null, which the vanished-controller test
        // relies on.
        return controller && (name.empty() || name == controller->GetName()) ? controller : nullptr;
    }
    std::string GetDefaultControllerName() const override { return controller ? controller->GetName() : ""; }
    NController* controller = nullptr;
};

class NObserverTest : public ::testing::Test {
protected:
    // poster and controller are built from targets and clock in the initializer list, which works
    // only because those members are declared earlier; reordering the members below would hand
    // them unconstructed objects.
    NObserverTest() : poster(targets), controller(std::make_unique<ScriptedController>(poster, clock))
    {
        finder.controller = controller.get();
    }

    // One poll with a new value of item 9, index 4 (a digital input) arriving.
    void PollWithValue(std::int64_t value)
    {
        // Item 9, index 4 is the pair every test attaches to.
        controller->replies[{9, 4}].push_back(value);
        controller->GetStatusCache().Poll();
        // The clock moves on after each poll so successive polls happen at distinct times.
        clock.Advance(100ms);
    }

    std::vector<std::uintptr_t> ModesPostedTo(platform::PostTargetId window)
    {
        std::vector<std::uintptr_t> modes;
        // Drains every queued message without waiting; messages for other targets are consumed too
        // but not returned.
        while (auto message = poster.WaitForMessage(0ms)) {
            EXPECT_EQ(message->message, WM_STATUS_CHANGED);
            if (message->target == window)
                modes.push_back(message->wParam);
        }
        return modes;
    }

    platform::PostTargets targets;
    platform::FifoPoster poster;
    test::PCCPManualClock clock;
    std::unique_ptr<ScriptedController> controller;
    OneController finder;
    // Registered after targets exists, which the declaration order guarantees.
    platform::PostTargetId window = targets.Register();
};

TEST_F(NObserverTest, TheCachePostsTheModeToTheWindowAndTheValueCanBeRead)
{
    NObserver primary;
    NObserver secondary;
    ASSERT_TRUE(primary.Attach(finder, window, "", 9, 4, 50.0, NObserver::kPrimary));
    ASSERT_TRUE(secondary.Attach(finder, window, "Kelvane01", 9, 4, 50.0, NObserver::kSecondary));
    bool value = true;
    // Before any poll the cache holds nothing, so reads fail.
    EXPECT_FALSE(primary.ReadBool(value)) << "no value yet";
    PollWithValue(1);
    auto modes = ModesPostedTo(window);
    // The order between the two subscriptions' posts is not fixed, so modes are sorted before
    // comparing.
    std::sort(modes.begin(), modes.end());
    EXPECT_EQ(modes, (std::vector<std::uintptr_t>{1, 2}));
    ASSERT_TRUE(primary.ReadBool(value));
    EXPECT_TRUE(value);
    int number = 0;
    // The one reading of 1 reads as true through ReadBool and as 1 through ReadInt.
    ASSERT_TRUE(secondary.ReadInt(number));
    EXPECT_EQ(number, 1);
}

TEST_F(NObserverTest, ADetachedOrDeletedSubscriptionIsToldNothingMore)
{
    auto observer = std::make_unique<NObserver>();
    NObserver other;
    ASSERT_TRUE(observer->Attach(finder, window, "", 9, 4, 50.0, NObserver::kPrimary));
    ASSERT_TRUE(other.Attach(finder, window, "", 9, 4, 50.0, NObserver::kSecondary));
    other.Detach();
    EXPECT_FALSE(other.IsAttached());
    PollWithValue(1);
    EXPECT_EQ(ModesPostedTo(window), (std::vector<std::uintptr_t>{1}));
    // Destroying the observer must end its subscription: the next poll posts nothing for the
    // window.
    observer.reset();
    PollWithValue(0);
    EXPECT_TRUE(ModesPostedTo(window).empty());
}

TEST_F(NObserverTest, AttachingAgainReplacesTheSubscription)
{
    NObserver observer;
    ASSERT_TRUE(observer.Attach(finder, window, "", 9, 4, 50.0, NObserver::kPrimary));
    // The second Attach replaces the first, so only mode 2 arrives, not both 1 and 2.
    ASSERT_TRUE(observer.Attach(finder, window, "", 9, 4, 50.0, NObserver::kSecondary));
    PollWithValue(1);
    EXPECT_EQ(ModesPostedTo(window), (std::vector<std::uintptr_t>{2}));
    // Copying an attached observer gives one with no subscription of its own.
    NObserver copy(observer);
    EXPECT_FALSE(copy.IsAttached()) << "a copy starts without subscription";
}

TEST_F(NObserverTest, AnUnknownOrVanishedControllerGivesNothing)
{
    NObserver observer;
    EXPECT_FALSE(observer.Attach(finder, window, "Nobody", 9, 4, 50.0, NObserver::kPrimary));
    EXPECT_FALSE(observer.IsAttached());
    ASSERT_TRUE(observer.Attach(finder, window, "", 9, 4, 50.0, NObserver::kPrimary));
    PollWithValue(1);
    // The controller vanishes from the finder after a value was polled; every read must then fail.
    finder.controller = nullptr;
    bool value = false;
    std::string text;
    double real = 0;
    long whole = 0;
    EXPECT_FALSE(observer.ReadBool(value));
    EXPECT_FALSE(observer.ReadString(text));
    EXPECT_FALSE(observer.ReadDouble(real));
    EXPECT_FALSE(observer.ReadLong(whole));
    // Detach still works with no controller to find.
    observer.Detach();
    EXPECT_FALSE(observer.IsAttached());
}

}  // namespace
}  // namespace ZEL
