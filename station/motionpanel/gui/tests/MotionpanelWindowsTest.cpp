// Motionpanel's windows on the screen: the main sheet with its pages, the wizard (skipped and with a search
// over an in-process line), the connection sheet, the colour texts, and the library in its host program.
// Screenshots of the five pages, wizard page 2 after a search and the connection sheet.

#include "CAddWizard.h"
#include "CColourText.h"
#include "CConfigRegistry.h"
#include "CControllerPropertySheet.h"
#include "CMainPropertyPage1.h"
#include "CMainPropertyPage3.h"
#include "CMainPropertySheet.h"
#include "ConnectionStore.h"
#include "LinkTestSupport.h"
#include "MotionpanelStrings.h"
#include "ScriptedPrompt.h"
#include "SimulatedStationLine.h"
#include "TempRegistryHome.h"
#include "WxTestFixture.h"
#include "MachineLoad.h"
#include "PollUntil.h"

#include <CplApplet.h>

#include <gtk/gtk.h>

#include <wx/checkbox.h>
#include <wx/evtloop.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <dlfcn.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>

// posix_spawn is given the test's own environment, so the child processes see the same display and
// settings home.
extern char** environ;

namespace motionpanel {
namespace {

using namespace std::chrono_literals;

// Dialogs answered by the test: message boxes from a script, the colour and font dialogs recorded.
class TestDialogs final : public IAppletDialogs {
public:
    // Every file or folder choice comes back empty, as a cancelled dialog would.
    class NoFiles final : public IFileOpenDialog {
    public:
        std::optional<std::string> Choose(const FileOpenRequest&) override { return std::nullopt; }
    };
    class NoFolders final : public IFolderDialog {
    public:
        Choice Show(const std::string&, const std::string&) override { return {}; }
    };

    platform::IPrompt& Prompt() override { return prompt; }
    IFileOpenDialog& Files() override { return m_files; }
    IFolderDialog& Folders() override { return m_folders; }
    std::optional<TerminalPageModel::FontChoice> ChooseFont(wxWindow*, const TerminalFont&, int) override
    {
        return std::nullopt;
    }
    // Every colour dialog records the colour it started from and answers 0x0000FF, as if the user
    // had picked it.
    std::optional<int> ChooseColour(wxWindow*, int colour) override
    {
        colourStarts.push_back(colour);
        return 0x0000FF;
    }

    platform::ScriptedPrompt prompt;
    std::vector<int> colourStarts;

private:
    NoFiles m_files;
    NoFolders m_folders;
};

class MotionpanelWindowsTest : public platform::WxTestFixture {
protected:
    void SetUp() override
    {
        WxTestFixture::SetUp();
        // The simulated controller answers by default; a test that wants no answers turns silent
        // on itself.
        controller.Faults().silent = false;
    }

    // Shows the window a moment so it is painted, then saves it.
    void Screenshot(wxWindow& window, const std::string& name)
    {
        window.Show();
        window.Raise();
        int ticks = 0;
        // The window must be on screen, and the condition must then pass 20 more times, before the
        // picture is taken; the wait gives up after 20 s.
        loop->PumpUntil([&] { return window.IsShownOnScreen() && ++ticks > 20; }, 20s);
        EXPECT_FALSE(platform::WxTestLoop::SaveScreenshot(window, MOTIONPANEL_TEST_OUTPUT_DIR, name).empty());
    }

    // The same inside a modal dialog's own loop, which the test's loop cannot pump.
    void ScreenshotInModal(wxWindow& window, const std::string& name)
    {
        const auto deadline = std::chrono::steady_clock::now() + platform::LoadScaled(20s);
        int ticks = 0;
        // A modal dialog runs its own event loop, so this yields to the active loop directly and
        // sleeps 10 ms each turn until the deadline, which is scaled by machine load.
        while (!(window.IsShownOnScreen() && ++ticks > 20) && std::chrono::steady_clock::now() < deadline) {
            wxEventLoopBase::GetActive()->YieldFor(wxEVT_CATEGORY_ALL);
            std::this_thread::sleep_for(10ms);
        }
        EXPECT_FALSE(platform::WxTestLoop::SaveScreenshot(window, MOTIONPANEL_TEST_OUTPUT_DIR, name).empty());
    }

