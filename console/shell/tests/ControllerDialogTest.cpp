// A controller's dialog commands in the running console, sent by the simulated machine: a dialog panel the
// user assigned opens modal (every other window of the program disabled, the panels still live) and the
// controller's close ends it, also after the operator's OK; a dialog without a panel shows the controller's
// text and answers Continue or Stop, and the close that follows is taken without closing anything; a close
// while the panel's keypad is up ends the pad as Cancel and closes the panel once the press has returned,
// sending nothing. A panel button opens the panel it names.

#include "PanelWindowProbes.h"
#include "PanelSamples.h"
#include "ShellTestFixture.h"

#include "CMainFrame.h"
#include "DriveMap.h"
#include "FakeUserDialogs.h"
#include "IPrompt.h"
#include "NCCPMessage.h"
#include "NControlWindowBase.h"
#include "NControllerDirectory.h"
#include "NDigitalMeter.h"
#include "NPanelButtonControl.h"
#include "NPanelDoc.h"
#include "NPanelFrame.h"
#include "NPanelManager.h"
#include "NRealKelvane.h"
#include "NSimpleButton.h"
#include "PDialogCommands.h"
#include "PPathStore.h"
#include "ScriptedPrompt.h"

#include <wx/button.h>
#include <wx/weakref.h>
#include <wx/wx.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ZEL {
namespace {

using namespace std::chrono_literals;
using namespace test;

constexpr const char* kUser = "Default User";
constexpr int kSetSurface = 3;
constexpr int kClose = PDialogCommands::kCloseDialog;

NCCPMessage DialogCommand(int code, const std::string& text)
{
    NCCPMessage message(kMessageDialogCommand);
    message.PutInt(code);
    message.PutString(text);
    return message;
}

class ControllerDialogTest : public ShellTestFixture {
protected:
    void SetUp() override
    {
        ShellTestFixture::SetUp();
        // The samples name their panels on drive S:.
        ASSERT_TRUE(platform::DriveMap().SetFolder('S', PANEL_SAMPLES_DIR));
        controller = StartAppConnected();
        ASSERT_NE(controller, nullptr) << "the console started and its controller connected";
        auto owned = std::make_unique<NPanelManager>(
            NPanelManager::Services{*App().GetMainFrame(), prompt, App().GetPanelViewFactory(), userChoices});
        manager = owned.get();
        App().GetMainFrame()->SetPanelManager(std::move(owned));
        DropMessagesSoFar();
    }

    // The machine sends a dialog command and wants an answer: a refusal comes back when the console does not
    // take it.
    int SendDialogCommand(int code, const std::string& text = {})
    {
        const NCCPMessage message = DialogCommand(code, text);
        return simulator.Messages(0).SendMessage(
            kMessageDialogCommand, sim::SimMessage::Bytes(message.Data(), message.Data() + message.GetLength()), true);
    }

    // The next execution message or refusal the machine got, the console running meanwhile.
    std::optional<sim::SimMessage> NextAnswer(std::chrono::milliseconds limit)
    {
        std::optional<sim::SimMessage> found;
        PumpUntil(
            [&] {
                while (auto message = simulator.Messages(0).WaitMessage(0ms)) {
                    if (message->type == kMessageExecution || message->type == kChunkRefuse) {
                        found = std::move(message);
                        return true;
                    }
                }
                return false;
            },
            limit);
        return found;
    }

    void DropMessagesSoFar()
    {
        while (simulator.Messages(0).WaitMessage(0ms)) {
        }
    }

    void AssignSetSurfaceDialog(const std::string& path)
    {
        PPathStore store;
        store.Open(kUser, PPathStore::kDialogPaths);
        store.CopyIn({"Tool Change Dialog", "Set Surface Dialog", "Error Message Dialog"},
                     {PPathStore::kNotAssigned, path, PPathStore::kNotAssigned});
        store.Close();
    }

    // The user logged on, with a panel for "Set Surface Dialog".
    void LogOnWithSetSurfaceDialog()
    {
        ASSERT_TRUE(manager->LogOnUser(kUser));
        AssignSetSurfaceDialog(PanelSample("MoveToPosition.pdk"));
    }

    // The machine asks for the "Set Surface Dialog"; the panel that opens for it.
    void OpenSetSurfaceDialog()
    {
        const std::size_t before = manager->GetTemplate().GetFrames().size();
        SendDialogCommand(kSetSurface);
        ASSERT_TRUE(PumpUntil([&] { return manager->GetTemplate().GetFrames().size() > before; }));
        dialogFrame = manager->GetTemplate().GetFrames().back();
        ASSERT_TRUE(PumpUntil([&] { return dialogFrame->IsShown(); }));
    }

