// The status cache over a scripted controller: request and notification rates, the conversion of
// wire values into presented values, and what is left when subscribers go.

#include "FifoPoster.h"
#include "NController.h"
#include "PCCPManualClock.h"
#include "PStatusCache.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <variant>
#include <vector>

using namespace ZEL;
using namespace std::chrono_literals;

namespace {

// A controller whose replies the test scripts; every reply is delivered in the wire type's own size.
class ScriptedController final : public NController {
public:
    using Value = std::variant<std::int64_t, double, std::string>;
    // valid false scripts a reply the controller marks as invalid; the cache must keep its default
    // for it.
    struct Reply {
        bool valid = true;
        Value value;
    };
    struct RequestCall {
        int itemType;
        int index;
        bool notify;
    };

    ScriptedController(platform::IMessagePoster& poster, platform::IClock& clock)
        : NController("Kelvane00", poster, clock)
    {
    }

    // Only records the call. Replies come solely from what Script queued.
    void RequestItem(int itemType, int index, bool notify) override { requests.push_back({itemType, index, notify}); }

    // Pops one scripted reply per call and returns false when none is queued. It records the size
    // the cache asked for, which is the wire type's size the test compares.
    bool ReadItem(int itemType, int index, bool& valid, void* value, std::size_t size) override
    {
        auto& queue = replies[{itemType, index}];
        if (queue.empty())
            return false;
        const Reply reply = queue.front();
        queue.pop_front();
        valid = reply.valid;
        sizes.push_back(size);
        if (auto* text = std::get_if<std::string>(&reply.value)) {
            *static_cast<std::string*>(value) = *text;
        } else if (auto* real = std::get_if<double>(&reply.value)) {
            // A double asked for in four bytes is narrowed to float first, so its bits are a
            // float's.
            if (size == sizeof(float)) {
                const float f = static_cast<float>(*real);
                std::memcpy(value, &f, size);
            } else {
                std::memcpy(value, real, size);
            }
        } else {
            const std::int64_t number = std::get<std::int64_t>(reply.value);
            std::memcpy(value, &number, size);   // little-endian: the low bytes of the wire type
        }
        return true;
    }

    void ReleaseItem(int, int) override {}

    // Replies are queued first-in first-out, one consumed per ReadItem.
    void Script(int itemType, int index, Reply reply) { replies[{itemType, index}].push_back(std::move(reply)); }
    int RequestsOf(int itemType, int index) const
    {
        int count = 0;
        for (const auto& r : requests)
            count += r.itemType == itemType && r.index == index;
        return count;
    }

    std::vector<RequestCall> requests;
    std::map<std::pair<int, int>, std::deque<Reply>> replies;
    std::vector<std::size_t> sizes;
};

class StatusCache : public ::testing::Test {
protected:
    // The poster is built from targets and the controller from poster and clock, so the member
    // order below must stay.
    StatusCache() : poster(targets), controller(poster, clock) {}

    PStatusCache& Cache() { return controller.GetStatusCache(); }

    // Drains the poster and counts notices per target. Every message must be WM_STATUS_CHANGED.
    std::map<platform::PostTargetId, int> CountPosts()
    {
        std::map<platform::PostTargetId, int> counts;
        while (auto message = poster.WaitForMessage(0ms)) {
            EXPECT_EQ(message->message, WM_STATUS_CHANGED);
            ++counts[message->target];
        }
        return counts;
    }

