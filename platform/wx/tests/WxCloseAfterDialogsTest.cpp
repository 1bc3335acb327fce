// A close request for the main window while a modal dialog or message box is up: GTK itself drops it, so it
// is kept and the window is asked to close once the last dialog has closed and its caller has taken the
// answer; once however often it was sent, never while a dialog still runs, and never for a request the
// dialog itself took. Without a dialog a request reaches the window as before. A main window that is itself a
// dialog run modally is not one of its own boxes. The requests go through GDK's queue, as those of the window
// manager do.

#include "WxTestFixture.h"

#include "WxCloseAfterDialogs.h"
#include "WxModalDialogs.h"

#include "MachineLoad.h"
#include "PollUntil.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include <gtk/gtk.h>

#include <chrono>
#include <functional>
#include <ostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace platform {
namespace {

enum class Dialog { Own, MessageBox };
enum class Target { MainWindow, TheDialog };
enum class Main { Frame, ModalDialog };

// The window manager's close request for a top-level window, as GDK queues it from the X server.
void RequestClose(wxTopLevelWindow& window)
{
    ASSERT_TRUE(WxTestLoop::QueueCloseRequest(window));
}

// Cancel, for this dialog alone (ending an outer wx dialog from inside an inner one would end the inner's loop):
// unless it has ended already, as a dialog that took a close request itself has.
void Answer(wxDialog& dialog)
{
    if (dialog.IsModal())
        dialog.EndModal(wxID_CANCEL);
    else if (auto* box = static_cast<GtkWidget*>(dialog.GetHandle()); box && GTK_IS_DIALOG(box) && gtk_widget_get_visible(box))
        gtk_dialog_response(GTK_DIALOG(box), GTK_RESPONSE_CANCEL);
}

// Everything GTK has queued, the requests above included, handled inside the loop that runs now.
void HandleQueuedEvents()
{
    while (gtk_events_pending())
        gtk_main_iteration_do(FALSE);
}

class WxCloseAfterDialogsTest : public WxTestFixture {
protected:
    void SetUp() override
    {
        WxTestFixture::SetUp();
        if (HasFatalFailure())
            return;
        frame = new wxFrame(nullptr, wxID_ANY, "Main", wxDefaultPosition, wxSize(300, 200));
        // The window stays for the next step: each close is noted and refused.
        frame->Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
            steps.push_back(dialogsRunning.AnyRunning() ? "close during a dialog" : "close");
            if (event.CanVeto())
                event.Veto();
        });
        frame->Show();
        ASSERT_TRUE(loop->PumpUntil([&] { return gtk_widget_get_window(static_cast<GtkWidget*>(frame->GetHandle())); }));
        keeper = std::make_unique<WxCloseAfterDialogs>(*frame);
    }

    void TearDown() override
    {
        keeper.reset();
        if (frame)
            frame->Destroy();
        if (loop)
            loop->Pump();
        WxTestFixture::TearDown();
    }

    // Shows a dialog of the kind over the main window; `during` runs inside it, after which it is answered.
    // Returns once the dialog's caller has gone on.
    void RunDialog(Dialog kind, const std::function<void(wxTopLevelWindow& shown)>& during, wxWindow* over = nullptr)
    {
        ++boxesUp;
        wxWindow* parent = over ? over : frame;
        std::unique_ptr<wxDialog> dialog;
        if (kind == Dialog::Own)
            dialog = std::make_unique<wxDialog>(parent, wxID_ANY, "Question", wxDefaultPosition, wxSize(200, 100));
        else
            dialog = std::make_unique<wxMessageDialog>(parent, "Are you sure?", "Question", wxOK | wxCANCEL);
        wxTheApp->CallAfter([&] {
            HandleQueuedEvents();   // the dialog has taken the input
            during(*dialog);
            HandleQueuedEvents();
            Answer(*dialog);
        });
        dialog->ShowModal();
        --boxesUp;
        steps.push_back("answered");
    }

    // Makes the main window a dialog run modally, as a program whose main window is a dialog does, and runs
    // `during` inside that run, which then ends.
    void RunAsMainDialog(const std::function<void(wxDialog& main)>& during)
    {
        keeper.reset();
        frame->Destroy();
        loop->Pump();
        auto* main = new wxDialog(nullptr, wxID_ANY, "Main", wxDefaultPosition, wxSize(300, 200));
        frame = main;
        main->Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
            steps.push_back(boxesUp > 0 ? "close during a dialog" : "close");
            if (event.CanVeto())
                event.Veto();
        });
        keeper = std::make_unique<WxCloseAfterDialogs>(*main);
        wxTheApp->CallAfter([&, main] {
            const bool shown = PollUntil(
                [&] {
                    HandleQueuedEvents();
                    return gtk_widget_get_window(static_cast<GtkWidget*>(main->GetHandle())) != nullptr;
                },
                LoadScaled(std::chrono::seconds(10)));
            if (shown)
                during(*main);
            else
                ADD_FAILURE() << "the main dialog was not shown";
            if (main->IsModal())
                main->EndModal(wxID_OK);
        });
        main->ShowModal();
    }

    // What happens from here until the loop has nothing left to do.
    std::vector<std::string> StepsAfterwards()
    {
        if (auto* main = dynamic_cast<wxDialog*>(frame); main && main->IsModal()) {
            // Inside the main dialog's run, whose loop is not the test's: both queues are emptied from here.
            const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
            do {
                HandleQueuedEvents();
                wxTheApp->ProcessPendingEvents();
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            } while (std::chrono::steady_clock::now() < end);
            return steps;
        }
        loop->PumpUntil([] { return !gtk_events_pending() && !wxTheApp->HasPendingEvents(); });
        loop->PumpFor(std::chrono::milliseconds(50));
        return steps;
    }

    wxTopLevelWindow* frame = nullptr;
    int boxesUp = 0;   // boxes shown by RunDialog that have not returned yet
    WxModalDialogs dialogsRunning;
    std::unique_ptr<WxCloseAfterDialogs> keeper;
    std::vector<std::string> steps;
};

