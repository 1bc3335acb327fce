// The editor through its real export under Xvfb: the test finds the sheet among the top-level windows and
// drives it from a script that runs inside the sheet's own modal loop.

#include "SetupDesk.h"

#include "CIniFile.h"
#include "FileBytes.h"
#include "ScriptedPrompt.h"
#include "SheetScript.h"
#include "TempFolder.h"
#include "WxTestFixture.h"

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/filectrl.h>
#include <wx/html/htmlwin.h>
#include <wx/listbox.h>
#include <wx/propdlg.h>
#include <wx/statbmp.h>
#include <wx/textctrl.h>

#include <csignal>
#include <cstdio>
#include <sys/resource.h>
#include <sys/stat.h>
#include <filesystem>
#include <thread>

namespace {

// Build-defined folders and a message that the tests compare against.
const std::string kCommonData = COMMON_TEST_DATA;
const std::string kNoHelp = "Sorry, but no help is available for this topic.";

// Control ids the sheet's pages and dialogs use.
constexpr int kHelpDisplay = 2003, kMCodeDefinitions = 1101, kMCodeHelp = 1105, kToolCompValues = 1102, kXYResolution = 1090,
              kPen1 = 1092, kAddFixture = 2019, kOriginCorner = 2030, kSwapAxes = 2031, kOriginIcon = 2029,
              kFixtureNumber = 2022, kFixtureX = 2023, kFixtureY = 2024, kToolComp1 = 2005, kAddMCode = 1102,
              kMCodeList = 1091, kMCodeNumber = 2004, kDeviceId = 2005, kDeviceActive = 1103, kEditFixture = 2020,
              kSlewSpeed = 2008, kAtcDelay = 2012, kXHigh = 1014;

// The first shown property sheet among the top-level windows. It is null before the editor shows
// the sheet and after the sheet closes, which the waits use to follow the sheet.
wxPropertySheetDialog* FindSheet()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* sheet = dynamic_cast<wxPropertySheetDialog*>(window); sheet && sheet->IsShown())
            return sheet;
    return nullptr;
}

// Matches the title exactly; "Open" is the drill file dialog, and a hidden dialog counts as
// closed.
wxDialog* FindDialog(const wxString& title)
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog && dialog->IsShown() && dialog->GetTitle() == title)
            return dialog;
    return nullptr;
}

// Searches parent's descendants for the id and gives null when the window is missing or of another
// type.
template <typename T>
T* Control(wxWindow* parent, int id)
{
    return dynamic_cast<T*>(wxWindow::FindWindowById(id, parent));
}

// Sends a button event to the button's own handlers, as a click would. A failed ASSERT_NE returns
// only from Click, so the step that called it goes on.
void Click(wxWindow* button)
{
    ASSERT_NE(button, nullptr);
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->ProcessWindowEvent(event);
}

void SetCheck(wxCheckBox* box, bool checked)
{
    // SetValue sends no checkbox event, so the event the page listens for is sent by hand with the
    // new state in its int.
    box->SetValue(checked);
    wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
    event.SetEventObject(box);
    event.SetInt(checked ? 1 : 0);
    box->ProcessWindowEvent(event);
}

void Choose(wxChoice* choice, int item)
{
    // SetSelection sends no choice event, so the event is sent with the item, as choosing from the
    // list would.
    choice->SetSelection(item);
    wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
    event.SetEventObject(choice);
    event.SetInt(item);
    choice->ProcessWindowEvent(event);
}

void SendFocus(wxWindow* control, wxEventType type)
{
    // A made-up focus event handled by the control's own event handler; the keyboard focus itself
    // does not move.
    wxFocusEvent event(type, control->GetId());
    event.SetEventObject(control);
    control->GetEventHandler()->ProcessEvent(event);
}

class SettingsSheetGuiTest : public platform::WxTestFixture {
protected:
    void SetUp() override
    {
        WxTestFixture::SetUp();
        // Routes the editor's message boxes to the scripted prompt, which keeps each text with its
        // caption for the checks.
        SetSetupDeskPrompt(&prompt);
        std::filesystem::create_directories(SETUPDESK_SCREENSHOTS);
    }
    void TearDown() override
    {
        // Unhooked before the fixture, and its prompt, go away.
        SetSetupDeskPrompt(nullptr);
        WxTestFixture::TearDown();
    }

    // The sheet exists only while Edit runs, so these helpers look it up afresh on each call and
    // belong inside steps.
    wxPropertySheetDialog* Sheet() { return FindSheet(); }
    wxBookCtrlBase* Book() { return Sheet()->GetBookCtrl(); }
    wxWindow* Page() { return Book()->GetCurrentPage(); }

