// A dialog panel against a simulated controller on a pseudo-terminal: OK sends the entered values in one
// execution message in item order and disables OK and Cancel; Cancel sends nothing; afterwards no item holds
// a value.

#include "NPanelDoc.h"

#include "NCancelButton.h"
#include "NOkButton.h"
#include "ScriptedPrompt.h"

#include "DirectoryTestFixture.h"
#include "FakePanelView.h"
#include "KelvaneMessageSimulator.h"
#include "ValueItem.h"

#include <chrono>

namespace ZEL {
namespace {

using namespace std::chrono_literals;
using test::ValueItem;

// A controller reached through the simulator's pseudo-terminal, and a panel document holding three
// value items (11, none, -7) followed by OK and Cancel buttons.
class DialogPanelTest : public DirectoryTestFixture {
protected:
    void SetUp() override
    {
        DirectoryTestFixture::SetUp();
        ASSERT_TRUE(simulator.Start()) << simulator.LastError();
        // Port 1 is mapped before Startup, so the directory's controller finds the simulator's
        // device when it starts.
        MapPort(1, simulator.DevicePath());
        directory->Startup();
        controller = directory->FindReal("");
        ASSERT_NE(controller, nullptr);
        ASSERT_TRUE(ConnectAllAndWait(*controller));

        // The document sends through the view's controller; WithoutAControllerOkSendsNothing
        // clears it.
        view.controller = controller;
        doc.SetView(&view);
        // The middle item holds no value, so two items count as active and OK sends 11 then -7.
        first = Add(std::make_unique<ValueItem>(&view.host, NRect{0, 0, 40, 20}, 11));
        Add(std::make_unique<ValueItem>(&view.host, NRect{0, 30, 40, 50}, std::nullopt));
        third = Add(std::make_unique<ValueItem>(&view.host, NRect{0, 60, 40, 80}, -7));
        Add(std::make_unique<NOkButton>(&view.host, NRect{0, 90, 60, 110}, "Ok"));
        // lastButton is read right after each button's Add because the next button replaces it;
        // the inequality check below proves two distinct windows.
        okWindow = view.host.windows.lastButton;
        Add(std::make_unique<NCancelButton>(&view.host, NRect{70, 90, 130, 110}, "Cancel"));
        cancelWindow = view.host.windows.lastButton;
        ASSERT_NE(okWindow, cancelWindow);
        // The buttons start enabled, so the tests can watch OK and Cancel disable them.
        doc.EnableDialogButtons(true);
    }

    // Create runs before ownership moves into the document; the raw pointer is kept first, and
    // buttons come back as null from the cast.
    ValueItem* Add(std::unique_ptr<NWidget> item)
    {
        item->Create(false);
        NWidget* added = item.get();
        doc.AddItem(std::move(item));
        return dynamic_cast<ValueItem*>(added);
    }

    sim::KelvaneMessageSimulator simulator{{0}};
    NRealKelvane* controller = nullptr;
    platform::ScriptedPrompt prompt;
    test::FakePanelView view;
    NPanelDoc doc{{prompt, [] { return NSize{1024, 768}; }, {}}};
    ValueItem* first = nullptr;
    ValueItem* third = nullptr;
    test::FakeTextWindow* okWindow = nullptr;
    test::FakeTextWindow* cancelWindow = nullptr;
};

TEST_F(DialogPanelTest, OkSendsTheEnteredValuesInItemOrder)
{
    ASSERT_TRUE(doc.IsDialogPanel());
    EXPECT_EQ(doc.CountActiveItems(), 2);
    ASSERT_TRUE(okWindow->state.enabled);

    doc.OnDialogOk();

    const auto message = simulator.Messages(0).WaitMessage(10s);
    ASSERT_TRUE(message.has_value());
    EXPECT_EQ(message->type, kMessageExecution);
    // The body is decoded in order: the two ints, then no bytes left, so the empty item added
    // nothing.
    NCCPMessage received;
    received.Allocate(message->body.size());
    received.Append(message->body.data(), message->body.size());
    EXPECT_EQ(received.GetInt(), 11);
    EXPECT_EQ(received.GetInt(), -7);
    EXPECT_EQ(received.Remaining(), 0u);
    // A short second wait shows OK sent exactly one message.
    EXPECT_FALSE(simulator.Messages(0).WaitMessage(300ms).has_value());

    EXPECT_EQ(doc.CountActiveItems(), 0);
    EXPECT_FALSE(okWindow->state.enabled);
    EXPECT_FALSE(cancelWindow->state.enabled);
}

TEST_F(DialogPanelTest, CancelSendsNothing)
{
    doc.OnDialogCancel();
    EXPECT_EQ(doc.CountActiveItems(), 0);
    EXPECT_FALSE(okWindow->state.enabled);
    EXPECT_FALSE(cancelWindow->state.enabled);
    EXPECT_FALSE(simulator.Messages(0).WaitMessage(500ms).has_value());

    // OK with nothing entered sends nothing either.
    doc.OnDialogOk();
    EXPECT_FALSE(simulator.Messages(0).WaitMessage(500ms).has_value());
}

TEST_F(DialogPanelTest, WithoutAControllerOkSendsNothing)
{
    view.controller = nullptr;
    doc.OnDialogOk();
    EXPECT_EQ(doc.CountActiveItems(), 0);
    EXPECT_FALSE(simulator.Messages(0).WaitMessage(500ms).has_value());
}

}  // namespace
}  // namespace ZEL
