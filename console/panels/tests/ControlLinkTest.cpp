// Controls against a simulated controller on a pseudo-terminal, through the controller directory: a
// control bound to a position sees the value the controller changes, and a command control's command
// arrives at the controller as one execution message starting with its command code.

#include "ControlFactory.h"
#include "DirectoryControllerFinder.h"
#include "DynamicTypeIds.h"
#include "PStatusCache.h"

#include "DirectoryTestFixture.h"
#include "FakePanelHost.h"
#include "KelvaneMessageSimulator.h"
#include "TestControl.h"
#include "MachineLoad.h"

#include <chrono>
#include <optional>

namespace ZEL::test {
namespace {

using namespace std::chrono_literals;


// Each test gets a simulated controller on a pseudo-terminal mapped as port 1, a connected
// controller found through the directory, and a fake panel whose finder looks controllers up
// through that directory.
class ControlLinkTest : public DirectoryTestFixture {
protected:
    void SetUp() override
    {
        DirectoryTestFixture::SetUp();
        // The line must be running before its device path can be mapped to port 1 and the
        // directory connects; a failed start stops the test with the line's error.
        ASSERT_TRUE(line.Start()) << line.LastError();
        MapPort(1, line.DevicePath());
        directory->Startup();
        directory->ConnectAll(true);
        controller = directory->Find("");
        ASSERT_NE(controller, nullptr);
        // The panel's finder is built only after the connected notice has been handed to the
        // directory, so controls created in a test find a connected controller.
        ASSERT_TRUE(DeliverUntilConnected());
        finder = std::make_unique<DirectoryControllerFinder>(*directory);
        panel.finder = finder.get();
    }

    bool DeliverUntilConnected()
    {
        // LoadScaled stretches the 20 s wait on a loaded machine; each 200 ms wait lets the
        // deadline be checked when nothing is posted.
        const auto deadline = std::chrono::steady_clock::now() + platform::LoadScaled(20s);
        while (std::chrono::steady_clock::now() < deadline) {
            auto message = poster.WaitForMessage(200ms);
            if (!message || message->message != WM_CCP_CONNECTION)
                continue;
            // Every connection notice is passed on, including ones for other states or
            // controllers. Only kConnected for this controller's id ends the wait, and other
            // messages are dropped.
            directory->OnConnectionMessage(message->wParam, message->lParam);
            if (message->wParam == NControllerDirectory::kConnected && message->lParam == controller->GetId())
                return true;
        }
        return false;
    }

    // Polls as the console's timer does and hands the notices to the control, as its window does, until
    // the control shows a value that passes the check.
    template <typename Check>
    bool PollUntilShown(TestControl& control, Check check)
    {
        // Notices for other windows are drained and dropped along with the rest.
        const platform::PostTargetId window = control.GetWindow()->GetPostTarget();
        const auto deadline = std::chrono::steady_clock::now() + platform::LoadScaled(20s);
        while (std::chrono::steady_clock::now() < deadline) {
            controller->GetStatusCache().Poll();
            // The inner loop keeps taking messages until 20 ms pass with none, so every notice
            // from this poll reaches the control before the check.
            while (auto message = poster.WaitForMessage(20ms)) {
                if (message->target == window && message->message == WM_STATUS_CHANGED)
                    control.OnStatusNotify(static_cast<int>(message->wParam));
            }
            // shown stays empty until the control's first notice, so the check is never called
            // without a value.
            if (control.shown && check(*control.shown))
                return true;
        }
        return false;
    }

    // The next execution message the controller receives; the connection's configuration queries pass by.
    std::optional<sim::SimMessage> NextExecutionMessage(std::chrono::milliseconds limit)
    {
        const auto deadline = std::chrono::steady_clock::now() + platform::LoadScaled(limit);
        while (std::chrono::steady_clock::now() < deadline) {
            // Each wait gets only the time left before the deadline; messages of other types are
            // consumed and skipped.
            auto message = line.Messages(0).WaitMessage(std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now()));
            if (message && message->type == kMessageExecution)
                return message;
        }
        return std::nullopt;
    }

    TestControl& Place(std::unique_ptr<NDynamicControl>& holder)
    {
        holder->CreateWindow({0, 0, 80, 30}, panel);
        // The dynamic_cast to a reference throws std::bad_cast if the factory made something other
        // than a TestControl.
        return dynamic_cast<TestControl&>(*holder);
    }

    sim::KelvaneMessageSimulator line{{0}};
    NController* controller = nullptr;
    // Kind 16, which both tests pass to CreateNewControl, is tied to TestControl::Button for the
    // fixture's lifetime, so Place's cast holds.
    ScopedControlKind kind{16, TestControl::Button};
    FakePanelHost panel{targets};
    std::unique_ptr<DirectoryControllerFinder> finder;
};

TEST_F(ControlLinkTest, APositionControlSeesTheControllersValueChange)
{
    // The value is set before the control exists, so the first value it shows comes from the first
    // poll.
    line.Messages(0).SetItem(1, 0, 1000);
    auto holder = CreateNewControl(kActualPositionType, 16, {}, 0);
    TestControl& control = Place(holder);
    ASSERT_TRUE(control.IsPrimaryAttached());
    ASSERT_TRUE(PollUntilShown(control, [](double value) { return value != 0.0; }));
    const double first = *control.shown;
    line.Messages(0).SetItem(1, 0, 2500);
    ASSERT_TRUE(PollUntilShown(control, [first](double value) { return value != first; }));
    // Both raw values go through the same transform, so with no offset, 1000 and 2500 show in the
    // ratio 2500 / 1000 = 2.5.
    EXPECT_DOUBLE_EQ(*control.shown / first, 2.5) << "the same unit transform on both";
}

TEST_F(ControlLinkTest, ACommandArrivesAsOneExecutionMessageStartingWithItsCode)
{
    // The last argument is the control's index, 4, which the test then expects as the message's
    // second integer after the command code 10.
    auto holder = CreateNewControl(kAbortType, 16, {}, 4);
    TestControl& control = Place(holder);
    control.OnPress();
    const auto message = NextExecutionMessage(20s);
    ASSERT_TRUE(message.has_value());
    NCCPMessage fields;
    // The body is copied into an NCCPMessage so that GetInt reads its integers in order from the
    // start.
    fields.Allocate(message->body.size());
    fields.Append(message->body.data(), message->body.size());
    EXPECT_EQ(fields.GetInt(), 10);
    EXPECT_EQ(fields.GetInt(), 4);
    // A short second wait shows that no further execution message follows the single press.
    EXPECT_FALSE(NextExecutionMessage(300ms).has_value()) << "exactly one";
}

}  // namespace
}  // namespace ZEL::test