    // The help text on the current page with leading whitespace trimmed, or a marker text when the
    // page has no help display.
    std::string HelpText()
    {
        auto* help = Control<wxHtmlWindow>(Page(), kHelpDisplay);
        if (!help)
            return "(no help display)";
        wxString text = help->ToText();
        return text.Trim(false).utf8_string();
    }

    // Steps that bring a page to the front by its tab's title.
    void ShowPage(const wxString& title)
    {
        // Selects every tab whose title matches. The wait then holds the script until the book
        // reports that page selected and the page is shown on screen.
        script.Do("select " + title.utf8_string(), [this, title] {
            for (size_t i = 0; i < Book()->GetPageCount(); ++i)
                if (Book()->GetPageText(i) == title)
                    Book()->SetSelection(i);
        });
        script.Wait("page " + title.utf8_string(), [this, title] {
            return Book()->GetPageText(static_cast<size_t>(Book()->GetSelection())) == title && Page()->IsShownOnScreen();
        });
    }

    // The window is given as a function because it exists only when the step runs; the pause first
    // lets it be drawn.
    void Screenshot(std::function<wxWindow*()> window, const std::string& name)
    {
        script.Pause(std::chrono::milliseconds(300));
        script.Do("screenshot " + name, [window, name] {
            wxWindow* shown = window();
            shown->Update();
            std::string path = platform::WxTestLoop::SaveScreenshot(*shown, SETUPDESK_SCREENSHOTS, name);
            std::printf("Screenshot: %s\n", path.c_str());
        });
    }

    // Opens a table dialog from a button of the current page, shoots it and lets `inside` work in it, then
    // closes it with `closeWith`.
    void InDialog(int button, const wxString& title, const std::string& shot, std::function<void(wxDialog&)> inside,
                  int closeWith)
    {
        // Each part is a separate step or wait, because the table dialog runs its own modal loop
        // and the later steps run inside it.
        script.Do("open " + title.utf8_string(), [this, button] { Click(wxWindow::FindWindowById(button, Page())); });
        script.Wait(title.utf8_string() + " shown", [title] { return FindDialog(title) != nullptr; });
        Screenshot([title] { return FindDialog(title); }, shot);
        script.Do("fill " + title.utf8_string(), [title, inside] { inside(*FindDialog(title)); });
        script.Do("close " + title.utf8_string(),
                  [title, closeWith] { Click(wxWindow::FindWindowById(closeWith, FindDialog(title))); });
        // Waiting for the close keeps the next step from finding the dialog still up.
        script.Wait(title.utf8_string() + " closed", [title] { return FindDialog(title) == nullptr; });
    }

    void CloseSheet(int button)
    {
        // The button is found under the sheet, so wxID_OK and wxID_CANCEL mean the sheet's own
        // buttons.
        script.Do("close the sheet", [this, button] { Click(wxWindow::FindWindowById(button, Sheet())); });
    }

    // Runs the editor on the file with the script; true when the script ran to its end.
    void Edit(const std::string& path)
    {
        // EditProjectFile runs the sheet modally, and the steps queued before this call run inside
        // that loop.
        script.Start();
        EditProjectFile(path.c_str());
        script.Stop();
        EXPECT_EQ(script.Failure(), "") << "the script waited in vain";
        EXPECT_TRUE(script.Finished());
    }

    TempFolder folder;
    platform::ScriptedPrompt prompt;
    SheetScript script;
};

