/*
 * Tests FifoPoster with a PostTargets registry: posts from several threads keep each thread's
 * order, a wait wakes on a post from another thread, a wait gives up at its limit, and messages
 * whose target has gone are dropped. The last test checks that an unregistered id is not handed
 * straight back out.
 */
#include "FifoPoster.h"
#include "PostTargets.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace platform {
namespace {

using std::chrono::milliseconds;

// Each thread posts kMessage plus its index, so the receiver can tell which thread sent a message.
constexpr std::uint32_t kMessage = 0x0401;

TEST(FifoPosterTest, PostsFromSeveralThreadsArriveInEachThreadsOrder)
{
    PostTargets targets;
    FifoPoster poster(targets);
    const PostTargetId window = targets.Register();
    constexpr int kThreads = 4;
    constexpr int kPostsEach = 500;

    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPostsEach; ++i)
                EXPECT_TRUE(poster.Post(window, kMessage + t, static_cast<std::uintptr_t>(i), -i));
        });

    // Only the order within each thread is checked, since the threads interleave in no fixed
    // order.
    std::vector<int> nextOf(kThreads, 0);
    for (int received = 0; received < kThreads * kPostsEach; ++received) {
        const auto message = poster.WaitForMessage(milliseconds(5000));
        ASSERT_TRUE(message) << "after " << received << " messages";
        EXPECT_EQ(message->target, window);
        const int thread = static_cast<int>(message->message - kMessage);
        ASSERT_GE(thread, 0);
        ASSERT_LT(thread, kThreads);
        EXPECT_EQ(message->wParam, static_cast<std::uintptr_t>(nextOf[thread]));
        EXPECT_EQ(message->lParam, -nextOf[thread]);
        ++nextOf[thread];
    }
    for (std::thread& thread : threads)
        thread.join();
    // All 2000 posts have been taken, so nothing is left in the queue.
    EXPECT_FALSE(poster.WaitForMessage(milliseconds(0)));
}

TEST(FifoPosterTest, WaitReturnsWhenAPostArrivesFromAnotherThread)
{
    PostTargets targets;
    FifoPoster poster(targets);
    const PostTargetId window = targets.Register();
    std::thread sender([&] {
        // The sleep lets the main thread enter WaitForMessage before the post arrives.
        std::this_thread::sleep_for(milliseconds(50));
        poster.Post(window, kMessage, 1, 2);
    });
    const auto start = std::chrono::steady_clock::now();
    const auto message = poster.WaitForMessage(milliseconds(10000));
    sender.join();
    ASSERT_TRUE(message);
    EXPECT_EQ(message->lParam, 2);
    // Returning well inside the 10 s limit shows that the wait woke on the post and did not time
    // out.
    EXPECT_LT(std::chrono::steady_clock::now() - start, milliseconds(5000));
}

TEST(FifoPosterTest, WaitGivesUpAtItsLimit)
{
    PostTargets targets;
    FifoPoster poster(targets);
    targets.Register();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(poster.WaitForMessage(milliseconds(100)));
    // 95 ms leaves a small margin below the 100 ms limit.
    EXPECT_GE(std::chrono::steady_clock::now() - start, milliseconds(95));
}

TEST(FifoPosterTest, MessagesToTargetsThatAreGoneAreDropped)
{
    PostTargets targets;
    FifoPoster poster(targets);
    const PostTargetId staying = targets.Register();
    const PostTargetId leaving = targets.Register();

    // Register never hands out 0, so posting to it is refused.
    EXPECT_FALSE(poster.Post(kNoPostTarget, kMessage, 0, 0));
    EXPECT_FALSE(poster.Post(leaving + 100, kMessage, 0, 0)) << "never registered";

    EXPECT_TRUE(poster.Post(leaving, kMessage, 1, 0));   // queued while live...
    EXPECT_TRUE(poster.Post(staying, kMessage, 2, 0));
    targets.Unregister(leaving);                         // ...then its window goes
    EXPECT_FALSE(poster.Post(leaving, kMessage, 3, 0));

    // The message to the departed target is dropped when taken, so the one to staying, posted
    // second, comes out first.
    const auto message = poster.WaitForMessage(milliseconds(1000));
    ASSERT_TRUE(message);
    EXPECT_EQ(message->target, staying);
    EXPECT_EQ(message->wParam, 2u);
    EXPECT_FALSE(poster.WaitForMessage(milliseconds(0)));
}

TEST(PostTargetsTest, IdsAreNotReusedAfterUnregistering)
{
    PostTargets targets;
    const PostTargetId first = targets.Register();
    targets.Unregister(first);
    const PostTargetId second = targets.Register();
    EXPECT_NE(first, kNoPostTarget);
    EXPECT_NE(second, first);
    EXPECT_FALSE(targets.IsLive(first));
    EXPECT_TRUE(targets.IsLive(second));
}

}  // namespace
}  // namespace platform
