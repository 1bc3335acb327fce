// Job files opened in the running console: the template chosen by extension, "Open File As" when
// the extension does not decide (answered by a scripted chooser), a second document for a file
// already open, the file prompt's filter, and the job text view's display lines and scrolling.

#include "ShellTestFixture.h"

#include "CMainFrame.h"
#include "NEssiDoc.h"
#include "NGMDoc.h"
#include "NHpglDoc.h"
#include "NJobDocTemplate.h"
#include "NJobTextView.h"
#include "NOpenFileAsTypeDlg.h"
#include "PanelDeckDocManager.h"
#include "ShellCommandIds.h"

#include "GtkWarningCounter.h"

#include <wx/listbox.h>
#include <wx/wx.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace ZEL {
namespace {

using namespace std::chrono_literals;

// Answers "Open File As" from a script: the index of the template to take, -1 for Cancel.
class ScriptedChooserApp final : public CPanelDeckApp {
public:
    // answer is an index into the offered templates, with any negative value meaning Cancel.
    // offers counts the calls, and offered keeps the last list shown.
    int answer = -1;
    int offers = 0;
    std::vector<NJobDocTemplate*> offered;

protected:
    // This replaces the real "Open File As" dialog. templates.at throws if answer is past the end
    // of the list.
    NJobDocTemplate* RunOpenFileAsDialog(const std::vector<NJobDocTemplate*>& templates) override
    {
        ++offers;
        offered = templates;
        return answer < 0 ? nullptr : templates.at(std::size_t(answer));
    }
};

// Notes the message boxes shown and answers OK.
class RecordingPrompt final : public platform::IPrompt {
public:
    // Records the text, caption and style of each box, in order, and always answers IDOK.
    int MessageBox(const std::string& text, const std::string& caption, unsigned style) override
    {
        texts.push_back(text);
        captions.push_back(caption);
        styles.push_back(style);
        return platform::IDOK;
    }
    std::vector<std::string> texts;
    std::vector<std::string> captions;
    std::vector<unsigned> styles;
};

using platform::GtkWarningCounter;

// Concatenates piece times times; a zero or negative count gives an empty string.
std::string Repeat(const std::string& piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

class JobDocumentTest : public ShellTestFixture {
protected:
    // The base fixture is set up first. mkdtemp then rewrites the XXXXXX in the pattern in place,
    // creating a unique folder for the job files.
    void SetUp() override
    {
        ShellTestFixture::SetUp();
        char pattern[] = "/tmp/jobs-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_folder = pattern;
        // m_app is kept so tests can set the chooser's answer and read what it was offered.
        m_app = new ScriptedChooserApp;
        ASSERT_TRUE(StartApp({}, m_app));
        // Tests start only once the main frame exists and is shown, because opened jobs become
        // tabs in it.
        ASSERT_TRUE(PumpUntil([this] { return App().GetMainFrame() && App().GetMainFrame()->IsShown(); }));
    }
    void TearDown() override
    {
        ShellTestFixture::TearDown();
        // The folder is removed after the base TearDown, including every job file written into it.
        std::filesystem::remove_all(m_folder);
    }

    std::string WriteJob(const std::string& name, const std::string& text)
    {
        const std::string path = m_folder + "/" + name;
        // Binary mode writes the text byte for byte. The temporary stream is flushed and closed at
        // the end of the statement, before the path is returned.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    std::vector<wxDocument*> Documents()
    {
        const wxDocVector documents = App().GetDocManager()->GetDocumentsVector();
        // Copied into a std::vector so tests can compare sizes, index and take back().
        return {documents.begin(), documents.end()};
    }
    NJobTextView* ViewOf(wxDocument* document) { return dynamic_cast<NJobTextView*>(document->GetFirstView()); }
    // Opens a file as File Open does and answers the document it brought, or null.
    wxDocument* Open(const std::string& path)
    {
        const std::size_t before = Documents().size();
        // Documents is counted before opening so the open can be checked to add exactly one
        // document. The newest document is taken to be the last one in the manager's list.
        if (!App().OpenDocumentFile(path))
            return nullptr;
        EXPECT_EQ(Documents().size(), before + 1);
        return Documents().back();
    }
    // Waits for the view to paint, after asking it to.
    bool Painted(NJobTextView& view)
    {
        // Refresh and Update ask for a paint, then the pump waits up to 5 s for shown lines. An
        // empty view never counts as painted, so that case needs a fixed pump instead.
        view.GetWindow()->Refresh();
        view.GetWindow()->Update();
        return PumpUntil([&] { return !view.GetShownLines().empty(); }, 5s);
    }
    void MainCommand(int id)
    {
        // MainCommand sends a menu event to the main frame's handlers, while Command sends it to
        // the view's own window. The view's scrolling commands are handled there.
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(App().GetMainFrame());
        App().GetMainFrame()->GetEventHandler()->ProcessEvent(event);
    }
    void Command(NJobTextView& view, int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(view.GetWindow());
        view.GetWindow()->GetEventHandler()->ProcessEvent(event);
    }

    ScriptedChooserApp* m_app = nullptr;
    std::string m_folder;
};

TEST_F(JobDocumentTest, TheExtensionPicksTheTemplate)
{
    // The counter is created before the files are opened, so it sees any warnings raised while the
    // tabs are made.
    GtkWarningCounter warnings;
    wxDocument* hpgl = Open(WriteJob("JOB.PLT", "IN;SP1;PU0,0;PD100,100;\n"));
    wxDocument* gm = Open(WriteJob("part.gm", "G0 X0 Y0\n"));
    wxDocument* essi = Open(WriteJob("cut.ess", "3\n"));
    // Each of the three extensions is matched to a template directly, so the chooser is never
    // asked.
    EXPECT_EQ(m_app->offers, 0);
    EXPECT_NE(dynamic_cast<NHpglDoc*>(hpgl), nullptr);
    EXPECT_NE(dynamic_cast<NGMDoc*>(gm), nullptr);
    EXPECT_NE(dynamic_cast<NEssiDoc*>(essi), nullptr);
    for (wxDocument* document : {hpgl, gm, essi}) {
        ASSERT_NE(document, nullptr);
        ASSERT_NE(ViewOf(document), nullptr);
        EXPECT_NE(ViewOf(document)->GetFrame(), nullptr);
    }
    // Each in a tab of its own; the last opened is the one in front.
    EXPECT_EQ(App().GetMainFrame()->GetNotebook()->GetPageCount(), 3u);
    EXPECT_EQ(App().GetMainFrame()->GetActiveChild(), ViewOf(essi)->GetFrame());
    EXPECT_TRUE(PumpUntil([this] { return App().GetMainFrame()->GetTitle() == "PanelDeck - cut.ess"; }))
        << App().GetMainFrame()->GetTitle();
    EXPECT_EQ(hpgl->GetUserReadableName(), "JOB.PLT");
    EXPECT_EQ(static_cast<NJobTextDoc*>(hpgl)->GetJob()->GetTitle(), "JOB.PLT");
    EXPECT_EQ(static_cast<NJobTextDoc*>(hpgl)->GetJobTypeCode(), 2);
    // Opening job tabs is quiet: no GLib or GTK warnings about the child frames.
    EXPECT_TRUE(warnings.messages.empty()) << warnings.messages.front();
    // Each opened file goes to the top of the recent-file list, and the File menu shows it.
    EXPECT_EQ(App().GetDocManager()->GetFileHistory()->GetHistoryFile(0), m_folder + "/cut.ess");
    EXPECT_NE(App().GetMainFrame()->GetMenuBar()->FindItem(wxID_FILE1), nullptr);

    // File Close closes the job in front, its window with it.
    MainCommand(wxID_CLOSE);
    EXPECT_EQ(Documents().size(), 2u);
    EXPECT_TRUE(PumpUntil([this] { return App().GetMainFrame()->GetNotebook()->GetPageCount() == 2; }));
    // The two remaining tabs are closed one at a time, waiting for 1 and then 0 pages. After that
    // the frame title drops the job name.
    for (const std::size_t left : {std::size_t{1}, std::size_t{0}}) {
        MainCommand(wxID_CLOSE);
        ASSERT_TRUE(PumpUntil([&] { return App().GetMainFrame()->GetNotebook()->GetPageCount() == left; }));
    }
    EXPECT_TRUE(PumpUntil([this] { return App().GetMainFrame()->GetTitle() == "PanelDeck"; }))
        << App().GetMainFrame()->GetTitle();
}

TEST_F(JobDocumentTest, ARecentFileOpensThroughTheTemplateChoiceAgain)
{
    const std::string path = WriteJob("part.gm", "G0 X0\n");
    ASSERT_NE(Open(path), nullptr);
    EXPECT_EQ(App().GetDocManager()->GetFileHistory()->GetHistoryFile(0), path);

    // The recent-file command opens a path that is already open, so the chooser is asked. Index 2
    // is the third template, ESSI in the order the Open File As test shows.
    m_app->answer = 2;   // already open as G&M code: the user is asked, and takes ESSI
    MainCommand(wxID_FILE1);
    EXPECT_EQ(m_app->offers, 1);
    ASSERT_EQ(Documents().size(), 2u);
    EXPECT_NE(dynamic_cast<NEssiDoc*>(Documents().back()), nullptr);
}

TEST_F(JobDocumentTest, AnExtensionNoTemplateTakesBringsUpOpenFileAs)
{
    const std::string hpgl = WriteJob("job.hpgl", "IN;\n");
    const std::string nc = WriteJob("part.nc", "G0 X0\n");

    // No template takes .hpgl, so the chooser is offered every job template. Its -1 answer opens
    // nothing and leaves no document.
    EXPECT_EQ(Open(hpgl), nullptr);   // cancelled: no document, no message
    EXPECT_EQ(m_app->offers, 1);
    EXPECT_EQ(m_app->offered, App().GetJobTemplates());
    EXPECT_TRUE(Documents().empty());

    // Index 1 is the G&M template, so the .nc file opens as G&M code.
    m_app->answer = 1;
    wxDocument* document = Open(nc);
    EXPECT_EQ(m_app->offers, 2);
    EXPECT_NE(dynamic_cast<NGMDoc*>(document), nullptr);
}

TEST_F(JobDocumentTest, AFileAlreadyOpenIsOfferedAgainAndOpensASecondDocument)
{
    const std::string path = WriteJob("part.gm", "G0 X0\n");
    wxDocument* first = Open(path);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(m_app->offers, 0);

    // The extension alone would pick the template, but because the file is already open the
    // chooser is asked. Its answer gives a separate document over the same file.
    m_app->answer = 1;
    wxDocument* second = Open(path);
    EXPECT_EQ(m_app->offers, 1);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->GetFilename(), first->GetFilename());
}

TEST_F(JobDocumentTest, OpenFileAsListsTheTemplatesByTheirFileNewNames)
{
    NOpenFileAsTypeDlg dialog(App().GetMainFrame());
    for (NJobDocTemplate* jobTemplate : App().GetJobTemplates())
        dialog.AddTemplate(jobTemplate);
    // TransferDataToWindow fills the list in template order. The first entry is chosen until the
    // selection changes, and no selection gives null.
    dialog.TransferDataToWindow();
    wxListBox* list = dialog.GetList();
    ASSERT_EQ(list->GetCount(), 3u);
    EXPECT_EQ(list->GetString(0), "Hpgl Job");
    EXPECT_EQ(list->GetString(1), "G&M Code Job");
    EXPECT_EQ(list->GetString(2), "Essi Job");
    EXPECT_EQ(dialog.GetChosenTemplate(), App().GetJobTemplates()[0]);
    list->SetSelection(2);
    EXPECT_EQ(dialog.GetChosenTemplate(), App().GetJobTemplates()[2]);
    list->SetSelection(wxNOT_FOUND);
    EXPECT_EQ(dialog.GetChosenTemplate(), nullptr);
}

TEST_F(JobDocumentTest, TheFilePromptFiltersForEveryJobTemplateThenAllFiles)
{
    PanelDeckDocManager& manager = *App().GetDocManager();
    // Every job template's pattern is *.*, so the filter names the job kinds without narrowing the
    // files. Given a template, only its pair and All Files remain.
    EXPECT_EQ(manager.MakeFilter(nullptr),
              "Hpgl Job Files|*.*|G&M Code Job Files|*.*|Essi Job Files|*.*|All Files (*.*)|*.*");
    EXPECT_EQ(manager.MakeFilter(App().GetJobTemplates()[2]), "Essi Job Files|*.*|All Files (*.*)|*.*");
}

TEST_F(JobDocumentTest, TheViewShowsTheWrappedLinesAndScrolls)
{
    // Repeat gives 250 characters with a blank every 10. Wrapping after the last blank gives lines
    // of 100, 100 and 50.
    const std::string words = Repeat("G1X123456 ", 25);   // wraps after a blank: 100, 100, 50
    const std::string noBreak = std::string(150, 'Y');    // no blank at all: cut at 101
    std::string text = "G0 X0 Y0\n" + words + "\n" + noBreak + "\n";
    for (int i = 1; i <= 200; ++i)
        text += "N" + std::to_string(i) + " G1 X" + std::to_string(i) + "\n";
    NJobTextView* view = ViewOf(Open(WriteJob("long.gm", text)));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(Painted(*view));

    // 1 short line, 3 from the wrapped words, 2 from the 150 Ys (101 + 49), and 200 numbered lines
    // make 206 display lines.
    const int displayLines = 1 + 3 + 2 + 200;
    NScrollBarInfo& vertical = view->GetVerticalBar();
    EXPECT_EQ(vertical.GetMax(), displayLines);
    EXPECT_EQ(vertical.GetPage(), view->GetVisibleLineCount());
    ASSERT_GT(view->GetVisibleLineCount(), 7);
    EXPECT_LT(view->GetVisibleLineCount(), displayLines);
    // The horizontal range must exceed half the visible width, since the longest line runs to 101
    // characters.
    EXPECT_GT(view->GetHorizontalBar().GetMax(), view->GetVisibleWidth() / 2);
    std::vector<wxString> shown = view->GetShownLines();
    EXPECT_EQ(int(shown.size()), view->GetVisibleLineCount());
    EXPECT_EQ(shown[0], "G0 X0 Y0");
    EXPECT_EQ(shown[1], words.substr(0, 100));
    EXPECT_EQ(shown[2], words.substr(100, 100));
    EXPECT_EQ(shown[3], words.substr(200));
    EXPECT_EQ(shown[4], noBreak.substr(0, 101));
    EXPECT_EQ(shown[5], noBreak.substr(101));
    EXPECT_EQ(shown[6], "N1 G1 X1");
    PumpFor(300ms);
    // The 300 ms pump lets the frame settle before the screenshot, whose path is printed for
    // inspection.
    const std::string shot = SaveScreenshot(*App().GetMainFrame(), "PanelDeck-job-text-view.png");
    EXPECT_FALSE(shot.empty());
    std::printf("Screenshot: %s\n", shot.c_str());

    Command(*view, ID_JOB_LINE_DOWN);
    ASSERT_TRUE(Painted(*view));
    // One line down moves the position to 1, so the first wrapped piece becomes the top line.
    EXPECT_EQ(vertical.GetPos(), 1);
    EXPECT_EQ(view->GetShownLines()[0], words.substr(0, 100));

    Command(*view, ID_JOB_END);
    EXPECT_EQ(vertical.GetPos(), vertical.GetLastPos());
    ASSERT_TRUE(Painted(*view));
    EXPECT_EQ(view->GetShownLines().back(), "N200 G1 X200");
    // At the last position, line down leaves the position unchanged.
    Command(*view, ID_JOB_LINE_DOWN);   // at the end: nothing moves
    EXPECT_EQ(vertical.GetPos(), vertical.GetLastPos());

    wxScrollWinEvent drag(wxEVT_SCROLLWIN_THUMBTRACK, 10, wxVERTICAL);
    view->GetWindow()->GetEventHandler()->ProcessEvent(drag);
    EXPECT_EQ(vertical.GetPos(), 10);
    ASSERT_TRUE(Painted(*view));
    EXPECT_EQ(view->GetShownLines()[0], "N5 G1 X5");

    // A bigger window shows more lines and is wider: both pages follow.
    const int page = vertical.GetPage();
    const int width = view->GetHorizontalBar().GetPage();
    // The frame is enlarged, and the pump waits until the resize reaches the view and its vertical
    // page grows.
    App().GetMainFrame()->SetSize(1100, 900);
    EXPECT_TRUE(PumpUntil([&] { return vertical.GetPage() > page; }, 5s));
    EXPECT_EQ(vertical.GetPage(), view->GetVisibleLineCount());
    EXPECT_GT(view->GetHorizontalBar().GetPage(), width);

    Command(*view, ID_JOB_TOP);
    EXPECT_EQ(vertical.GetPos(), 0);
    Command(*view, ID_JOB_PAGE_DOWN);
    // From the top, page down moves by exactly one page, and line up then steps back by one line.
    EXPECT_EQ(vertical.GetPos(), vertical.GetPage());
    Command(*view, ID_JOB_LINE_UP);
    EXPECT_EQ(vertical.GetPos(), vertical.GetPage() - 1);
}

TEST_F(JobDocumentTest, AnHpglViewWrapsAfterTheLastSemicolonWhenPainting)
{
    // 20 pieces of 6 characters make 120. The first line keeps 16 whole pieces (96 characters),
    // ending on a semicolon, and the remaining 24 wrap.
    const std::string pens = Repeat("PD1,2;", 20);   // 120 characters
    NJobTextView* view = ViewOf(Open(WriteJob("pens.plt", pens + "\n")));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(Painted(*view));
    ASSERT_EQ(view->GetShownLines().size(), 2u);
    EXPECT_EQ(view->GetShownLines()[0], pens.substr(0, 96));
    EXPECT_EQ(view->GetShownLines()[1], pens.substr(96));
}

TEST_F(JobDocumentTest, AnEmptyFileOpensAsAnEmptyDocument)
{
    // Painted cannot be used here because an empty view has no shown lines, so a fixed pump is
    // used. The range stays 0, and line down cannot move.
    NJobTextView* view = ViewOf(Open(WriteJob("empty.ess", "")));
    ASSERT_NE(view, nullptr);
    PumpFor(300ms);
    EXPECT_EQ(view->GetVerticalBar().GetMax(), 0);
    EXPECT_TRUE(view->GetShownLines().empty());
    Command(*view, ID_JOB_LINE_DOWN);
    EXPECT_EQ(view->GetVerticalBar().GetPos(), 0);
}

// A file name with letters Windows-1252 lacks keeps them on the screen; only what the controller is told has '?'.
TEST_F(JobDocumentTest, AJobIsNamedAsItsFileIsWritten)
{
    const std::string written = "P\xC5\x82yta \xC5\x82uk \xCE\xA9 caf\xC3\xA9.ngm";   // Płyta łuk Ω café.ngm
    auto* document = dynamic_cast<NJobTextDoc*>(Open(WriteJob(written, "G0 X0\n")));
    ASSERT_NE(document, nullptr);
    // The readable name and the shown title keep the file name's UTF-8 bytes unchanged. Only
    // GetTitle is converted.
    EXPECT_EQ(document->GetUserReadableName().utf8_string(), written);
    EXPECT_EQ(document->GetJob()->GetShownTitle(), written);
    EXPECT_EQ(document->GetJob()->GetTitle(), "P?yta ?uk ? caf\xE9.ngm");
}

TEST_F(JobDocumentTest, AFileThatCannotBeReadIsReportedAndLeavesNoDocumentOrWindow)
{
    RecordingPrompt prompt;
    // Every job template reports through the recording prompt, so each failed open is seen here.
    for (NJobDocTemplate* jobTemplate : App().GetJobTemplates())
        jobTemplate->SetPrompt(&prompt);
    const std::string missing = m_folder + "/gone.plt";

    EXPECT_FALSE(App().OpenDocumentFile(missing));
    // Both ways of opening fail, and each shows one box. Only the first is checked in detail.
    EXPECT_EQ(App().OpenJobDocument(missing, false), nullptr);
    ASSERT_EQ(prompt.texts.size(), 2u);
    // The recent file that has gone is named with the reason, not only "Failed to open document.".
    EXPECT_EQ(prompt.texts[0], "Failed to open document.\n\n" + missing + ": No such file or directory");
    EXPECT_EQ(prompt.captions[0], "PanelDeck");
    EXPECT_EQ(prompt.styles[0], platform::MB_OK | platform::MB_ICONEXCLAMATION);
    EXPECT_TRUE(Documents().empty());
    EXPECT_TRUE(PumpUntil([this] { return App().GetMainFrame()->GetNotebook()->GetPageCount() == 0; }, 5s));
    // A file that fails to open is not added to the recent-file list.
    EXPECT_EQ(App().GetDocManager()->GetFileHistory()->GetCount(), 0u);
}

TEST_F(JobDocumentTest, EndingADownloadDeletesOnlyADocumentNoWindowShows)
{
    const std::string path = WriteJob("part.gm", "G0 X0\n");
    auto* shown = static_cast<NJobTextDoc*>(Open(path));
    ASSERT_NE(shown, nullptr);
    // Ending a download on a document with a view leaves it open.
    shown->StartDownload(nullptr);
    shown->EndDownload(kJobDownloadDone);
    EXPECT_EQ(Documents().size(), 1u);

    m_app->answer = 1;   // already open: "Open File As" is asked
    // Passing false opens the file without any view. The chooser still answers because the path is
    // already open.
    NJobTextDoc* hidden = App().OpenJobDocument(path, false);
    ASSERT_NE(hidden, nullptr);
    EXPECT_EQ(hidden->GetViewsVector().size(), 0u);
    // The total length is the 6 bytes of "G0 X0\n", which a 100-byte chunk read returns whole.
    EXPECT_EQ(hidden->GetJob()->GetTotalLength(), 6u);
    EXPECT_EQ(Documents().size(), 2u);
    hidden->StartDownload(nullptr);
    EXPECT_EQ(hidden->ReadDownloadChunk(100), "G0 X0\n");
    // Ending the download of the viewless document deletes it, leaving only the shown one.
    hidden->EndDownload(kJobDownloadDone);
    EXPECT_EQ(Documents().size(), 1u);
}

}  // namespace
}  // namespace ZEL