    // An operator panel open beside the dialog: it is disabled with the rest of the program.
    wxWindow* OpenOperatorPanel()
    {
        const std::string path = PanelSample("Operator.pdk");
        NPanelDoc* doc = manager->OpenPanel(&path);
        return doc ? manager->GetTemplate().FrameOf(*doc) : nullptr;
    }

    NPanelFrame* OnlyFrameBut(const wxWindow* other)
    {
        NPanelFrame* found = nullptr;
        for (NPanelFrame* frame : manager->GetTemplate().GetFrames())
            if (frame != other)
                found = found ? nullptr : frame;
        return found;
    }

    NRealKelvane* controller = nullptr;
    platform::ScriptedPrompt prompt;
    test::FakeUserDialogs userChoices;
    NPanelManager* manager = nullptr;
    wxWeakRef<NPanelFrame> dialogFrame;
};

// Through the whole road: the machine's message, the link, the controller, the main window's relay, the
// panel manager. Nobody is logged on, so no dialog has a panel.
TEST_F(ControllerDialogTest, ADialogWithoutPanelShowsTheTextAnswersAndSwallowsTheNextClose)
{
    PDialogCommands::ResetForTests();
    struct Case {
        int code;
        std::string text;
        int button;
        std::string shown;
        int answer;
    };
    const std::vector<Case> cases = {
        {7, "Coolant low. Continue?", platform::IDOK, "Coolant low. Continue?", PDialogCommands::kExecutionContinue},
        {kSetSurface, "", platform::IDCANCEL, PDialogCommands::kUnrecognised, PDialogCommands::kExecutionStop},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        prompt.Script(c.button);
        SendDialogCommand(c.code, c.text);
        const std::optional<sim::SimMessage> answer = NextAnswer(20s);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->type, kMessageExecution);
        EXPECT_EQ(Fields(*answer), std::vector<int>{c.answer});
        ASSERT_FALSE(prompt.Shown().empty());
        EXPECT_EQ(prompt.Shown().back().text, c.shown);
        EXPECT_EQ(prompt.Shown().back().style, platform::MB_OKCANCEL | platform::MB_ICONEXCLAMATION);

        // The close that follows the answer is taken; the next one finds no dialog and is refused.
        SendDialogCommand(kClose);
        const int refused = SendDialogCommand(kClose);
        const std::optional<sim::SimMessage> refusal = NextAnswer(20s);
        ASSERT_TRUE(refusal);
        EXPECT_EQ(refusal->type, kChunkRefuse);
        EXPECT_EQ(refusal->id, refused) << "the first close was taken";
    }
    EXPECT_TRUE(manager->GetTemplate().GetFrames().empty());
}

TEST_F(ControllerDialogTest, AnAssignedDialogIsModalUntilTheControllerClosesItAlsoAfterOk)
{
    PDialogCommands::ResetForTests();
    LogOnWithSetSurfaceDialog();
    wxWeakRef<wxWindow> operatorPanel = OpenOperatorPanel();
    ASSERT_TRUE(operatorPanel);
    wxWindow& mainWindow = *App().GetMainFrame();

    OpenSetSurfaceDialog();
    NPanelFrame* frame = OnlyFrameBut(operatorPanel);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame, dialogFrame.get());
    EXPECT_EQ(frame->GetDocument().GetPathName(), PanelSample("MoveToPosition.pdk"));
    EXPECT_TRUE(prompt.Shown().empty()) << "no dialog question for the panel the controller asked for";
    EXPECT_EQ(manager->GetCurrentFrame(), frame);
    EXPECT_EQ(manager->GetOpenPanelCount(), 2);
    EXPECT_TRUE(frame->GetModalState().IsActive());
    EXPECT_TRUE(frame->IsEnabled());
    EXPECT_FALSE(mainWindow.IsEnabled());
    EXPECT_FALSE(operatorPanel->IsEnabled());

    // No loop of its own holds the program: the panels go on showing the machine.
    wxWindow* view = frame->GetViewWindow();
    ASSERT_NE(view, nullptr);
    const std::vector<NDigitalMeter*> entries = WindowsOf<NDigitalMeter>(*view);
    ASSERT_FALSE(entries.empty());
    simulator.Messages(0).SetItem(1, 0, 123456);
    EXPECT_TRUE(PumpUntil([&] { return entries[0]->GetText() == "123.456"; })) << entries[0]->GetText();

    // A value entered and sent with the panel's OK: the panel still waits for its controller.
    WhenKeyPadUp([](wxDialog& pad) {
        PressKeyPadButton(pad, "5");
        PressKeyPadButton(pad, "OK");
    });
    Click(*entries[0]);
    ASSERT_TRUE(PumpUntil([&] { return entries[0]->GetText() == "5"; }));
    NSimpleButton* ok = WindowsOf<NSimpleButton>(*view).at(0);
    ASSERT_TRUE(PumpUntil([&] { return ok->IsThisEnabled(); }));
    DropMessagesSoFar();
    Click(*ok);
    const std::optional<sim::SimMessage> sent = NextAnswer(20s);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->type, kMessageExecution);
    EXPECT_TRUE(frame->GetModalState().IsActive()) << "the OK does not end the controller's dialog";
    EXPECT_FALSE(mainWindow.IsEnabled());

    SendDialogCommand(kClose);
    EXPECT_TRUE(PumpUntil([&] { return !dialogFrame; }));
    EXPECT_TRUE(mainWindow.IsEnabled());
    EXPECT_TRUE(operatorPanel->IsEnabled());
    EXPECT_EQ(manager->GetTemplate().GetFrames().size(), 1u);
    EXPECT_EQ(manager->GetOpenPanelCount(), 1);
    const int refused = SendDialogCommand(kClose);
    const std::optional<sim::SimMessage> refusal = NextAnswer(20s);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->type, kChunkRefuse) << "no dialog is left to close";
    EXPECT_EQ(refusal->id, refused) << "the first close was taken";
}