TEST_F(SettingsSheetGuiTest, EveryPageAndTableDialogShowsAndCancelLeavesTheFileAsItWas)
{
    const std::string path = folder / "project.qva";
    // A copy, so neither the edits nor Cancel can touch the shared test data.
    WriteBytes(path, ReadBytes(kCommonData + "/windows_project.qva"));
    const std::string before = ReadBytes(path);
    std::vector<wxString> titles;
    wxString sheetTitle;
    bool mcodeHelpEnabled = true;
    script.Wait("the sheet", [] { return FindSheet() != nullptr; });
    script.Do("read the sheet", [&] {
        sheetTitle = Sheet()->GetTitle();
        for (size_t i = 0; i < Book()->GetPageCount(); ++i)
            titles.push_back(Book()->GetPageText(i));
    });
    // Every tab is visited; for example, "File Settings" is saved as SetupDesk-file-settings.png.
    for (const char* page : {"File Settings", "CNC", "HPGL", "DXF", "Job Estimating", "Fixture Table",
                             "Machine Settings"}) {
        ShowPage(page);
        wxString name = wxString(page).Lower();
        name.Replace(" ", "-");
        Screenshot([this] { return static_cast<wxWindow*>(Sheet()); }, "SetupDesk-" + name.utf8_string() + ".png");
        // Both CNC table dialogs are opened and cancelled, one of them after its field was
        // changed.
        if (std::string(page) == "CNC") {
            InDialog(kMCodeDefinitions, "MCode Definitions", "SetupDesk-mcode-definitions.png",
                     [&](wxDialog& d) { mcodeHelpEnabled = wxWindow::FindWindowById(kMCodeHelp, &d)->IsEnabled(); },
                     wxID_CANCEL);
            InDialog(kToolCompValues, "Tool Comp Values", "SetupDesk-tool-comp-values.png",
                     [](wxDialog& d) { Control<wxTextCtrl>(&d, kToolComp1)->ChangeValue("2.5"); }, wxID_CANCEL);
        }
        if (std::string(page) == "HPGL")
            script.Do("change Pen 1", [this] { Control<wxTextCtrl>(Page(), kPen1)->ChangeValue("6"); });
        if (std::string(page) == "Fixture Table")
            InDialog(kAddFixture, "Fixture Information", "SetupDesk-fixture-information.png", [](wxDialog&) {},
                     wxID_CANCEL);
    }
    // Cancel must drop every edit made above.
    CloseSheet(wxID_CANCEL);
    Edit(path);

    EXPECT_EQ(sheetTitle, wxString::FromUTF8(path) + " Properties");
    EXPECT_EQ(titles, (std::vector<wxString>{"File Settings", "CNC", "HPGL", "DXF", "Job Estimating", "Fixture Table",
                                              "Machine Settings"}));
    // Byte for byte, so Cancel writes nothing at all.
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_FALSE(mcodeHelpEnabled) << "the file names no M-code help document";
    // Only the file's stray lines were told, once, under the editor's caption.
    ASSERT_EQ(prompt.Shown().size(), 1u);
    EXPECT_EQ(prompt.Shown()[0].text, "PARSE ERROR: Key value found outside of section");
    EXPECT_EQ(prompt.Shown()[0].caption, "SetupDesk");
}

TEST_F(SettingsSheetGuiTest, EditsOnEveryKindOfControlReachTheFileOnOkAndTheConverterReadsThem)
{
    const std::string path = folder / "project.qva";
    // Only these keys at first; CADImporter is never on a page and must reach the file unchanged.
    WriteBytes(path, "[HPGL]\r\nPen1 = 1\r\n[CADImporter]\r\nLinkContours = 1\r\n");
    wxString icon;
    script.Wait("the sheet", [] { return FindSheet() != nullptr; });
    ShowPage("Machine Settings");
    script.Do("Northwest with swapped axes", [&] {
        // Item 3 with swapped axes; the expectations below read it back as Origin 7 and as the
        // icon named origin-2011.
        Choose(Control<wxChoice>(Page(), kOriginCorner), 3);
        SetCheck(Control<wxCheckBox>(Page(), kSwapAxes), true);
        // The icon's name is read in the same step, right after the choice and checkbox events
        // were handled.
        icon = Control<wxStaticBitmap>(Page(), kOriginIcon)->GetName();
    });
    ShowPage("Fixture Table");
    // A new fixture numbered 10 at (1.5, 2); the file gets it with six decimals and a FixtureCount
    // of 1.
    InDialog(kAddFixture, "Fixture Information", "SetupDesk-fixture-added.png", [](wxDialog& d) {
        Control<wxTextCtrl>(&d, kFixtureNumber)->ChangeValue("10");
        Control<wxTextCtrl>(&d, kFixtureX)->ChangeValue("1.5");
        Control<wxTextCtrl>(&d, kFixtureY)->ChangeValue("2");
    }, wxID_OK);
    ShowPage("CNC");
    InDialog(kToolCompValues, "Tool Comp Values", "SetupDesk-tool-comp-edited.png",
             [](wxDialog& d) { Control<wxTextCtrl>(&d, kToolComp1)->ChangeValue("-0.1"); }, wxID_OK);
    ShowPage("HPGL");
    script.Do("Pen 1 and the resolution", [this] {
        Control<wxTextCtrl>(Page(), kPen1)->ChangeValue("3");
        // ChangeValue sends no text event, so only the sheet's reading on OK takes these values.
        Control<wxTextCtrl>(Page(), kXYResolution)->ChangeValue("100");
    });
    CloseSheet(wxID_OK);
    Edit(path);

    EXPECT_EQ(icon, "origin-2011");
    CIniFile written;
    ASSERT_TRUE(written.Load(path));
    EXPECT_EQ(written.GetInt("Machine_Settings", "Origin", -1), 7);
    // Number, X and Y are joined by commas, with X and Y given to six decimals.
    EXPECT_EQ(written.GetString("FIXTURES", "Fixture00", ""), "10,1.500000,2.000000");
    EXPECT_EQ(written.GetInt("FIXTURES", "FixtureCount", -1), 1);
    EXPECT_EQ(written.GetString("CNC", "ToolCompVal00", ""), "01-0.100000");
    EXPECT_EQ(written.GetInt("HPGL", "Pen1", -1), 3);
    EXPECT_EQ(written.GetString("HPGL", "XYResolution", ""), "100.000000");
    EXPECT_EQ(written.GetInt("CADImporter", "LinkContours", -1), 1);
    // No DXF section is written, since the file had none to begin with.
    EXPECT_FALSE(written.SectionExists("DXF"));
    // No message came, since every typed value was in range.
    EXPECT_TRUE(prompt.Shown().empty());

    // The plot converter reads what the sheet wrote: pen 1 is tool 3, 100 plotter units make one unit.
    const std::string job = folder / "job.tr";
    // The converter runs on a sample plot with the written file as its project; its output is
    // thrown away, and only the exit code and the job file are checked.
    const std::string command = std::string(PLOTCONVERT_COMMAND) + " '" + PLOT_TEST_DATA + "/sample.plt' '" + job +
                                "' '" + path + "' >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string converted = ReadBytes(job);
    EXPECT_NE(converted.find("3 tool_change"), std::string::npos) << converted;
    // The resolution of 100 makes the sample's 100-unit coordinates one unit each.
    EXPECT_NE(converted.find("1.00000 1.00000 AC"), std::string::npos) << converted;
}