struct DialogCase {
    const char* name;
    Dialog dialog;
    Target target;
    int requests;
    bool nested;   // the request comes during a second dialog over the first
    Main main = Main::Frame;
};

void PrintTo(const DialogCase& c, std::ostream* out)
{
    *out << c.name;
}

class WxCloseAfterDialogsCases : public WxCloseAfterDialogsTest, public testing::WithParamInterface<DialogCase> {
protected:
    void CloseOnceAfterTheLastDialog(const DialogCase& c);
};

TEST_P(WxCloseAfterDialogsCases, ARequestForTheMainWindowDuringADialogClosesItOnceAfterTheLastDialog)
{
    const DialogCase& c = GetParam();
    if (c.main == Main::Frame) {
        CloseOnceAfterTheLastDialog(c);
        return;
    }
    RunAsMainDialog([&](wxDialog&) { CloseOnceAfterTheLastDialog(c); });
    // The main dialog's own run ending is no box: no close follows it.
    const auto before = steps;
    EXPECT_EQ(StepsAfterwards(), before);
    EXPECT_FALSE(keeper->CloseWaits());
}

void WxCloseAfterDialogsCases::CloseOnceAfterTheLastDialog(const DialogCase& c)
{
    const auto request = [&](wxTopLevelWindow& shown) {
        for (int i = 0; i < c.requests; ++i)
            RequestClose(c.target == Target::MainWindow ? static_cast<wxTopLevelWindow&>(*frame) : shown);
    };
    RunDialog(c.dialog, [&](wxTopLevelWindow& outer) {
        if (!c.nested) {
            request(outer);
            return;
        }
        RunDialog(c.dialog, request);
        HandleQueuedEvents();
        EXPECT_EQ(keeper->CloseWaits(), c.target == Target::MainWindow && c.requests > 0);
    });

    std::vector<std::string> expected = {"answered"};
    if (c.nested)
        expected.insert(expected.begin(), "answered");
    if (c.target == Target::MainWindow && c.requests > 0)
        expected.push_back("close");
    EXPECT_EQ(StepsAfterwards(), expected);
    EXPECT_FALSE(keeper->CloseWaits());

    // The request was carried out: a later dialog with none brings no second close.
    RunDialog(c.dialog, [](wxTopLevelWindow&) {});
    expected.push_back("answered");
    EXPECT_EQ(StepsAfterwards(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, WxCloseAfterDialogsCases,
    testing::Values(DialogCase{"OwnDialogOneRequest", Dialog::Own, Target::MainWindow, 1, false},
                    DialogCase{"OwnDialogThreeRequests", Dialog::Own, Target::MainWindow, 3, false},
                    DialogCase{"MessageBoxOneRequest", Dialog::MessageBox, Target::MainWindow, 1, false},
                    DialogCase{"MessageBoxTwoRequests", Dialog::MessageBox, Target::MainWindow, 2, false},
                    DialogCase{"NoRequest", Dialog::MessageBox, Target::MainWindow, 0, false},
                    DialogCase{"NestedOwnDialogs", Dialog::Own, Target::MainWindow, 1, true},
                    DialogCase{"NestedMessageBoxes", Dialog::MessageBox, Target::MainWindow, 2, true},
                    DialogCase{"RequestForTheOwnDialog", Dialog::Own, Target::TheDialog, 1, false},
                    DialogCase{"RequestForTheMessageBox", Dialog::MessageBox, Target::TheDialog, 1, false},
                    DialogCase{"MainDialogMessageBoxOneRequest", Dialog::MessageBox, Target::MainWindow, 1, false,
                               Main::ModalDialog},
                    DialogCase{"MainDialogMessageBoxTwoRequests", Dialog::MessageBox, Target::MainWindow, 2, false,
                               Main::ModalDialog},
                    DialogCase{"MainDialogNestedOwnDialogs", Dialog::Own, Target::MainWindow, 1, true,
                               Main::ModalDialog},
                    DialogCase{"MainDialogNoRequest", Dialog::MessageBox, Target::MainWindow, 0, false,
                               Main::ModalDialog}),
    [](const testing::TestParamInfo<DialogCase>& info) { return std::string(info.param.name); });

TEST_F(WxCloseAfterDialogsTest, WithoutADialogTheRequestReachesTheWindowAtOnceAndOnlyOnce)
{
    RequestClose(*frame);
    HandleQueuedEvents();
    EXPECT_EQ(steps, std::vector<std::string>{"close"});
    EXPECT_FALSE(keeper->CloseWaits());
    EXPECT_EQ(StepsAfterwards(), std::vector<std::string>{"close"});
}

// A window that is gone by the time the dialog closes is not asked.
TEST_F(WxCloseAfterDialogsTest, AWindowDestroyedDuringTheDialogIsNotAskedAfterIt)
{
    RunDialog(Dialog::Own, [&](wxTopLevelWindow&) {
        RequestClose(*frame);
        HandleQueuedEvents();
        EXPECT_TRUE(keeper->CloseWaits());
    });
    delete frame;
    frame = nullptr;
    EXPECT_EQ(StepsAfterwards(), std::vector<std::string>{"answered"});
}

// A request that comes during the question the window's own close asks is that same close: once the close has
// gone on to destroy the window, the window is not asked again.
TEST_F(WxCloseAfterDialogsTest, ARequestDuringTheClosesOwnQuestionIsThatSameClose)
{
    keeper.reset();
    frame->Destroy();
    loop->Pump();
    frame = new wxFrame(nullptr, wxID_ANY, "Main", wxDefaultPosition, wxSize(300, 200));
    wxWeakRef<wxTopLevelWindow> window(frame);
    int closes = 0;
    frame->Bind(wxEVT_CLOSE_WINDOW, [&](wxCloseEvent&) {
        ++closes;
        RunDialog(Dialog::MessageBox, [&](wxTopLevelWindow&) { RequestClose(*window); });
        window->Destroy();
    });
    frame->Show();
    ASSERT_TRUE(loop->PumpUntil([&] { return gtk_widget_get_window(static_cast<GtkWidget*>(frame->GetHandle())); }));
    keeper = std::make_unique<WxCloseAfterDialogs>(*frame);

    frame->Close();
    EXPECT_EQ(StepsAfterwards(), std::vector<std::string>{"answered"});
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(loop->PumpUntil([&] { return !window; }));
    frame = window;
}

// A close kept while a box is up over a main dialog whose run then ends at once, before the close could be
// carried out: the dialog is on its way out and is not asked.
TEST_F(WxCloseAfterDialogsTest, AKeptCloseDoesNotReachAMainDialogWhoseRunHasEnded)
{
    RunAsMainDialog([&](wxDialog& main) {
        RunDialog(Dialog::MessageBox, [&](wxTopLevelWindow&) { RequestClose(main); });
        main.EndModal(wxID_OK);
    });
    EXPECT_EQ(StepsAfterwards(), std::vector<std::string>{"answered"});
    EXPECT_FALSE(keeper->CloseWaits());
}

// A library's main dialog run over the program's main window, each with a keeper of its own (a settings sheet
// that a program opens): a close for the sheet during a box over it ends the sheet once the box is answered,
// and one for the main window during that box waits for the sheet's end as well. Once the sheet's keeper has
// gone, the main window's still keeps its closes.
TEST_F(WxCloseAfterDialogsTest, AKeeperOfADialogOverTheMainWindowKeepsItsOwnClosesBesideTheMainWindows)
{
    auto* sheet = new wxDialog(frame, wxID_ANY, "Sheet", wxDefaultPosition, wxSize(250, 150));
    sheet->Bind(wxEVT_CLOSE_WINDOW, [&](wxCloseEvent&) {
        steps.push_back("sheet close");
        if (sheet->IsModal())
            sheet->EndModal(wxID_CANCEL);
    });
    // Should the kept close never come, the sheet ends anyway and the steps tell.
    wxTimer giveUp;
    giveUp.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        steps.push_back("sheet given up");
        if (sheet->IsModal())
            sheet->EndModal(wxID_ABORT);
    });
    {
        WxCloseAfterDialogs sheetKeeper(*sheet);
        wxTheApp->CallAfter([&] {
            giveUp.StartOnce(static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(LoadScaled(std::chrono::seconds(30))).count()));
            const bool shown = PollUntil(
                [&] {
                    HandleQueuedEvents();
                    return gtk_widget_get_window(static_cast<GtkWidget*>(sheet->GetHandle())) != nullptr;
                },
                LoadScaled(std::chrono::seconds(10)));
            ASSERT_TRUE(shown) << "the sheet was not shown";
            RunDialog(
                Dialog::MessageBox,
                [&](wxTopLevelWindow&) {
                    RequestClose(*sheet);
                    RequestClose(*frame);
                    HandleQueuedEvents();
                    EXPECT_TRUE(sheetKeeper.CloseWaits());
                    EXPECT_TRUE(keeper->CloseWaits());
                },
                sheet);
        });
        sheet->ShowModal();
        giveUp.Stop();
    }
    sheet->Destroy();
    EXPECT_EQ(StepsAfterwards(), (std::vector<std::string>{"answered", "sheet close", "close"}));

    RunDialog(Dialog::MessageBox, [&](wxTopLevelWindow&) { RequestClose(*frame); });
    EXPECT_EQ(StepsAfterwards(), (std::vector<std::string>{"answered", "sheet close", "close", "answered", "close"}));
}

}  // namespace
}  // namespace platform
