// The GUI poster: messages posted on another thread arrive in order on the event loop, and a
// message whose target has gone is dropped.

#include "WxTestFixture.h"

#include "WxMessagePoster.h"

#include <thread>
#include <vector>

namespace platform {
namespace {

using namespace std::chrono_literals;

// Records each delivered message with the thread it arrived on, in two vectors indexed alike, so
// order and thread can be checked per message.
class Recorder final : public IPostedMessageHandler {
public:
    void OnPostedMessage(const PostedMessage& message) override
    {
        received.push_back(message);
        threads.push_back(std::this_thread::get_id());
    }
    std::vector<PostedMessage> received;
    std::vector<std::thread::id> threads;
};

class WxMessagePosterTest : public WxTestFixture {
protected:
    WxMessagePoster poster;
    Recorder recorder;
};

TEST_F(WxMessagePosterTest, PostsFromAnotherThreadArriveInOrderOnTheEventLoop)
{
    const PostTargetId target = poster.Register(recorder);
    // Posts 100 messages whose wParam i and lParam -i identify each one, so any reordering shows
    // in the checks below.
    std::thread comms([&] {
        for (int i = 0; i < 100; ++i)
            EXPECT_TRUE(poster.Post(target, 0x8001, static_cast<std::uintptr_t>(i), -i));
    });
    // After the join every post has been made, yet none may have arrived: delivery waits for the
    // event loop to be pumped.
    comms.join();
    EXPECT_TRUE(recorder.received.empty()) << "delivered outside the event loop";

    ASSERT_TRUE(loop->PumpUntil([&] { return recorder.received.size() == 100; }));
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(recorder.received[i].target, target);
        EXPECT_EQ(recorder.received[i].message, 0x8001u);
        EXPECT_EQ(recorder.received[i].wParam, static_cast<std::uintptr_t>(i));
        EXPECT_EQ(recorder.received[i].lParam, -i);
        // Every message must arrive on the thread that pumps the loop, not on the posting thread.
        EXPECT_EQ(recorder.threads[i], std::this_thread::get_id());
    }
}

TEST_F(WxMessagePosterTest, MessagesToAGoneTargetAreDropped)
{
    const PostTargetId target = poster.Register(recorder);
    EXPECT_TRUE(poster.Post(target, 0x8000, 1, 2));
    // The first post was accepted while the target was registered; it is still queued but must now
    // be dropped.
    poster.Unregister(target);
    EXPECT_FALSE(poster.Post(target, 0x8000, 3, 4));
    // Gives any queued delivery 200 ms to happen, so a message that leaked through would show up.
    loop->PumpFor(200ms);
    EXPECT_TRUE(recorder.received.empty());
}

}  // namespace
}  // namespace platform