TEST_F(SettingsSheetGuiTest, TheDxfPageShowsOnlyForAFileWithADxfSection)
{
    const struct {
        const char* file;
        size_t pages;
    } cases[] = {{"[HPGL]\r\nPen1 = 1\r\n", 6}, {"[DXF]\r\n", 7}};
    for (const auto& c : cases) {
        const std::string path = folder / "project.qva";
        WriteBytes(path, c.file);
        size_t pages = 0;
        // A fresh script for each case, since the one before has already run all its steps.
        script = SheetScript();
        script.Wait("the sheet", [] { return FindSheet() != nullptr; });
        script.Do("count the pages", [&] { pages = Book()->GetPageCount(); });
        CloseSheet(wxID_OK);
        Edit(path);
        EXPECT_EQ(pages, c.pages);
        EXPECT_EQ(ReadBytes(path), c.file) << "OK without an edit writes nothing";
    }
}

TEST_F(SettingsSheetGuiTest, AFieldThatIsNoIntegerKeepsThePageWithTheFieldSelected)
{
    const std::string path = folder / "project.qva";
    WriteBytes(path, "[HPGL]\r\nPen1 = 1\r\n");
    const std::string before = ReadBytes(path);
    wxString pageAfter, selected;
    script.Wait("the sheet", [] { return FindSheet() != nullptr; });
    ShowPage("HPGL");
    // "12a" fails the integer check that runs when the page is left.
    script.Do("12a in Pen 1", [this] { Control<wxTextCtrl>(Page(), kPen1)->ChangeValue("12a"); });
    // Leaving the page makes the sheet refuse the field, show the message and bring HPGL back with
    // the field selected.
    script.Do("leave the page", [this] { Book()->SetSelection(0); });
    auto selection = [this] {
        auto* pen = Control<wxTextCtrl>(Page(), kPen1);
        return pen ? pen->GetStringSelection() : wxString("(not on this page)");
    };
    // Each poll records the page and selection, so the values kept are those seen when HPGL came
    // back to the front.
    script.Wait("HPGL in front again", [&] {
        pageAfter = Book()->GetPageText(static_cast<size_t>(Book()->GetSelection()));
        selected = selection();
        return pageAfter == "HPGL";
    });
    // OK reads the fields again and refuses the same field, so the sheet stays open with 12a still
    // selected.
    CloseSheet(wxID_OK);
    script.Do("look again", [&] { selected += "|" + selection(); });
    // Cancel then closes the sheet, and the file keeps its bytes.
    CloseSheet(wxID_CANCEL);
    Edit(path);

    EXPECT_EQ(pageAfter, "HPGL");
    EXPECT_EQ(selected, "12a|12a") << "selected on leaving the page and on OK";
    std::vector<std::string> texts;
    for (const auto& shown : prompt.Shown())
        texts.push_back(shown.text);
    // One message when the page was left and one on OK.
    EXPECT_EQ(texts, std::vector<std::string>(2, "Please enter an integer."));
    EXPECT_EQ(ReadBytes(path), before);
}