    AppletContext Context()
    {
        // The context reports a single port, COM1, and builds each link on a simulated line at
        // 19200 baud with no parity. That line runs over the test's controller and ticking clock,
        // and each port name resolves to itself.
        return AppletContext{dialogs, [] { return std::optional<std::vector<std::string>>({"COM1"}); }, [this] {
                                 station::LinkEnvironment environment;
                                 environment.clock = &clock;
                                 environment.resolvePort = [](const std::string& name) { return name; };
                                 environment.serialPorts = [this] {
                                     return std::make_unique<sim::SimulatedStationLine>(
                                         controller, sim::StationLineSettings{19200, platform::Parity::None}, 256);
                                 };
                                 return std::make_unique<station::MotionpanelControllerLink>(environment);
                             }};
    }

    TempRegistryHome home;
    TestDialogs dialogs;
    sim::StationController controller;
    station::test::TickingClock clock;
};

TEST_F(MotionpanelWindowsTest, TheSheetListsConnectionsWithIconsAndTheDefaultMark)
{
    ConnectionStore store("");
    store.WriteConnection(kSerialConnection, kNewSubkey, "Router on COM1", "COM1", 9600, 0);
    store.WriteConnection(kNetworkConnection, kNewSubkey, "Engraver", "10.0.0.2", 2101, 0);
    // 2500 is stored and the page shows "2", and the "7" typed later is stored as 7000: the field
    // shows whole seconds and writes them back times 1000.
    CConfigRegistry().SetFolderloopRefreshTime(2500);
    AppletContext context = Context();
    auto* sheet = new CMainPropertySheet(nullptr, "", context);
    sheet->Show();
    wxListCtrl* list = sheet->General().List();
    // The list is filled once the General page opens, which the sheet starts through CallAfter, so
    // the loop is pumped until both rows are there.
    ASSERT_TRUE(loop->PumpUntil([&] { return list->GetItemCount() == 2; }));
    EXPECT_EQ(list->GetItemText(0), "Router on COM1");
    // The first connection written carries the default mark, and the second carries none.
    EXPECT_EQ(list->GetItemText(0, 1), "*Default*");
    EXPECT_EQ(list->GetItemText(1, 1), "");
    wxListItem item;
    item.SetId(1);
    item.SetMask(wxLIST_MASK_IMAGE);
    ASSERT_TRUE(list->GetItem(item));
    // The second row, the network connection, is expected to use image 1.
    EXPECT_EQ(item.GetImage(), 1);
    EXPECT_EQ(list->GetSelectedItemCount(), 1);   // the default stands in for the selection
    // With connections stored, no question comes up.
    EXPECT_TRUE(dialogs.prompt.Shown().empty());

    const std::array<const char*, 5> names{"general", "dnc-settings", "terminal-settings", "job-queue-settings",
                                           "folder-loop-settings"};
    // Selecting each page in turn opens it, so every page has read its values before Accept writes
    // them.
    for (int page = 0; page < MainSheetModel::kPageCount; ++page) {
        sheet->SelectPage(static_cast<MainSheetModel::Page>(page));
        Screenshot(*sheet, std::string("motionpanel-") + names[static_cast<std::size_t>(page)] + ".png");
    }
    // 1073 is the folder loop page's refresh field, IDC_REFRESH.
    auto* refresh = static_cast<wxTextCtrl*>(sheet->FindWindow(1073));
    EXPECT_EQ(refresh->GetValue(), "2");
    refresh->SetValue("7");
    sheet->Accept();
    EXPECT_EQ(CConfigRegistry().GetFolderloopRefreshTime(), 7000);
    // A setting on a page nobody changed is expected to read 0 after OK.
    EXPECT_EQ(CConfigRegistry().GetQuickfeed(), 0);
    // Destroy only queues the deletion of a top-level window; the pump then lets it happen before
    // the fixture ends.
    sheet->Destroy();
    loop->Pump();
}

// A name moved from Windows in its code page (not UTF-8) shows as that code page reads it in the list, and in the
// connection sheet's caption and description field that Properties... opens.
TEST_F(MotionpanelWindowsTest, ANameFromWindowsShowsInTheListTheSheetAndItsCaption)
{
    ConnectionStore("").WriteConnection(kSerialConnection, kNewSubkey, "A", "COM1", 9600, 0);
    // The description is written straight into the store as raw bytes, replacing the name under
    // subkey 0001.
    CConfigRegistry().SetDescription("0001", "Fr\xE4se Nord");
    AppletContext context = Context();
    auto* sheet = new CMainPropertySheet(nullptr, "", context);
    sheet->Show();
    wxListCtrl* list = sheet->General().List();
    ASSERT_TRUE(loop->PumpUntil([&] { return list->GetItemCount() == 1; }));
    EXPECT_EQ(list->GetItemText(0).utf8_string(), "Fr\xC3\xA4se Nord");
    list->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);