// The close asked while the pad is up ends the pad as Cancel; the frame goes once the press that opened the pad
// has returned, and the entry sends nothing.
TEST_F(ControllerDialogTest, ACloseWhileTheKeyPadIsUpCancelsThePadAndClosesThePanel)
{
    PDialogCommands::ResetForTests();
    LogOnWithSetSurfaceDialog();
    OpenSetSurfaceDialog();
    if (HasFatalFailure())
        return;
    wxWindow* view = dialogFrame->GetViewWindow();
    ASSERT_NE(view, nullptr);
    NDigitalMeter* entry = WindowsOf<NDigitalMeter>(*view).at(0);
    ASSERT_TRUE(PumpUntil([&] { return !entry->GetText().empty(); })) << "a live value";
    DropMessagesSoFar();

    // The machine's close arrives while the pad waits for the operator.
    bool frameWhilePadUp = false;
    WhenKeyPadUp([&](wxDialog& pad) {
        PressKeyPadButton(pad, "7");
        frameWhilePadUp = dialogFrame && pad.IsModal();
        SendDialogCommand(kClose);
    });
    Click(*entry);
    // The press has returned; the frame goes only now.
    EXPECT_TRUE(frameWhilePadUp);
    ASSERT_TRUE(dialogFrame);
    EXPECT_NE(entry->GetText(), "7") << "the pad ended as Cancel";
    EXPECT_TRUE(PumpUntil([&] { return !dialogFrame; }));
    EXPECT_EQ(OpenKeyPad(), nullptr);
    EXPECT_TRUE(manager->GetTemplate().GetFrames().empty());
    EXPECT_TRUE(App().GetMainFrame()->IsEnabled());
    const std::optional<sim::SimMessage> answer = NextAnswer(1s);
    EXPECT_FALSE(answer) << "the cancelled entry sends nothing, and the close held off for the pad is taken: "
                         << (answer ? answer->type : 0);
}

// The sample operator panel's "Move to..." opens the dialog panel it names (after the dialog question).
TEST_F(ControllerDialogTest, APanelButtonIsEnabledAndOpensItsPanel)
{
    const std::string path = PanelSample("MachineOperator.pdk");
    NPanelDoc* doc = manager->OpenPanel(&path);
    ASSERT_NE(doc, nullptr);
    wxWindow* view = manager->GetTemplate().FrameOf(*doc)->GetViewWindow();
    NControlWindowBase* button = nullptr;
    for (NControlWindowBase* window : WindowsOf<NControlWindowBase>(*view))
        if (dynamic_cast<NPanelButtonControl*>(&window->GetControl()))
            button = window;
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(PumpUntil([&] { return button->IsThisEnabled(); }));

    prompt.Script(platform::IDOK);
    Click(*button);
    ASSERT_EQ(manager->GetTemplate().GetFrames().size(), 2u);
    const NPanelDoc& opened = manager->GetTemplate().GetFrames().back()->GetDocument();
    EXPECT_EQ(std::filesystem::path(opened.GetPathName()), std::filesystem::path(PanelSample("MoveToPosition.pdk")));
    ASSERT_EQ(prompt.Shown().size(), 1u);
    EXPECT_NE(prompt.Shown()[0].text.find(" is a Dialog Panel"), std::string::npos);
    EXPECT_EQ(manager->GetCurrentFrame(), manager->GetTemplate().GetFrames().back());
    EXPECT_EQ(manager->GetOpenPanelCount(), 2);
}

}  // namespace
}  // namespace ZEL