// A number the job tools could not use is refused at OK with its range, the sheet stays open and the file as
// it was.
TEST_F(SettingsSheetGuiTest, ATypedValueOutsideItsRangeKeepsTheSheetOpen)
{
    const struct {
        const char* page;
        int field;
        const char* typed;
        const char* message;
    } cases[] = {
        {"HPGL", kXYResolution, "-5", "Please enter a number between 0 and 1000000."},
        {"HPGL", kPen1 + 1, "70000", "Please enter an integer between 1 and 9999."},
        {"Job Estimating", kSlewSpeed, "0", "Please enter a number between 0.001 and 100000."},
        {"Job Estimating", kAtcDelay, "-1", "Please enter an integer between 0 and 3600000."},
        {"Machine Settings", kXHigh, "1e300", "Please enter a number between -1000000 and 1000000."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.page) + " " + c.typed);
        const std::string path = folder / "project.qva";
        WriteBytes(path, "[HPGL]\r\nPen1 = 1\r\n");
        // The prompt keeps the messages of the earlier cases, so each case looks only at the ones
        // it adds.
        const std::size_t shownBefore = prompt.Shown().size();
        script = SheetScript();
        bool stillOpen = false;
        script.Wait("the sheet", [] { return FindSheet() != nullptr; });
        ShowPage(c.page);
        script.Do("type the value", [&] { Control<wxTextCtrl>(Page(), c.field)->ChangeValue(c.typed); });
        // OK is refused because of the value, so the next step still finds the sheet.
        CloseSheet(wxID_OK);
        script.Do("still open?", [&] { stillOpen = FindSheet() != nullptr; });
        // Cancel then ends the sheet, so Edit returns.
        CloseSheet(wxID_CANCEL);
        Edit(path);
        EXPECT_TRUE(stillOpen);
        ASSERT_EQ(prompt.Shown().size(), shownBefore + 1);
        EXPECT_EQ(prompt.Shown()[shownBefore].text, c.message);
        // The bytes are unchanged after both the refused OK and Cancel.
        EXPECT_EQ(ReadBytes(path), "[HPGL]\r\nPen1 = 1\r\n");
    }
}