    bool sheetSeen = false;
    // Properties runs the connection sheet modally and returns only when it ends. The checks are
    // therefore queued to run inside that modal loop, which they end with Cancel; sheetSeen shows
    // that they ran at all.
    sheet->CallAfter([&] {
        CControllerPropertySheet* properties = nullptr;
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* found = dynamic_cast<CControllerPropertySheet*>(window))
                properties = found;
        ASSERT_NE(properties, nullptr);
        sheetSeen = true;
        // The same bytes have to reach the caption and the description field, and both are read as
        // UTF-8.
        EXPECT_EQ(properties->GetTitle().utf8_string(), "Fr\xC3\xA4se Nord Properties");
        auto* description = static_cast<wxTextCtrl*>(
            properties->Page().FindWindow(CControllerPropertyPage1::IDC_DESCRIPTION));
        EXPECT_EQ(description->GetValue().utf8_string(), "Fr\xC3\xA4se Nord");
        properties->EndModal(wxID_CANCEL);
    });
    sheet->General().Properties();
    EXPECT_TRUE(sheetSeen);
    sheet->Destroy();
    loop->Pump();
}

// The connection sheet's description field shows every stored name whole, and OK writes only what it showed:
// a name of 100 to 254 characters is kept by an OK without an edit, one longer than the store keeps is refused
// and stays, and an emptied field is refused with a message instead of erasing the name.
TEST_F(MotionpanelWindowsTest, TheConnectionSheetNeverWritesANameItDidNotShowWhole)
{
    const std::string emptyRefusal = "The description is empty. Please enter a name for this connection.";
    struct Case {
        const char* what;
        std::string stored;
        bool emptyTheField;
        bool accepted;
        std::string message;   // the one box, if any
    } cases[] = {
        {"a long name, no edit", std::string(200, 'L'), false, true, ""},
        {"a name of 254 characters, no edit", std::string(254, 'M'), false, true, ""},
        {"a name longer than the store keeps, no edit", std::string(300, 'O'), false, false,
         "The description may be at most 254 bytes long; this one has 300. Please choose a shorter description."},
        {"a long name, field emptied", std::string(200, 'L'), true, false, emptyRefusal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own settings home, so a name stored by one case cannot leak into the
        // next.
        TempRegistryHome home;
        ConnectionStore("").WriteConnection(kSerialConnection, kNewSubkey, "A", "COM2", 19200, 2);
        CConfigRegistry().SetDescription("0001", c.stored);
        // The scripted prompt keeps every text it has shown, so only the texts added after this
        // count belong to this case.
        const std::size_t boxesBefore = dialogs.prompt.ShownTexts().size();
        AppletContext context = Context();
        // The sheet is given the stored name directly, together with subkey 0001.
        auto* sheet = new CControllerPropertySheet(nullptr, "", context, "0001", c.stored);
        sheet->Show();
        auto* field = static_cast<wxTextCtrl*>(sheet->Page().FindWindow(CControllerPropertyPage1::IDC_DESCRIPTION));
        EXPECT_EQ(field->GetValue().utf8_string(), c.stored);
        if (c.emptyTheField)
            field->SetValue("");
        // Accept reports whether the page took the values; a refusal leaves the sheet open.
        EXPECT_EQ(sheet->Page().Accept(), c.accepted);
        const std::vector<std::string> shown = dialogs.prompt.ShownTexts();
        const std::vector<std::string> boxes(shown.begin() + static_cast<long>(boxesBefore), shown.end());
        EXPECT_EQ(boxes, c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
        std::string stored;
        // In every case, accepted or refused, the name read back at any length must equal what was
        // stored before.
        EXPECT_TRUE(ConnectionStore("").ReadDescriptionAnyLength("0001", stored));
        EXPECT_EQ(stored, c.stored);
        sheet->Destroy();
        loop->Pump();
    }
}

TEST_F(MotionpanelWindowsTest, AClickOnAColourTextOpensTheColourChoice)
{
    // The terminal page's normal text is expected to start from store colour index 1.
    CConfigRegistry().SetFontColor(1, 0x00AA00);
    ConnectionStore("").WriteConnection(kSerialConnection, kNewSubkey, "A", "COM1", 9600, 0);
    AppletContext context = Context();
    auto* sheet = new CMainPropertySheet(nullptr, "", context);
    sheet->Show();
    sheet->SelectPage(MainSheetModel::kTerminal);
    CColourText* normal = sheet->Terminal().ColourText(TerminalPageModel::kNormal);
    ASSERT_TRUE(loop->PumpUntil([&] { return normal->IsShownOnScreen(); }));
    // A short extra pump lets the text settle in its place before the simulated click.
    loop->PumpFor(200ms);

    wxUIActionSimulator mouse;
    // The click lands in the centre of the text: its screen position plus half its width and half
    // its height.
    const wxPoint centre = normal->GetScreenRect().GetPosition() + wxSize(normal->GetSize().x / 2, normal->GetSize().y / 2);
    mouse.MouseMove(centre);
    mouse.MouseClick();
    ASSERT_TRUE(loop->PumpUntil([&] { return !dialogs.colourStarts.empty(); }));
    EXPECT_EQ(dialogs.colourStarts[0], 0x00AA00);
    // The text shows the colour the dialog answered, and Accept then writes that colour to the
    // store.
    EXPECT_EQ(normal->GetForegroundColour().GetRGB(), 0x0000FFu);
    sheet->Accept();
    EXPECT_EQ(CConfigRegistry().GetFontColor(1), 0x0000FF);
    sheet->Destroy();
    loop->Pump();
}

TEST_F(MotionpanelWindowsTest, SkippingTheSearchLeadsToTheConnectionSheetWhereNetworkShowsTheAddressFields)
{
    AppletContext context = Context();
    auto* wizard = new CAddWizard(nullptr, "", context);
    // Turning detection off before the wizard is shown makes page 2 skip the search and report it
    // as aborted.
    wizard->Page1().DontDetect()->SetValue(true);
    wizard->Show();
    wizard->ShowPage(&wizard->Page1());
    wizard->ShowPage(&wizard->Page2());
    ASSERT_TRUE(loop->PumpUntil([&] { return wizard->Page2().ResultText()->IsShown(); }));
    EXPECT_EQ(wizard->Page2().StatusText()->GetLabel(), "Aborted...");
    // Only the first 40 characters of the result text are compared with the string resource.
    EXPECT_EQ(wizard->Page2().ResultText()->GetLabel().utf8_string().substr(0, 40),
              LoadString(IDS_NOT_SEARCHED)->substr(0, 40));

    bool sheetSeen = false;
    // Finish runs the connection sheet modally, so the checks are queued to run inside its loop,
    // and Accept ends that loop.
    wizard->CallAfter([&] {
        CControllerPropertySheet* sheet = nullptr;
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* found = dynamic_cast<CControllerPropertySheet*>(window))
                sheet = found;
        ASSERT_NE(sheet, nullptr);
        sheetSeen = true;
        EXPECT_EQ(sheet->GetTitle(), "New Motion Controller Properties");
        auto& page = sheet->Page();
        // Choosing port entry 4 is expected to switch the page to a network connection: baud and
        // parity hide, the address fields show with IP and Port prompts, and verify is disabled.
        page.SelectPort(4);
        EXPECT_FALSE(page.FindWindow(CControllerPropertyPage1::IDC_BAUD)->IsShown());
        EXPECT_FALSE(page.FindWindow(CControllerPropertyPage1::IDC_PARITY)->IsShown());
        EXPECT_TRUE(page.FindWindow(CControllerPropertyPage1::IDC_IP)->IsShown());
        EXPECT_EQ(page.FindWindow(CControllerPropertyPage1::IDC_FIRST_PROMPT)->GetLabel(), "&IP:");
        EXPECT_EQ(page.FindWindow(CControllerPropertyPage1::IDC_SECOND_PROMPT)->GetLabel(), "&Port:");
        EXPECT_FALSE(page.FindWindow(CControllerPropertyPage1::IDC_VERIFY)->IsEnabled());
        static_cast<wxTextCtrl*>(page.FindWindow(CControllerPropertyPage1::IDC_IP))->SetValue("192.168.4.20");
        static_cast<wxTextCtrl*>(page.FindWindow(CControllerPropertyPage1::IDC_IP_PORT))->SetValue("5001");
        ScreenshotInModal(*sheet, "motionpanel-connection-sheet.png");
        // Accepting here stores the new connection, which is then read back under subkey 0001.
        sheet->Accept();
    });
    wizard->Finish();
    EXPECT_TRUE(sheetSeen);
    const CConfigRegistry config;
    std::string ip;
    config.GetIP("0001", ip);
    EXPECT_EQ(config.GetType("0001"), kNetworkConnection);
    EXPECT_EQ(ip, "192.168.4.20");
    EXPECT_EQ(config.GetIPPort("0001"), 5001);
    wizard->Destroy();
    loop->Pump();
}

TEST_F(MotionpanelWindowsTest, TheSearchListsTheControllerItFindsAndFinishStoresIt)
{
    AppletContext context = Context();
    auto* wizard = new CAddWizard(nullptr, "", context);
    wizard->Show();
    wizard->ShowPage(&wizard->Page1());
    wizard->ShowPage(&wizard->Page2());
    // The search can take up to 60 s to reach its final status; the test then waits for the worker
    // to stop before reading what was found.
    ASSERT_TRUE(loop->PumpUntil([&] { return wizard->Page2().StatusText()->GetLabel() == "Testing Complete!"; }, 60s));
    ASSERT_TRUE(loop->PumpUntil([&] { return !wizard->Page2().Searching(); }));
    // The simulated line answers at 19200 baud with no parity on COM1, so that is the one entry
    // found.
    EXPECT_EQ(wizard->Page2().FoundTexts(), (std::vector<std::string>{"COM1 19200 None"}));
    EXPECT_TRUE(wizard->FindWindow(wxID_FORWARD)->IsEnabled());
    EXPECT_TRUE(wizard->Page2().ResultText()->IsShown());
    Screenshot(*wizard, "motionpanel-wizard-found.png");
    wizard->Finish();
    std::string port;
    CConfigRegistry().GetPort("0001", port);
    EXPECT_EQ(port, "COM1");
    EXPECT_EQ(CConfigRegistry().GetBaud("0001"), 19200);
    EXPECT_EQ(CConfigRegistry().GetParity("0001"), 0);
    wizard->Destroy();
    loop->Pump();
}

TEST_F(MotionpanelWindowsTest, CancelDuringASearchReturnsOnceTheWorkerHasEnded)
{
    // A silent controller never answers, so the search is still under way when it is stopped.
    controller.Faults().silent = true;
    AppletContext context = Context();
    auto* wizard = new CAddWizard(nullptr, "", context);
    wizard->Show();
    wizard->ShowPage(&wizard->Page1());
    wizard->ShowPage(&wizard->Page2());
    ASSERT_TRUE(loop->PumpUntil([&] { return !wizard->Page2().StatusText()->GetLabel().empty(); }));
    // StopSearch returns only once the worker has ended, so Searching is already false right after
    // it.
    wizard->Page2().StopSearch();
    EXPECT_FALSE(wizard->Page2().Searching());
    // The further 100 ms show that no late completion status arrives from the worker.
    loop->PumpFor(100ms);
    EXPECT_NE(wizard->Page2().StatusText()->GetLabel(), "Testing Complete!");
    EXPECT_FALSE(wizard->Page2().ResultText()->IsShown());
    wizard->Destroy();
    loop->Pump();
}

TEST_F(MotionpanelWindowsTest, TheLibraryStartsWhereAUserInterfaceRuns)
{
    void* library = ::dlopen(MOTIONPANEL_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << ::dlerror();
    auto applet = reinterpret_cast<platform::CplAppletFunction>(::dlsym(library, "CPlApplet"));
    ASSERT_NE(applet, nullptr);
    // In a process that runs a user interface, CPL_INIT answers 1, unlike in LibraryTest.
    EXPECT_EQ(applet(nullptr, platform::CPL_INIT, 0, 0), 1);
    EXPECT_EQ(applet(nullptr, platform::CPL_EXIT, 0, 0), 0);
    ::dlclose(library);
}

// The desktop's message box on the screen now (GTK runs it itself, outside wx's list of windows); none: nullptr.
GtkWidget* ShownMessageBox()
{
    GtkWidget* shown = nullptr;
    // GTK hands back a new list that must be freed; the last mapped message dialog in it wins.
    GList* windows = gtk_window_list_toplevels();
    for (GList* item = windows; item != nullptr; item = item->next) {
        auto* widget = static_cast<GtkWidget*>(item->data);
        if (GTK_IS_MESSAGE_DIALOG(widget) && gtk_widget_get_mapped(widget))
            shown = widget;
    }
    g_list_free(windows);
    return shown;
}

// The sheet's close box clicked while its first question is up (no connection yet: it offers to add one), which
// GTK keeps from the sheet while the box holds the input: the sheet closes once the box is answered. The library
// runs as a Control Panel runs it, with its own message boxes.
TEST_F(MotionpanelWindowsTest, ACloseAskedForWhileTheSheetsQuestionIsUpClosesTheSheetOnceItIsAnswered)
{
    void* library = ::dlopen(MOTIONPANEL_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << ::dlerror();
    auto applet = reinterpret_cast<platform::CplAppletFunction>(::dlsym(library, "CPlApplet"));
    ASSERT_NE(applet, nullptr);
    ASSERT_EQ(applet(nullptr, platform::CPL_INIT, 0, 0), 1);

    // The sheet is looked up by its title among the toolkit's top-level windows on every tick.
    const auto sheet = [] {
        wxDialog* found = nullptr;
        for (wxWindow* top : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<wxDialog*>(top); dialog && dialog->GetTitle() == "Motion Controller Properties")
                found = dialog;
        return found;
    };
    bool sent = false, givenUp = false;
    std::optional<bool> stayedWhileBoxUp;
    const auto deadline = std::chrono::steady_clock::now() + platform::LoadScaled(30s);
    wxTimer tick;
    // The timer keeps firing inside whichever event loop is running, including the modal loops
    // that CPL_DBLCLK starts, every 20 ms.
    tick.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        wxDialog* shownSheet = sheet();
        GtkWidget* box = ShownMessageBox();
        // After the deadline the box is answered with No, or else the modal sheet is cancelled, so
        // that CPL_DBLCLK returns and the expectations can report what failed.
        if (std::chrono::steady_clock::now() > deadline) {
            // The close never came: the sheet is ended so that the test can tell.
            givenUp = true;
            if (box)
                gtk_dialog_response(GTK_DIALOG(box), GTK_RESPONSE_NO);
            else if (shownSheet && shownSheet->IsModal())
                shownSheet->EndModal(wxID_CANCEL);
            return;
        }
        // Nothing happens until both the sheet and its question are up, and nothing more happens
        // once the result has been taken.
        if (!shownSheet || !box || stayedWhileBoxUp)
            return;
        if (!sent) {
            // The first tick that sees the box queues the close request; its result is kept, so a
            // failed attempt is retried on the next tick.
            sent = platform::WxTestLoop::QueueCloseRequest(*shownSheet);
            return;
        }
        // The request reached the program while the box was up, a tick ago.
        stayedWhileBoxUp = shownSheet->IsModal();
        gtk_dialog_response(GTK_DIALOG(box), GTK_RESPONSE_NO);
    });
    tick.Start(20);
    // CPL_DBLCLK runs the sheet modally and returns only once the sheet has ended.
    applet(nullptr, platform::CPL_DBLCLK, 0, 0);
    tick.Stop();
    EXPECT_TRUE(sent) << "no question came";
    EXPECT_EQ(stayedWhileBoxUp, std::optional<bool>(true)) << "the sheet closed while its question was up";
    EXPECT_FALSE(givenUp) << "the close asked for during the question was dropped";
    applet(nullptr, platform::CPL_EXIT, 0, 0);
    ::dlclose(library);
}

// cplhost as a person runs it: its output, and the sheet on the screen.
std::string RunAndRead(std::vector<std::string> arguments, int& status)
{
    // The child's standard output goes into a pipe; if the pipe cannot be made, an empty text is
    // returned and status is not touched.
    int output[2];
    if (::pipe(output) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    // The child closes its copy of the read end, and the parent closes the write end below, so
    // read reaches end of file when the child exits.
    posix_spawn_file_actions_addclose(&actions, output[0]);
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(output[1]);
    std::string text;
    char buffer[256];
    // Reading goes on until end of file or an error, appending only the bytes actually read.
    for (ssize_t n; (n = ::read(output[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    ::close(output[0]);
    ::waitpid(pid, &status, 0);
    return text;
}

TEST_F(MotionpanelWindowsTest, TheHostListsTheAppletAndOpensItsSheet)
{
    int status = -1;
    // The host's list mode prints the applet's name and description, separated by a tab, on one
    // line.
    EXPECT_EQ(RunAndRead({CPLHOST, "--list", MOTIONPANEL_LIBRARY}, status),
              "Motion Controller\tMotion Controller Configuration\n");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    ConnectionStore("").WriteConnection(kSerialConnection, kNewSubkey, "A", "COM1", 9600, 0);
    std::string host = CPLHOST, open = "--open", zero = "0", path = MOTIONPANEL_LIBRARY;
    char* argv[] = {host.data(), open.data(), zero.data(), path.data(), nullptr};
    pid_t pid = -1;
    ASSERT_EQ(::posix_spawn(&pid, host.c_str(), nullptr, nullptr, argv, environ), 0);
    // The X server's window tree is read through xwininfo every 100 ms, for up to 60 s scaled by
    // machine load, until the sheet's title appears.
    const bool shown = platform::PollUntil(
        [] {
            int ignored = 0;
            return RunAndRead({"/usr/bin/xwininfo", "-root", "-tree"}, ignored)
                       .find("\"Motion Controller Properties\"") != std::string::npos;
        },
        platform::LoadScaled(60s), 100ms);
    ::kill(pid, SIGTERM);
    ::waitpid(pid, &status, 0);
    // The host is sent SIGTERM and reaped whether or not the sheet appeared, and only then is the
    // result checked.
    EXPECT_TRUE(shown);
}

}  // namespace
}  // namespace motionpanel