    platform::PostTargets targets;
    platform::FifoPoster poster;
    test::PCCPManualClock clock;
    ScriptedController controller;
};

TEST_F(StatusCache, DefaultItemsAreAskedForWithNotifyOnTheFirstPollOnly)
{
    Cache().Poll();
    ASSERT_EQ(controller.requests.size(), 4u);
    for (const auto& r : controller.requests)
        EXPECT_TRUE(r.notify);
    EXPECT_EQ(controller.RequestsOf(28, 1), 1);
    EXPECT_EQ(controller.RequestsOf(42, 0), 1);

    // 5 ms is under the 20 ms poll interval, so no request goes out. After 20 ms in all, the four
    // defaults are asked for again without notify.
    clock.Advance(5ms);
    Cache().Poll();
    EXPECT_EQ(controller.requests.size(), 4u) << "20 ms have not passed";
    clock.Advance(15ms);
    Cache().Poll();
    ASSERT_EQ(controller.requests.size(), 8u);
    EXPECT_FALSE(controller.requests.back().notify);
}

TEST_F(StatusCache, FlagKeepsItsDefaultUntilAValidReply)
{
    Cache().Poll();
    // GetFlag returns the given default until a valid reply arrives; the invalid reply below
    // leaves it untouched.
    EXPECT_TRUE(Cache().GetFlag(41, 0, true));
    controller.Script(41, 0, {false, std::int64_t{0}});
    Cache().Poll();
    EXPECT_TRUE(Cache().GetFlag(41, 0, true));
    EXPECT_FALSE(Cache().IsValid(41, 0));
    controller.Script(41, 0, {true, std::int64_t{0}});
    Cache().Poll();
    EXPECT_FALSE(Cache().GetFlag(41, 0, true));
    EXPECT_TRUE(Cache().IsValid(41, 0));
}

TEST_F(StatusCache, FastSubscriberSetsTheRequestRateAndEachIsToldAtItsOwnRate)
{
    const auto fast = targets.Register();
    const auto slow = targets.Register();
    const int a = Cache().NewSubscriberId();
    const int b = Cache().NewSubscriberId();
    // A new cache hands out 2 as its first subscriber id.
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 3);
    // a asks for a notice every 50 ms, b every 500 ms. The item is requested at the faster rate,
    // 1000 ms / 50 ms = 20 times. b hears of it only 1000 / 500 = 2 times.
    Cache().Subscribe(1, 0, a, 50, true, fast, 1);
    Cache().Subscribe(1, 0, b, 500, true, slow, 2);

    for (int ms = 0; ms < 1000; ms += 10) {
        controller.Script(1, 0, {true, std::int64_t{ms}});   // a reply after every poll, even unchanged ones count
        Cache().Poll();
        clock.Advance(10ms);
    }
    EXPECT_EQ(controller.RequestsOf(1, 0), 20);
    const auto posts = CountPosts();
    EXPECT_EQ(posts.at(fast), 20);
    EXPECT_EQ(posts.at(slow), 2);
}

TEST_F(StatusCache, NotificationCarriesTheModeAndWaitsForAReply)
{
    const auto window = targets.Register();
    // The last argument comes back as the notice's wParam, and lParam is 0.
    Cache().Subscribe(9, 4, 5, 0, true, window, 2);
    Cache().Poll();
    EXPECT_FALSE(poster.WaitForMessage(0ms)) << "no reply, no notice";
    controller.Script(9, 4, {true, std::int64_t{1}});
    Cache().Poll();
    const auto message = poster.WaitForMessage(0ms);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->target, window);
    EXPECT_EQ(message->wParam, 2u);
    EXPECT_EQ(message->lParam, 0);
}

TEST_F(StatusCache, NoticeToAWindowThatIsGoneIsDropped)
{
    const auto window = targets.Register();
    Cache().Subscribe(9, 4, 5, 0, true, window, 2);
    Cache().Poll();
    targets.Unregister(window);
    controller.Script(9, 4, {true, std::int64_t{1}});
    Cache().Poll();
    EXPECT_FALSE(poster.WaitForMessage(0ms));
    // The value still arrives and reads as true, though the notice has no target left.
    EXPECT_TRUE(Cache().GetBool(9, 4)) << "the value still arrives";
}