TEST_F(SettingsSheetGuiTest, FocusChangesClearTheHelpAndShowTheNewControlsTopic)
{
    // Never written: the sheet is cancelled, and the file is checked not to exist.
    const std::string path = folder / "project.qva";
    std::vector<std::string> seen;
    script.Wait("the sheet", [] { return FindSheet() != nullptr; });
    script.Do("opening help", [&] { seen.push_back(HelpText()); });
    ShowPage("HPGL");
    script.Do("focus XY Resolution", [&] {
        // The help is read right after the event is handled, with no trip through the event loop.
        SendFocus(Control<wxWindow>(Page(), kXYResolution), wxEVT_SET_FOCUS);
        seen.push_back(HelpText());
    });
    script.Do("focus from XY Resolution to Pen 1", [&] {
        // Leaving a control clears the help before the next control's topic comes up; seen[2] must
        // be empty.
        SendFocus(Control<wxWindow>(Page(), kXYResolution), wxEVT_KILL_FOCUS);
        seen.push_back(HelpText());
        SendFocus(Control<wxWindow>(Page(), kPen1), wxEVT_SET_FOCUS);
        seen.push_back(HelpText());
    });
    ShowPage("Machine Settings");
    script.Do("opening help and an unmapped control", [&] {
        seen.push_back(HelpText());
        // Swap Axes has no help topic mapped, so the help shows kNoHelp.
        SendFocus(Control<wxWindow>(Page(), kSwapAxes), wxEVT_SET_FOCUS);
        seen.push_back(HelpText());
    });
    CloseSheet(wxID_CANCEL);
    Edit(path);

    ASSERT_EQ(seen.size(), 6u);
    EXPECT_EQ(seen[0].rfind("DEFAULT DIRECTORY", 0), 0u) << seen[0];
    EXPECT_EQ(seen[1].rfind("SCALING FOR X, Y and Z AXIS", 0), 0u) << seen[1];
    EXPECT_EQ(seen[2], "");
    EXPECT_EQ(seen[3].rfind("PEN MAPPING", 0), 0u) << seen[3];
    EXPECT_NE(seen[3].find("translated to native code"), std::string::npos);
    EXPECT_EQ(seen[4].rfind("Origin", 0), 0u) << seen[4];
    EXPECT_EQ(seen[5], kNoHelp);
    EXPECT_FALSE(std::filesystem::exists(path)) << "Cancel creates no file";

    // From another thread the export only says so.
    testing::internal::CaptureStderr();
    // The call comes from a thread that is not the GUI thread. It only writes a notice to stderr,
    // and joining at once keeps that output inside the capture.
    std::thread([&] { EditProjectFile(path.c_str()); }).join();
    EXPECT_NE(testing::internal::GetCapturedStderr().find("called from a thread other than"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(SettingsSheetGuiTest, TableDialogsReplaceAnMCodeInPlaceAndRefuseADuplicateFixture)
{
    const std::string path = folder / "project.qva";
    // Two M-codes and two fixtures, numbered 5 and 7, set up for the replacement and the
    // duplicate.
    WriteBytes(path, "[CNC]\r\nMCodeCount = 2\r\nMCode00 = 0800511\r\nMCode01 = 0500100\r\n"
                     "[FIXTURES]\r\nFixtureCount = 2\r\nFixture00 = 5,1,1\r\nFixture01 = 7,2,2\r\n");
    std::vector<wxString> rows;
    script.Wait("the sheet", [] { return FindSheet() != nullptr; });
    ShowPage("CNC");
    script.Do("open MCode Definitions", [this] { Click(wxWindow::FindWindowById(kMCodeDefinitions, Page())); });
    script.Wait("MCode Definitions shown", [] { return FindDialog("MCode Definitions") != nullptr; });
    // Add with M 8, a code the table already holds, replaces that row instead of adding a third.
    script.Do("add", [] { Click(wxWindow::FindWindowById(kAddMCode, FindDialog("MCode Definitions"))); });
    script.Wait("Modify MCode shown", [] { return FindDialog("Modify MCode") != nullptr; });
    script.Do("M 8 on device 9, active", [] {
        wxDialog* modify = FindDialog("Modify MCode");
        Control<wxTextCtrl>(modify, kMCodeNumber)->ChangeValue("8");
        Control<wxTextCtrl>(modify, kDeviceId)->ChangeValue("9");
        Control<wxCheckBox>(modify, kDeviceActive)->SetValue(true);
        Click(wxWindow::FindWindowById(wxID_OK, modify));
    });
    script.Wait("Modify MCode closed", [] { return FindDialog("Modify MCode") == nullptr; });
    // The rows are read while the definitions dialog is still up, then confirmed with its OK.
    script.Do("read the rows and confirm", [&] {
        wxDialog* definitions = FindDialog("MCode Definitions");
        for (const wxString& row : Control<wxListBox>(definitions, kMCodeList)->GetStrings())
            rows.push_back(row);
        Click(wxWindow::FindWindowById(wxID_OK, definitions));
    });
    script.Wait("MCode Definitions closed", [] { return FindDialog("MCode Definitions") == nullptr; });
    ShowPage("Fixture Table");
    // Edit works on the fixture the page has selected, which the step names fixture 5.
    script.Do("edit fixture 5", [this] { Click(wxWindow::FindWindowById(kEditFixture, Page())); });
    script.Wait("Fixture Information shown", [] { return FindDialog("Fixture Information") != nullptr; });
    // Renumbering it to 7, a number fixture 01 already has, must be refused with a message and
    // change nothing.
    script.Do("into 7", [] {
        wxDialog* fixture = FindDialog("Fixture Information");
        Control<wxTextCtrl>(fixture, kFixtureNumber)->ChangeValue("7");
        Click(wxWindow::FindWindowById(wxID_OK, fixture));
    });
    script.Wait("Fixture Information closed", [] { return FindDialog("Fixture Information") == nullptr; });
    CloseSheet(wxID_OK);
    Edit(path);

    // Listed by M number, with the replaced M08 row now showing device 009 and Active.
    EXPECT_EQ(rows, (std::vector<wxString>{"    M05         001       Inactive     No ",
                                           "    M08         009       Active       No "}));
    std::vector<std::string> texts;
    for (const auto& shown : prompt.Shown())
        texts.push_back(shown.text);
    EXPECT_EQ(texts, std::vector<std::string>{"There is already a fixture with this number defined (no changes made)"});
    CIniFile written;
    ASSERT_TRUE(written.Load(path));
    // The written keys follow the list order, so the untouched M05 entry moves to MCode00 and the
    // count stays 2.
    EXPECT_EQ(written.GetString("CNC", "MCode00", ""), "0500100");
    EXPECT_EQ(written.GetString("CNC", "MCode01", ""), "0800910");
    EXPECT_EQ(written.GetInt("CNC", "MCodeCount", -1), 2);
    // Both fixtures are unchanged after the refused edit.
    EXPECT_EQ(written.GetString("FIXTURES", "Fixture00", ""), "5,1,1");
    EXPECT_EQ(written.GetString("FIXTURES", "Fixture01", ""), "7,2,2");
}

// The sheet's close box clicked while one of its dialogs is up, which GTK keeps from the sheet while the dialog
// holds the input: the sheet closes as Cancel once the dialog is answered, and the file stays as it was.
TEST_F(SettingsSheetGuiTest, ACloseAskedForWhileADialogIsUpClosesTheSheetOnceItIsAnswered)
{
    const std::string path = folder / "project.qva";
    WriteBytes(path, "[CNC]\r\nMCodeCount = 1\r\nMCode00 = 0500100\r\n");
    const std::string before = ReadBytes(path);
    bool stayedWhileDialogUp = false;
    script.Wait("the sheet", [] { return FindSheet() != nullptr; });
    ShowPage("CNC");
    script.Do("open MCode Definitions", [this] { Click(wxWindow::FindWindowById(kMCodeDefinitions, Page())); });
    script.Wait("MCode Definitions shown", [] { return FindDialog("MCode Definitions") != nullptr; });
    // The close request is queued while the definitions dialog holds the input.
    script.Do("close the sheet", [this] { EXPECT_TRUE(platform::WxTestLoop::QueueCloseRequest(*Sheet())); });
    script.Do("answer the dialog", [&] {
        // Read before the dialog is answered, so the sheet must still be there and modal.
        stayedWhileDialogUp = FindSheet() != nullptr && FindSheet()->IsModal();
        Click(wxWindow::FindWindowById(wxID_CANCEL, FindDialog("MCode Definitions")));
    });
    // Never met: the sheet's end ends the script before this wait runs out, unless the close was dropped.
    script.Wait("the sheet closed by the close asked for", [] { return false; });

    // Edit's Finished check would fail here, since the last wait never completes, so the run is
    // written out by hand.
    script.Start();
    EditProjectFile(path.c_str());
    script.Stop();
    EXPECT_EQ(script.Failure(), "") << "the close asked for during the dialog was dropped";
    EXPECT_TRUE(stayedWhileDialogUp) << "the sheet closed while its dialog was up";
    EXPECT_EQ(ReadBytes(path), before);
}

TEST_F(SettingsSheetGuiTest, AFileThatCannotBeReadIsReportedAndNoSheetOpens)
{
    const std::string path = folder / "folder.qva";
    // A directory stands where the project file should be, so reading it fails.
    std::filesystem::create_directory(path);
    bool sheetSeen = false;
    // The assignment records a sheet if one ever appears; with none, the editor returns after its
    // error message.
    script.Wait("a sheet, which must not come", [&] { return sheetSeen = FindSheet() != nullptr; });
    script.Start();
    EditProjectFile(path.c_str());
    script.Stop();
    EXPECT_FALSE(sheetSeen);
    ASSERT_EQ(prompt.Shown().size(), 1u);
    // The message joins the path and the system's error text.
    EXPECT_EQ(prompt.Shown()[0].text, "Error on file " + path + ": Is a directory");
    // The failed read leaves the directory in place.
    EXPECT_TRUE(std::filesystem::is_directory(path));
}

// Each block gets the path and the file-size limit that was in force before the test, so unblock
// can put that limit back.
struct WriteBlock {
    const char* name;
    const char* reason;
    void (*block)(const std::string& path, const rlimit& normal);
    void (*unblock)(const std::string& path, const rlimit& normal);
};

// A file made read-only, and a full disk (a file-size limit stands in for it).
const WriteBlock kWriteBlocks[] = {
    {"ReadOnlyFile", "Permission denied",
     [](const std::string& path, const rlimit&) { ::chmod(path.c_str(), 0444); },
     [](const std::string& path, const rlimit&) { ::chmod(path.c_str(), 0644); }},
    {"FullDisk", "File too large",
     [](const std::string&, const rlimit& normal) {
         rlimit limit = normal;
         limit.rlim_cur = 10;  // less than the one changed key the save writes
         setrlimit(RLIMIT_FSIZE, &limit);
     },
     [](const std::string&, const rlimit& normal) { setrlimit(RLIMIT_FSIZE, &normal); }},
};

// Runs the write-blocked save once for each entry of kWriteBlocks.
class SheetWriteBlockTest : public SettingsSheetGuiTest, public ::testing::WithParamInterface<WriteBlock> {};

TEST_P(SheetWriteBlockTest, AFileThatCannotBeWrittenKeepsTheSheetOpenWithTheEditsForAnotherTry)
{
    const WriteBlock& b = GetParam();
    const std::string path = folder / "project.qva";
    WriteBytes(path, "[HPGL]\r\nPen1 = 1\r\n");
    const std::string before = ReadBytes(path);
    // The limit in force now is saved so that every unblock can restore it.
    rlimit oldLimit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &oldLimit), 0);
    bool stillOpen = false;
    std::string bytesAfterFailure;
    script.Wait("the sheet", [] { return FindSheet() != nullptr; });
    ShowPage("HPGL");
    // The block comes after the sheet has read the file, so only the save on OK meets it.
    script.Do("Pen 1 and a blocked write", [&] {
        Control<wxTextCtrl>(Page(), kPen1)->ChangeValue("5");
        b.block(path, oldLimit);
    });
    CloseSheet(wxID_OK);
    // Lifted after the refused OK and before the second one. The bytes read here show what the
    // failed save left in the file.
    script.Do("the file may be written again", [&] {
        b.unblock(path, oldLimit);
        stillOpen = FindSheet() != nullptr;
        bytesAfterFailure = ReadBytes(path);
    });
    // The second OK saves the edit that outlived the failed save.
    CloseSheet(wxID_OK);
    Edit(path);
    // Lifted again here in case the step above never ran, so the limit or mode does not stay on
    // for later tests.
    b.unblock(path, oldLimit);

    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(bytesAfterFailure, before);
    ASSERT_EQ(prompt.Shown().size(), 1u);
    // The error text comes from the system: "Permission denied" for the read-only file and "File
    // too large" past the size limit.
    EXPECT_EQ(prompt.Shown()[0].text, "Error on file " + path + ": " + b.reason);
    CIniFile written;
    ASSERT_TRUE(written.Load(path));
    EXPECT_EQ(written.GetInt("HPGL", "Pen1", 0), 5) << "the edits survived the failed save";
}

INSTANTIATE_TEST_SUITE_P(Blocks, SheetWriteBlockTest, ::testing::ValuesIn(kWriteBlocks),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsSheetGuiTest, TheDrillFileButtonOpensTheDrillDialogAndOkStoresItsChoice)
{
    // Ids local to this test: the drill file field and its browse button on Machine Settings, and
    // the preview inside the drill dialog.
    constexpr int kDrillFile = 2032, kBrowseDrillFile = 2033, kPreview = 100;
    const std::string path = folder / "project.qva";
    const std::string drills = folder / "head.dat";
    // The key is there but empty, which is what the field must still show after Cancel.
    WriteBytes(path, "[Machine_Settings]\r\nGangDrillFile = \r\n");
    WriteBytes(drills, "[DRILLS]\r\nNum_Drills=1\r\nDrill1_X=1\r\nDrill1_Diameter=1\r\n");
    std::string help;
    wxString afterCancel, afterOk;
    bool hasPreview = false;
    // The file chooser among the Open dialog's direct children, or null if it has none.
    auto fileCtrl = [] {
        for (wxWindow* child : FindDialog("Open")->GetChildren())
            if (auto* files = dynamic_cast<wxFileCtrl*>(child))
                return files;
        return static_cast<wxFileCtrl*>(nullptr);
    };
    script.Wait("the sheet", [] { return FindSheet() != nullptr; });
    ShowPage("Machine Settings");
    script.Do("browse, then cancel", [this] { Click(wxWindow::FindWindowById(kBrowseDrillFile, Page())); });
    script.Wait("the drill dialog", [] { return FindDialog("Open") != nullptr; });
    script.Do("read the help and cancel", [&] {
        // The sheet's help display shows the browse button's topic while the drill dialog is up.
        help = HelpText();
        hasPreview = wxWindow::FindWindowById(kPreview, FindDialog("Open")) != nullptr;
        // A file is selected before Cancel, so an empty field afterwards shows that Cancel drops
        // the selection.
        fileCtrl()->SetPath(wxString::FromUTF8(drills));
        Click(wxWindow::FindWindowById(wxID_CANCEL, FindDialog("Open")));
    });
    script.Wait("the dialog closed", [] { return FindDialog("Open") == nullptr; });
    script.Do("the field after Cancel", [&] { afterCancel = Control<wxTextCtrl>(Page(), kDrillFile)->GetValue(); });
    script.Do("browse again", [this] { Click(wxWindow::FindWindowById(kBrowseDrillFile, Page())); });
    script.Wait("the drill dialog", [] { return FindDialog("Open") != nullptr; });
    script.Do("select the drill file", [&] { fileCtrl()->SetPath(wxString::FromUTF8(drills)); });
    // The chooser reads its folder after opening and then selects its first file, so OK waits
    // until the chooser holds this selection.
    script.Wait("the selection", [&] { return fileCtrl()->GetPath() == wxString::FromUTF8(drills); });
    script.Do("OK", [] { Click(wxWindow::FindWindowById(wxID_OK, FindDialog("Open"))); });
    script.Wait("the dialog closed", [] { return FindDialog("Open") == nullptr; });
    script.Do("the field after OK", [&] { afterOk = Control<wxTextCtrl>(Page(), kDrillFile)->GetValue(); });
    CloseSheet(wxID_OK);
    Edit(path);

    EXPECT_EQ(help.rfind("Browse For Drill File", 0), 0u) << help;
    EXPECT_TRUE(hasPreview) << "Xvfb offers OpenGL";
    EXPECT_EQ(afterCancel, "");
    EXPECT_EQ(afterOk, wxString::FromUTF8(drills));
    CIniFile written;
    ASSERT_TRUE(written.Load(path));
    // The whole path the dialog gave back is stored under GangDrillFile.
    EXPECT_EQ(written.GetString("Machine_Settings", "GangDrillFile", "?"), drills);
}

}  // namespace