TEST_F(StatusCache, LastSubscriberGoneStopsPollingButKeepsTheValue)
{
    const auto window = targets.Register();
    Cache().Subscribe(20, 0, 7, 10, true, window, 0);
    controller.Script(20, 0, {true, std::string("JOB.PLT")});
    Cache().Poll();
    EXPECT_EQ(Cache().GetString(20, 0), "JOB.PLT");

    // Removing the item's last subscriber stops further requests but leaves its value and validity
    // readable.
    Cache().Unsubscribe(7);
    const int before = controller.RequestsOf(20, 0);
    clock.Advance(1s);
    Cache().Poll();
    EXPECT_EQ(controller.RequestsOf(20, 0), before);
    EXPECT_EQ(Cache().GetString(20, 0), "JOB.PLT");
    EXPECT_TRUE(Cache().IsValid(20, 0));

    // Subscribing with enable off removes a subscriber, and never creates an item.
    Cache().Subscribe(21, 0, 7, 10, false, window, 0);
    Cache().Poll();
    EXPECT_EQ(controller.RequestsOf(21, 0), 0);
}

TEST_F(StatusCache, WireValuesBecomePresentedValues)
{
    struct Case {
        const char* name;
        int itemType;
        int index;
        ScriptedController::Value wire;
        std::size_t wireSize;
        double asDouble;
        long asLong;
        std::string asString;
    };
    // Each case gives the wire value, the size the cache should ask for, and the three presented
    // readings. For example, -250 counts of 0.01 % is -2.5 %, which GetLong truncates to -2.
    // 4000000000 in four bytes is read as unsigned.
    const Case cases[] = {
        {"download percent float", 40, 7, 12.5, sizeof(float), 12.5, 12, ""},
        {"parameter as long", 43, 500, std::int64_t{-500}, 4, -500.0, -500, ""},
        {"parameter as string", 43, 9500, std::string("ABC"), sizeof(std::string), 0.0, 0, "ABC"},
        {"current tool widened", 14, 0, std::int64_t{65535}, 2, 65535.0, 65535, ""},
        {"statistic unsigned", 17, 3, std::int64_t{4000000000}, 4, 4000000000.0, 4000000000L, ""},
        {"feed override to percent", 4, 0, std::int64_t{100000}, 4, 100.0, 100, ""},
        {"analog input in 0.01 % counts", 7, 99, std::int64_t{-250}, 2, -2.5, -2, ""},
        {"unknown type: long to double", 99, 3, std::int64_t{-7}, 4, -7.0, -7, ""},
        {"digital input", 9, 1, std::int64_t{1}, 1, 1.0, 1, ""},
    };
    for (const auto& c : cases) {
        const int id = Cache().NewSubscriberId();
        // kNoPostTarget means no notice is posted, so only the value conversion is exercised.
        Cache().Subscribe(c.itemType, c.index, id, 10, true, platform::kNoPostTarget, 0);
        controller.Script(c.itemType, c.index, {true, c.wire});
        controller.sizes.clear();
        Cache().Poll();
        ASSERT_EQ(controller.sizes.size(), 1u) << c.name;
        EXPECT_EQ(controller.sizes[0], c.wireSize) << c.name;
        EXPECT_DOUBLE_EQ(Cache().GetDouble(c.itemType, c.index), c.asDouble) << c.name;
        EXPECT_EQ(Cache().GetLong(c.itemType, c.index), c.asLong) << c.name;
        EXPECT_EQ(Cache().GetString(c.itemType, c.index), c.asString) << c.name;
        Cache().Unsubscribe(id);
    }
}

TEST_F(StatusCache, ItemsNotInTheCacheReadAsNothing)
{
    EXPECT_EQ(Cache().GetDouble(5, 5), 0.0);
    EXPECT_EQ(Cache().GetLong(5, 5), 0);
    EXPECT_EQ(Cache().GetInt(5, 5), 0);
    EXPECT_FALSE(Cache().GetBool(5, 5));
    EXPECT_EQ(Cache().GetString(5, 5), "");
    EXPECT_FALSE(Cache().IsValid(5, 5));
    // For an item the cache has never seen, GetFlag returns the default it was given, here true.
    EXPECT_TRUE(Cache().GetFlag(5, 5, true));
}

}  // namespace
