// The main window's core end to end: the real translator, a task-queue user-interface thread, the real document,
// and fakes of the views, bars and dialogs. Jobs are opened, read, checked, stepped, saved and closed.

#include "CAppProfile.h"
#include "CMainFrameCore.h"
#include "CPathScopeDoc.h"
#include "CRenderScene.h"
#include "CTaskQueueUiThread.h"
#include "FileBytes.h"
#include "JobFileTest.h"
#include "JobValidation.h"
#include "ScriptedPrompt.h"
#include "MachineLoad.h"
#include "PollUntil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <map>
#include <optional>

namespace {

using namespace std::chrono_literals;

// Keeps whatever the frame pushes into the view in public fields, so each test reads text,
// selection, scroll line and flags directly; SetText puts the caret back at the start and counts
// as one formatting.
class FakeSourceView : public ISourceView {
public:
    void SetText(const std::string& t) override
    {
        text = t;
        selection = {0, 0};
        ++formatted;
    }
    // In two steps: the first half, then the rest.
    void BeginText(const std::string& t) override
    {
        // The text empties at once, so a frame drawn before the first step sees an empty view, as
        // the first-frame test expects.
        text.clear();
        filling = t;
    }
    // Returns true once nothing is left to add. With 20 bytes, half is 10: the first call puts in
    // 10 and returns false, the second finds 10 not below 10, sets all 20 and returns true. A
    // 1-byte or empty text goes in whole at the first call, since half is at least 1.
    bool AddTextStep() override
    {
        if (!filling)
            return true;
        const std::size_t half = std::max<std::size_t>(1, filling->size() / 2);
        if (text.size() < half && half < filling->size()) {
            text = filling->substr(0, half);
            return false;
        }
        SetText(*filling);
        filling.reset();
        return true;
    }
    void FinishText() override
    {
        // At most two steps by AddTextStep's rule, so this loop always ends.
        while (!AddTextStep()) {
        }
    }
    // Holds the text still to go in; an empty optional means no fill is under way.
    std::optional<std::string> filling;
    std::string Text() const override { return text; }
    void SetWrap(bool w) override { wrap = w; }
    void ApplyFormatting() override { ++formatted; }
    void SelectRange(int start, int end) override { selection = {start, end}; }
    int LineFromPosition(int position) const override
    {
        // Counts lines over the view's own text with LineIndexAt, so CR LF, CR and LF all end a
        // line here.
        return LineIndexAt(text, static_cast<std::size_t>(position));
    }
    void SetFirstVisibleLine(int line) override { firstVisibleLine = line; }
    void SetRedraw(bool on) override { redraw = on; }
    std::optional<UnwritableCharacter> FindUnwritableCharacter() const override { return unwritable; }
    bool IsModified() const override { return modified; }
    void SetModified(bool m) override { modified = m; }

    std::string text;
    std::optional<UnwritableCharacter> unwritable;
    bool wrap = false;
    int formatted = 0;
    std::pair<int, int> selection{0, 0};
    int firstVisibleLine = 0;
    bool redraw = true;
    bool modified = false;
};

// Keeps a real CRenderScene so the dispatcher's records land where tests can inspect them; fits
// logs the flag of each list build, so its size counts the reads that got that far.
class FakeRenderView : public IRenderView {
public:
    CRenderScene& Scene() override { return scene; }
    void BuildDisplayLists(bool fit) override { fits.push_back(fit); }
    void ClearScene() override
    {
        scene.ClearScene();
        ++clears;
    }
    void ClearFiducial() override
    {
        scene.ClearFiducial();
        ++fiducialClears;
    }
    void SceneGrew() override { ++growths; }
    void SetView(int) override {}
    void RestorePreviousView() override {}
    bool HasPreviousView() const override { return scene.HasPreviousView(); }
    void SetInteractionMode(int m) override { mode = m; }
    int GetInteractionMode() const override { return mode; }
    void Redraw() override
    {
        // A frame asked for later counts both as a paint and as a redraw; DrawNow counts only a
        // paint, which is how the tests tell the two apart.
        ++paints;
        ++redraws;
    }
    bool DrawNow() override
    {
        // Refusing lets the frame fall back to Redraw, as a window that has not yet painted would
        // make it.
        if (!drawsAtOnce)
            return false;
        // Runs before the paint is counted, so a test can capture the text and flags at the moment
        // of drawing.
        if (onDrawNow)
            onDrawNow();
        ++paints;
        return true;
    }

    CRenderScene scene;
    std::vector<bool> fits;
    int paints = 0, clears = 0, fiducialClears = 0, growths = 0;
    int mode = 1;
    int redraws = 0;           // of the paints, those asked for later
    bool drawsAtOnce = true;   // false: as before the window's first paint
    std::function<void()> onDrawNow;
};

class FakeBars : public IFrameBars {
public:
    void ShowProgress(bool shown) override { progressShown = shown; }
    void SetProgress(int percent) override { progress = percent; }
    void SetPaneText(int pane, const std::string& text) override { status[pane] = text; }
    void SetSheetField(const std::string& text) override
    {
        sheetField = text;
        // The fixture wires this to the frame's OnSheetFieldChanged, so setting the field from a
        // test acts as a user typing a sheet number.
        if (onSheetChanged)
            onSheetChanged();
    }
    std::string SheetField() const override { return sheetField; }
    void SetSheetCountText(const std::string& text) override { sheetCount = text; }
    void SetLastSheet(int sheet) override { lastSheet = sheet; }
    // A box never set reads as unchecked; count keeps at() from throwing on it.
    bool IsShowChecked(int boxId) const override { return boxes.count(boxId) && boxes.at(boxId); }
    void SetShowChecked(int boxId, bool checked) override { boxes[boxId] = checked; }
    void ShowErrorList(bool shown) override { errorListShown = shown; }
    void SetErrorListText(const std::string& text) override { errorList = text; }
    void SetWaitCursor(bool on) override { waitCursor = on; }
    void SetReading(bool on) override
    {
        // Every change is kept in order, so one whole read shows as {true, false}.
        readings.push_back(on);
        if (onReading)
            onReading(on);
    }

    std::function<void()> onSheetChanged;
    std::function<void(bool)> onReading;
    std::vector<bool> readings;  // each change the frame was told of
    bool progressShown = false;
    int progress = -1;
    std::map<int, std::string> status;
    // Starts at "1", the number an untouched field shows.
    std::string sheetField = "1";
    std::string sheetCount;
    int lastSheet = 0;
    std::map<int, bool> boxes;
    bool errorListShown = false;
    std::string errorList;
    bool waitCursor = false;
};

class FakeDialogs : public IFrameDialogs {
public:
    IStepModeHost::Answer AskFoundBreakpoint(double, double) override
    {
        // Answers are taken from the queue in order; once it runs dry every further ask is a
        // cancel, and each ask is counted either way.
        ++asked;
        if (answers.empty())
            return IStepModeHost::Answer::cancel;
        const auto answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::optional<std::string> ChooseSaveAsPath(const std::string& initial) override
    {
        // Records the name offered; an empty saveAsPath makes the dialog act as cancelled.
        offered.push_back(initial);
        return saveAsPath;
    }
    void SavedAs(const std::string& path) override { savedAs.push_back(path); }

    std::deque<IStepModeHost::Answer> answers;
    int asked = 0;
    std::optional<std::string> saveAsPath;
    std::vector<std::string> offered, savedAs;
};

// The program around the document: the framework's open empties the source view, hint 2 starts the read.
class FakeDocHost : public IPathScopeDocHost {
public:
    FakeDocHost(FakeSourceView& source, CMainFrameCore& frame) : m_source(source), m_frame(frame) {}
    bool OpenBase(const std::string& path) override
    {
        // A missing file fails the open; otherwise the source text is emptied before any read
        // fills it.
        if (!std::filesystem::exists(path))
            return false;
        m_source.text.clear();
        return true;
    }
    void UpdateAllViews(int hint) override
    {
        // Only the opened hint starts a read; other hints change nothing here.
        if (hint == CPathScopeDoc::kHintOpened)
            m_frame.StartRender();
    }
    std::optional<std::string> ChooseFiducialFile() override { return fiducial; }
    bool IsModified() const override { return m_source.modified; }
    // A save the document asks for goes through the frame's Save, so it writes the source view's
    // text.
    bool SaveSource() override { return m_frame.Save(); }

    std::optional<std::string> fiducial;

private:
    FakeSourceView& m_source;
    CMainFrameCore& m_frame;
};

// One slew and two cuts between the start and end codes, all one sheet.
const std::string kJob = "M90\r\nG00 X0 Y0\r\nG01 X1 Y1 F10\r\nG01 X2 Y0\r\nM02\r\n";
// Each sheet is a complete M90 to M02 job, so written one after the other they make a two-sheet
// file.
const std::string kSheet1 = "M90\r\nG01 X1 Y1 F10\r\nM02\r\n", kSheet2 = "M90\r\nG01 X2 Y2 F10\r\nG01 X3 Y2\r\nM02\r\n";

class MainFrameCoreTest : public JobFileTest {
protected:
    MainFrameCoreTest()
    {
        // Every test file ends in .nc, so the extension is set before the frame is built.
        profile.WriteProfileString("Settings", "CNCExtension", "nc");
        // Captures this, not the frame: the frame is assigned below and the callback runs only
        // when a test sets the field.
        bars.onSheetChanged = [this] { frame->OnSheetFieldChanged(); };
        frame = std::make_unique<CMainFrameCore>(
            MainFrameParts{app, profile, ui, source, render, bars, dialogs, prompt, nullptr});
        // The host needs the frame and the document needs the host; the frame is handed the
        // document last, once both exist.
        host = std::make_unique<FakeDocHost>(source, *frame);
        document = std::make_unique<CPathScopeDoc>(app, *host, prompt);
        frame->SetDocument(document.get());
    }
    ~MainFrameCoreTest() override
    {
        // The read thread is joined before the user-interface thread begins to close.
        frame->JoinRead();
        ui.BeginClosing();
    }

    // Runs on the user-interface thread and waits until every read started meanwhile, and whatever it posted,
    // is over.
    void OnUi(const std::function<void()>& work)
    {
        ui.Run(work);
        Settle();
    }
    void Settle()
    {
        // Idle once is not enough: a read may have just ended with its posted work still queued.
        // The second check comes after an empty task that queues behind that work; polled every 5
        // ms, for at most 60 s scaled to the machine's load.
        const bool idleTwice = platform::PollUntil(
            [&] {
                bool idle = false;
                ui.Run([&] { idle = !frame->ReadBusy(); });
                if (!idle)
                    return false;
                ui.Run([] {});  // what a finished read posted runs before this
                ui.Run([&] { idle = !frame->ReadBusy(); });
                return idle;
            },
            platform::LoadScaled(60s), 5ms);
        ASSERT_TRUE(idleTwice) << "the read did not end";
    }
    void Open(const std::string& path)
    {
        OnUi([&] {
            // The sheet field is reset before the document opens, both on the user-interface
            // thread, so the open reads from the first sheet.
            frame->ResetSheetFieldForOpen();
            document->OnOpenDocument(path);
        });
    }
    std::vector<std::string> Messages() const
    {
        // Every prompt text shown since the fixture began, in order, whatever the answer.
        std::vector<std::string> texts;
        for (const auto& shown : prompt.Shown())
            texts.push_back(shown.text);
        return texts;
    }

    TempFolder home{true};
    CAppProfile profile{"Quorvanta", "PathScope"};
    CPathScopeAppState app;
    CTaskQueueUiThread ui;
    FakeSourceView source;
    FakeRenderView render;
    FakeBars bars;
    FakeDialogs dialogs;
    platform::ScriptedPrompt prompt;
    std::unique_ptr<CMainFrameCore> frame;
    std::unique_ptr<FakeDocHost> host;
    std::unique_ptr<CPathScopeDoc> document;
};

TEST_F(MainFrameCoreTest, OpeningAJobFillsTheViewsAndClearsTheRenderingFlag)
{
    // The .nc name selects file type 1; one sheet shows as "of 1", and a single true in fits means
    // one list build that fitted the view.
    const std::string path = Write("part.nc", kJob);
    Open(path);
    EXPECT_EQ(source.text, kJob);
    EXPECT_FALSE(source.wrap);
    EXPECT_FALSE(app.rendering.load());
    EXPECT_EQ(app.fileType.load(), 1);
    EXPECT_EQ(app.sheetCount.load(), 1);
    EXPECT_EQ(bars.sheetCount, "of 1");
    EXPECT_FALSE(bars.progressShown);
    EXPECT_EQ(bars.status[0], "");
    EXPECT_EQ(render.fits, std::vector<bool>{true});
    EXPECT_EQ(render.paints, 1);
    EXPECT_TRUE(frame->Loaded());
    EXPECT_FALSE(source.modified);
    EXPECT_TRUE(frame->CaptureIsWholeFile());
    EXPECT_GT(frame->Dispatcher().Count(CMotionDispatcher::kLines), 0);
    EXPECT_GT(render.growths, 0);  // told of the records as they came, to ready its first frame
    EXPECT_FALSE(render.scene.Statistics().rows.empty());
    EXPECT_TRUE(Messages().empty());
    // Validation is offered once a job is loaded.
    EXPECT_TRUE(frame->Update(frame_command::kValidate)->enabled);
}

// Filling the source view with a large job's text takes seconds: the job's first frame is drawn at once before it,
// and the text follows in steps of its own; the job counts as loaded, and the read as over, once it is in.
TEST_F(MainFrameCoreTest, TheJobsFirstFrameIsDrawnAtOnceBeforeItsTextFillsTheSourceView)
{
    std::optional<std::string> textWhenDrawn;
    bool readingWhenDrawn = true;
    // Taken at the moment of the at-once draw: the text must still be empty and the rendering flag
    // already down.
    render.onDrawNow = [&] {
        textWhenDrawn = source.text;
        readingWhenDrawn = app.rendering.load();
    };
    std::optional<std::string> textAtReadsEnd;
    // Taken when reading turns off: by then the whole text must be in the view.
    bars.onReading = [&](bool reading) {
        if (!reading)
            textAtReadsEnd = source.text;
    };
    Open(Write("part.nc", kJob));
    ASSERT_TRUE(textWhenDrawn) << "no frame drawn at once";
    EXPECT_EQ(*textWhenDrawn, "");
    EXPECT_FALSE(readingWhenDrawn) << "a frame drawn while reading shows grey, not the job";
    EXPECT_EQ(textAtReadsEnd, std::optional<std::string>(kJob));
    EXPECT_EQ(source.text, kJob);
    EXPECT_EQ(render.paints, 1);
    EXPECT_EQ(render.redraws, 0) << "the frame drawn at once needs no second one";

    // A view that cannot draw yet (before its window's first paint) is asked for a frame; the text goes in all
    // the same.
    render.drawsAtOnce = false;
    const std::string other = "M90\r\nG01 X5 Y5 F10\r\nM02\r\n";
    Open(Write("other.nc", other));
    EXPECT_EQ(source.text, other);
    EXPECT_EQ(render.redraws, 1);
    EXPECT_TRUE(frame->Loaded());
}

// The frame may bring the commands up to date less often while a read is under way; told that it is over, it
// brings them up to date at once, so by then they must be in their new state.
TEST_F(MainFrameCoreTest, TheFrameHearsOfEachReadsEndWithTheCommandsInTheirNewState)
{
    std::optional<bool> rotateOnAtEnd;
    // Read inside the reading-off callback, this shows the commands' state at that instant, not
    // after a later update.
    bars.onReading = [&](bool reading) {
        if (!reading)
            rotateOnAtEnd = frame->Update(frame_command::kRotate)->enabled;
    };
    Open(Write("job.nc", kJob));
    EXPECT_EQ(bars.readings, (std::vector<bool>{true, false}));
    EXPECT_EQ(rotateOnAtEnd, std::optional<bool>(true));

    bars.readings.clear();
    // A start followed by an end with no done stands for a read given up: the frame still hears
    // reading go on and off, and rotate stays disabled.
    OnUi([&] {
        frame->RenderStart();
        frame->RenderEnded();  // a read given up
    });
    EXPECT_EQ(bars.readings, (std::vector<bool>{true, false}));
    EXPECT_EQ(rotateOnAtEnd, std::optional<bool>(false));
}

TEST_F(MainFrameCoreTest, EndOfJobWarnings)
{
    struct Case {
        const char* name;
        std::vector<int> subcodes;  // motion-channel notifications during the pass
        bool translationMode, stepMode;
        std::vector<std::string> messages;
    };
    const std::string noStart = "WARNING: This job file does not appear to have a start of job code.";
    const std::string noMotion = "WARNING: This job file did not appear to generate any motion.";
    const std::string noEnd = "WARNING: This job file did not appear to have an end of job code.";
    using namespace MorphelSubcode;
    // Only the first thing missing warns: with no start, motion and an end still give the start
    // warning; with a start and an end but no motion, only the motion warning. Translation and
    // step mode silence all three even with nothing seen.
    const std::vector<Case> cases = {
        {"Nothing", {}, false, false, {noStart}},
        {"MotionWithoutStart", {kMotion, kJobEnd}, false, false, {noStart}},
        {"StartOnly", {kJobStart}, false, false, {noMotion}},
        {"StartAndEndNoMotion", {kJobStart, kJobEnd}, false, false, {noMotion}},
        {"NoEnd", {kJobStart, kMotion}, false, false, {noEnd}},
        {"Complete", {kJobStart, kMotion, kJobEnd}, false, false, {}},
        {"TranslationMode", {}, true, false, {}},
        {"StepMode", {}, false, true, {}},
    };
    // Each case makes its own state, views, bars, prompt and core, so nothing from one case
    // reaches the next.
    for (const Case& c : cases) {
        platform::ScriptedPrompt fresh;
        CPathScopeAppState state;
        state.translationMode = c.translationMode;
        FakeSourceView view;
        FakeRenderView renderView;
        FakeBars frameBars;
        CTaskQueueUiThread caseUi;  // the core's end closes its user-interface thread
        CMainFrameCore core(
            MainFrameParts{state, profile, caseUi, view, renderView, frameBars, dialogs, fresh, nullptr});
        bool ran = false;
        caseUi.Run([&] {
            ran = true;
            core.RenderStart();
            EXPECT_TRUE(state.rendering.load()) << c.name;
            // One empty block serves every notification; only the subcode matters to these
            // warnings.
            MotionBlock empty;
            for (int subcode : c.subcodes) {
                MorphelNotify notify;
                notify.code = MorphelCode::kMotion;
                notify.subcode = subcode;
                notify.block = &empty;
                core.Notify(notify);
            }
            // Step mode is set after the notifications and just before RenderDone, so it is the
            // state at the end that holds the warnings back.
            core.State().stepMode = c.stepMode;
            core.RenderDone({});
        });
        // Guards against the task never having run, which would make the checks below pass on
        // untouched state.
        ASSERT_TRUE(ran) << c.name;
        std::vector<std::string> texts;
        for (const auto& shown : fresh.Shown())
            texts.push_back(shown.text);
        EXPECT_EQ(texts, c.messages) << c.name;
        EXPECT_FALSE(state.rendering.load()) << c.name;
    }
}

TEST_F(MainFrameCoreTest, AJobWithoutStartCodeWarnsOnceRead)
{
    // A lone G01 gives motion but no start code: the read ends with that one warning and the
    // rendering flag down.
    Open(Write("nostart.nc", "G01 X1 Y1 F10\r\n"));
    EXPECT_EQ(Messages(), std::vector<std::string>{"WARNING: This job file does not appear to have a start of job code."});
    EXPECT_FALSE(app.rendering.load());
}

TEST_F(MainFrameCoreTest, OpenWhileReadingIsRefused)
{
    const std::string path = Write("part.nc", kJob);
    Open(path);
    ASSERT_EQ(app.sheetCount.load(), 1);

    // A raised flag makes it look as if a read were under way; the flag is lowered again
    // afterwards so nothing later sees it.
    app.rendering = true;
    OnUi([&] { EXPECT_FALSE(document->OnOpenDocument(path)); });
    EXPECT_EQ(Messages(), std::vector<std::string>{
                              "Cannot load file at this time because a previous file has not completed rendering."});
    app.rendering = false;
}

TEST_F(MainFrameCoreTest, SheetSelectorOnATwoSheetJob)
{
    const std::string path = Write("two.nc", kSheet1 + kSheet2);
    Open(path);
    ASSERT_EQ(app.sheetCount.load(), 2);
    EXPECT_EQ(bars.sheetCount, "of 2");
    EXPECT_EQ(source.text, kSheet1);
    // The view holds only sheet 1, not the whole file.
    EXPECT_FALSE(frame->CaptureIsWholeFile());

    // Below the range, above it, and not a number: each is refused with a message, the field goes
    // back to "1", and no list is built.
    for (const char* invalid : {"0", "3", "x"}) {
        const std::size_t reads = render.fits.size();
        OnUi([&] { bars.SetSheetField(invalid); });
        EXPECT_EQ(bars.sheetField, "1") << invalid;
        EXPECT_EQ(render.fits.size(), reads) << invalid << ": no read";
    }
    EXPECT_EQ(Messages(), std::vector<std::string>(3, "Invalid sheet number!"));

    OnUi([&] { bars.SetSheetField("2"); });
    EXPECT_EQ(source.text, kSheet2);
    EXPECT_EQ(app.currentSheet, 2);
    EXPECT_EQ(app.sheetCount.load(), 2);
}

// Every read counts the job's sheets again, as the first opening does: a job re-posted under the same name with
// more or fewer sheets, or with a sheet added in the source view and saved. The sheet shown stays where the job
// still has it; otherwise its last sheet is read, the status bar says so, and nothing warns of a sheet never read.
TEST_F(MainFrameCoreTest, EveryReadCountsTheSheetsAgain)
{
    // Each sheet differs only in its X, so the text shown tells which sheet was read.
    const auto sheet = [](int n) { return "M90\r\nG01 X" + std::to_string(n) + " Y1 F10\r\nM02\r\n"; };
    const auto job = [&](int sheets) {
        std::string text;
        for (int n = 1; n <= sheets; ++n)
            text += sheet(n);
        return text;
    };
    const std::string path = Write("posted.nc", job(3));
    Open(path);
    OnUi([&] { bars.SetSheetField("3"); });
    ASSERT_EQ(source.text, sheet(3));
    ASSERT_EQ(bars.sheetCount, "of 3");

    struct Case {
        const char* name;
        int sheets;     // the job re-posted with so many
        int shown;      // the sheet shown after Reload
        bool gone;      // the sheet shown before is not in the job any more
    };
    // Cases run in order, each from the sheet the last one left shown: from 3, five sheets keep 3;
    // two sheets lose 3 and show 2; two again keep 2; one sheet loses 2 and shows 1.
    const std::vector<Case> cases = {
        {"MoreSheets", 5, 3, false}, {"FewerSheets", 2, 2, true}, {"SameAgain", 2, 2, false}, {"OneSheet", 1, 1, true}};
    for (const Case& c : cases) {
        WriteBytes(path, job(c.sheets));
        OnUi([&] { document->Reload(); });
        EXPECT_EQ(bars.sheetCount, "of " + std::to_string(c.sheets)) << c.name;
        EXPECT_EQ(app.sheetCount.load(), c.sheets) << c.name;
        EXPECT_EQ(bars.sheetField, std::to_string(c.shown)) << c.name;
        EXPECT_EQ(app.currentSheet, c.shown) << c.name;
        EXPECT_EQ(source.text, sheet(c.shown)) << c.name;
        // Only a sheet that fell away puts the "no longer in the job" note in the first pane.
        EXPECT_EQ(bars.status[0].find("is no longer in the job") != std::string::npos, c.gone)
            << c.name << ": " << bars.status[0];
        EXPECT_EQ(Messages(), std::vector<std::string>{}) << c.name;
    }
    // The re-posted fifth sheet can be chosen.
    WriteBytes(path, job(5));
    // The reload raises the count to five, and only then may the field take 5.
    OnUi([&] { document->Reload(); });
    OnUi([&] { bars.SetSheetField("5"); });
    EXPECT_EQ(source.text, sheet(5));
    EXPECT_EQ(Messages(), std::vector<std::string>{});

    // A sheet added in the source view and saved: Reload counts it.
    app.editAllowed = true;
    // The field goes back to 1 before a one-sheet job is opened.
    OnUi([&] { bars.SetSheetField("1"); });
    Open(Write("one.nc", sheet(1)));
    ASSERT_EQ(bars.sheetCount, "of 1");
    source.text = sheet(1) + sheet(2);
    source.modified = true;
    // Edits are saved before the read, so the reload counts the sheet added in the view.
    OnUi([&] { document->Reload(); });
    EXPECT_EQ(bars.sheetCount, "of 2");
    EXPECT_EQ(Messages(), std::vector<std::string>{});
}

// The field's arrows go from its number and stop at the job's last sheet once it is counted (999 before).
TEST_F(MainFrameCoreTest, TheSheetArrowsStayWithinTheJobsSheets)
{
    struct Case {
        const char* field;
        int step;
        int to;
    };
    // Before any job the arrows run past 5; the 999 limit is not reached here.
    OnUi([&] { bars.SetSheetField("5"); });
    EXPECT_EQ(frame->SheetAfterStep(1), 6) << "no job counted yet";
    Open(Write("two.nc", kSheet1 + kSheet2));
    EXPECT_EQ(bars.lastSheet, 2) << "the arrows stop at the last sheet";
    // From a counted two-sheet job, steps stop at 2 and at 1; a field of "x" steps up to 1.
    for (const Case c : {Case{"1", 1, 2}, Case{"2", 1, 2}, Case{"2", -1, 1}, Case{"1", -1, 1}, Case{"x", 1, 1}}) {
        bars.sheetField = c.field;
        EXPECT_EQ(frame->SheetAfterStep(c.step), c.to) << c.field << " " << c.step;
    }
}

// A change of sheet with edits saves them first; when that save is cancelled the sheet shown stays, and so does
// the field's number.
TEST_F(MainFrameCoreTest, ACancelledSaveForAChangeOfSheetKeepsTheSheetInTheField)
{
    app.editAllowed = true;
    Open(Write("two.nc", kSheet1 + kSheet2));
    source.text = kSheet1 + "G01 X5 Y5\r\n";
    source.modified = true;
    // With no path given, the Save As the change of sheet leads to is cancelled.
    dialogs.saveAsPath.reset();
    const std::size_t reads = render.fits.size();
    OnUi([&] { bars.SetSheetField("2"); });
    // A sheet of a two-sheet job is saved through Save As, so an offered name shows the save was
    // tried.
    EXPECT_EQ(dialogs.offered.size(), 1u) << "the save was asked for";
    EXPECT_EQ(bars.sheetField, "1");
    EXPECT_EQ(app.currentSheet, 1);
    EXPECT_EQ(render.fits.size(), reads) << "nothing read";
    EXPECT_TRUE(source.modified);
}

TEST_F(MainFrameCoreTest, ASheetAskedForBeforeAnyJobFallsBackToTheLastSheet)
{
    const std::string path = Write("two.nc", kSheet1 + kSheet2);
    // Before any job the field takes any number.
    OnUi([&] { bars.SetSheetField("3"); });
    // Before any job the field takes any number, and so does the current sheet.
    EXPECT_EQ(app.currentSheet, 3);
    OnUi([&] { document->OnOpenDocument(path); });
    EXPECT_EQ(Messages(), std::vector<std::string>{});
    EXPECT_EQ(bars.sheetField, "2");
    EXPECT_EQ(source.text, kSheet2);
    EXPECT_EQ(app.currentSheet, 2);
    // Sheet 3 is past the job's two sheets: the last sheet is read instead, and the status bar
    // says so without a prompt.
    EXPECT_EQ(bars.status[0], "Sheet 3 is no longer in the job, which has 2 sheets now: sheet 2 is shown.");
}

TEST_F(MainFrameCoreTest, ValidateJobListsErrorsAndADoubleClickSelectsTheLine)
{
    const std::string job = "M90\r\nG00 X0 Y0\r\nG01 X1 Q1 F10\r\nG01 X2 Y0\r\nM02\r\n";
    Open(Write("bad.nc", job));
    // An OK is scripted for any prompt the command shows while it runs.
    prompt.Script(platform::IDOK);
    OnUi([&] { frame->OnValidateJob(); });
    EXPECT_TRUE(bars.errorListShown);
    EXPECT_TRUE(frame->State().errorListShown);
    ASSERT_EQ(frame->Validation().Report().entries.size(), 1u);
    EXPECT_EQ(bars.errorList.rfind("[00003] - ", 0), 0u) << bars.errorList;
    EXPECT_TRUE(frame->Update(frame_command::kValidate)->checked);

    OnUi([&] { EXPECT_TRUE(frame->OnErrorListDoubleClick(0)); });
    const int lineStart = static_cast<int>(job.find("G01 X1"));
    // The third line, "G01 X1 Q1 F10" with its CR LF, is 15 bytes, so the selection runs from its
    // start to 15 past it.
    EXPECT_EQ(source.selection, (std::pair<int, int>{lineStart, lineStart + 15}));
    // Index 1 is past the only entry: refused, and the selection stays.
    OnUi([&] { EXPECT_FALSE(frame->OnErrorListDoubleClick(1)); });  // below the last entry
    EXPECT_EQ(source.selection.first, lineStart);

    // A new read hides the list (the toggle's rerun), and a double click then does nothing.
    OnUi([&] { document->Reload(); });
    EXPECT_FALSE(bars.errorListShown);
    EXPECT_FALSE(frame->State().errorListShown);
    source.selection = {0, 0};
    OnUi([&] { EXPECT_FALSE(frame->OnErrorListDoubleClick(0)); });
    EXPECT_EQ(source.selection, (std::pair<int, int>{0, 0}));
}

TEST_F(MainFrameCoreTest, StepModeMovesTheSelectionAndAReadTurnsItOff)
{
    // Forty moves, so thirty steps take the current line well below the 15 lines the scroll keeps
    // above it.
    std::string job = "M90\r\n";
    for (int i = 0; i < 40; ++i)
        job += "G01 X" + std::to_string(i % 9) + " Y1 F10\r\n";
    job += "M02\r\n";
    Open(Write("steps.nc", job));
    OnUi([&] { frame->OnStepMode(); });
    ASSERT_TRUE(frame->IsStepMode());
    EXPECT_TRUE(render.scene.StepMode());
    EXPECT_FALSE(frame->Update(frame_command::kBreakpoint)->enabled);
    const int first = source.selection.second;
    EXPECT_GT(first, 0);
    // The first selection starts at the text's start and ends past it.
    EXPECT_EQ(source.selection.first, 0);
    for (int i = 0; i < 30; ++i)
        OnUi([&] { frame->OnSingleStep(); });
    EXPECT_GT(source.selection.second, first);
    // The current line stands 15 lines below the top.
    EXPECT_EQ(source.firstVisibleLine, LineIndexAt(job, static_cast<std::size_t>(source.selection.second)) - 15);
    EXPECT_TRUE(source.redraw);
    EXPECT_FALSE(bars.waitCursor);

    OnUi([&] { document->Reload(); });
    EXPECT_FALSE(frame->IsStepMode());
    EXPECT_FALSE(render.scene.StepMode());
    // The reload ends step mode and puts the selection back to the text's start.
    EXPECT_EQ(source.selection, (std::pair<int, int>{0, 0}));
    EXPECT_TRUE(Messages().empty()) << "no end-of-job warning in step mode or after it";
}

TEST_F(MainFrameCoreTest, BreakpointSearchLeavesPickModeAndStopsAtTheAnsweredPoint)
{
    const std::string job = "M90\r\nG01 X1 Y1 F10\r\nG01 X2 Y2\r\nG01 X1 Y1\r\nG01 X3 Y3\r\nM02\r\n";
    Open(Write("points.nc", job));
    // The mode set on the view is whatever each call returns; breakpoint mode is entered from
    // distance mode.
    OnUi([&] { render.SetInteractionMode(frame->State().Distance()); });
    OnUi([&] { render.SetInteractionMode(frame->State().ToggleBreakpoint()); });
    ASSERT_EQ(render.mode, 69);
    EXPECT_FALSE(frame->Update(frame_command::kStepMode)->enabled);

    // The job ends a move at (1, 1) twice; No passes over the first and Yes stops at the second,
    // so the selection ends where "G01 X3" begins.
    dialogs.answers = {IStepModeHost::Answer::no, IStepModeHost::Answer::yes};
    // The search is posted, so Settle runs separately to let it and whatever it posts finish.
    ui.Run([&] { frame->PostBreakpointSearch(1.0, 1.0, 0.25); });
    Settle();
    EXPECT_EQ(render.mode, 70) << "breakpoint mode ends in the mode it came from";
    EXPECT_FALSE(frame->State().BreakpointMode());
    EXPECT_EQ(dialogs.asked, 2);
    EXPECT_TRUE(frame->IsStepMode()) << "Yes stops there, in step mode";
    EXPECT_EQ(source.selection.second, static_cast<int>(job.find("G01 X3")));
    EXPECT_TRUE(Messages().empty());
}

TEST_F(MainFrameCoreTest, ReaderToSaveRoundTripIsByteForByte)
{
    // Moves fill the job until it is within 40 bytes of size, a comment of c's pads it, and a
    // final M02 with no line end makes it exactly size bytes.
    const auto sized = [](std::size_t size, const std::string& eol) {
        std::string job = "M90" + eol;
        int n = 0;
        while (job.size() + 40 < size)
            job += "G01 X" + std::to_string(++n % 50) + " Y1 F10" + eol;
        job += "'";
        while (job.size() + eol.size() + 3 < size)
            job += 'c';
        job += eol + "M02";
        return job;
    };
    // Sizes just below, at and just above 15000 bytes, each with all three kinds of line end.
    for (std::size_t size : {14999u, 15000u, 15001u, 30000u}) {
        for (const std::string eol : {"\r\n", "\n", "\r"}) {
            const std::string job = sized(size, eol);
            const std::string path = Write("round.nc", job);
            Open(path);
            ASSERT_EQ(source.text, job) << size;
            // Marked as edited so Save writes; it must write the same bytes back.
            source.modified = true;
            OnUi([&] { EXPECT_TRUE(frame->Save()); });
            EXPECT_EQ(ReadBytes(path), job) << size;
            EXPECT_FALSE(source.modified);
        }
    }
}

TEST_F(MainFrameCoreTest, SaveOfOneSheetAsksForANewFile)
{
    const std::string path = Write("two.nc", kSheet1 + kSheet2);
    app.editAllowed = true;
    Open(path);
    source.text = kSheet1 + "G01 X9 Y9\r\n";
    source.modified = true;

    OnUi([&] { EXPECT_FALSE(frame->Save()); });  // Save As cancelled
    // The offered name is the job's name with the sheet number added, in the job's folder.
    EXPECT_EQ(dialogs.offered, std::vector<std::string>{folder / "two-sheet1.nc"}) << "never the whole job's name";
    // The cancel leaves the two-sheet file as it was and the edits unsaved.
    EXPECT_EQ(ReadBytes(path), kSheet1 + kSheet2);
    EXPECT_TRUE(source.modified);

    const std::string copy = folder / "sheet1.nc";
    dialogs.saveAsPath = copy;
    OnUi([&] { EXPECT_TRUE(frame->Save()); });
    EXPECT_EQ(ReadBytes(copy), source.text);
    EXPECT_EQ(ReadBytes(path), kSheet1 + kSheet2);
    // Once saved, the window's job is the new file, and the dialog side is told of it.
    EXPECT_EQ(app.jobPath, copy);
    EXPECT_EQ(dialogs.savedAs, std::vector<std::string>{copy});
    EXPECT_FALSE(source.modified);
}

// Sheet 2 of 3 saved as a file of its own, by Save As or by Reload's save: the window shows sheet 1 of 1, and the
// file reads again as that job, without a word about a missing start code or sheet.
TEST_F(MainFrameCoreTest, ASavedSheetReadsAgainAsAJobOfItsOwn)
{
    // The third sheet opens with a comment line ahead of its M90.
    const std::string sheet3 = "// Blech 3\r\nM90\r\nG01 X7 Y7 F10\r\nM02\r\n";
    for (const bool byReload : {false, true}) {
        SCOPED_TRACE(byReload ? "Reload" : "Save As");
        const std::string path = Write("three.nc", kSheet1 + kSheet2 + sheet3);
        app.editAllowed = true;
        Open(path);
        ASSERT_EQ(bars.sheetCount, "of 3");
        OnUi([&] { bars.SetSheetField("2"); });
        ASSERT_EQ(source.text, kSheet2);
        source.text = kSheet2 + "G01 X9 Y9\r\n";
        source.modified = true;
        const std::string copy = folder / (byReload ? "reloaded.nc" : "saved.nc");
        dialogs.saveAsPath = copy;
        const std::size_t shown = prompt.Shown().size();
        // Either route must write sheet 2's edited text alone to the new path.
        OnUi([&] { byReload ? void(document->Reload()) : void(frame->SaveAs()); });
        EXPECT_EQ(ReadBytes(copy), kSheet2 + "G01 X9 Y9\r\n");
        EXPECT_EQ(app.jobPath, copy);
        EXPECT_EQ(bars.sheetField, "1");
        EXPECT_EQ(bars.sheetCount, "of 1");
        EXPECT_EQ(app.currentSheet, 1);
        if (!byReload)
            OnUi([&] { document->Reload(); });
        EXPECT_EQ(source.text, kSheet2 + "G01 X9 Y9\r\n");
        EXPECT_EQ(bars.sheetField, "1");
        EXPECT_EQ(bars.sheetCount, "of 1");
        // No prompt at all, neither of a missing start code nor of a missing sheet.
        EXPECT_EQ(prompt.Shown().size(), shown) << prompt.Shown().back().text;
        // The view now holds the whole of the new file.
        EXPECT_TRUE(frame->CaptureIsWholeFile());
    }
}

TEST_F(MainFrameCoreTest, ReloadOfEditedTextSavesThenReadsTheJobAgain)
{
    const std::string path = Write("part.nc", kJob);
    app.editAllowed = true;
    Open(path);
    const std::string edited = kJob.substr(0, kJob.size() - 5) + "G01 X5 Y5\r\nM02\r\n";
    source.text = edited;
    source.modified = true;
    OnUi([&] { document->Reload(); });
    EXPECT_EQ(ReadBytes(path), edited);
    EXPECT_EQ(source.text, edited);
    EXPECT_FALSE(source.modified);
    // One list build for the open and one for the reload.
    EXPECT_EQ(render.fits.size(), 2u);
}

TEST_F(MainFrameCoreTest, CloseAsksToSaveEditsAndKeepsTheWindowWhenTheSaveFails)
{
    const std::string path = Write("part.nc", kJob);
    app.editAllowed = true;
    Open(path);
    source.modified = true;
    // Cancel to "Save Changes?" keeps the window open.
    prompt.Script(platform::IDCANCEL);
    OnUi([&] { EXPECT_FALSE(frame->Close()); });

    std::filesystem::remove(path);
    // The file on disk is gone, so the save first asks whether to replace it and then fails.
    std::filesystem::create_directory(path);  // the job's path can no longer be written as a file
    prompt.Script(platform::IDYES);
    prompt.Script(platform::IDYES);  // and yes, over what now stands there
    OnUi([&] { EXPECT_FALSE(frame->Close()); });
    EXPECT_TRUE(source.modified);
    const auto shown = Messages();
    // Two "Save Changes?" prompts, the replace question, and the failed save.
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0], "Save Changes?");
    EXPECT_EQ(shown[1], "Save Changes?");
    EXPECT_EQ(shown[2], path + " has been changed on disk since it was read.\n\nReplace it with the text shown here?");
    EXPECT_EQ(shown[3].rfind("Cannot save " + path, 0), 0u) << shown[3];

    // No to "Save Changes?" closes without saving.
    prompt.Script(platform::IDNO);
    bool closed = false;
    ui.Run([&] { closed = frame->Close(); });  // the close refuses every later call: nothing to settle
    EXPECT_TRUE(closed);
}

TEST_F(MainFrameCoreTest, CloseDuringALongReadEndsPromptly)
{
    std::string job = "M90\r\n";
    // About 2 MB of lines and arcs, so the read is still going when the close comes.
    while (job.size() < 2000000)
        job += "G01 X1 Y1 F10\r\nG02 X2 Y1 I0.5 J0\r\n";
    job += "M02\r\n";
    app.jobPath = Write("long.nc", job);
    app.jobExtension = "nc";
    // The read is started directly from the job path set above, not through the document's open.
    ui.Run([&] { frame->StartRender(); });
    // Wait until the read is under way.
    const bool started = platform::PollUntil(
        [&] {
            bool shown = false;
            // A shown bar with progress above zero means the read has begun.
            ui.Run([&] { shown = bars.progressShown && bars.progress > 0; });
            return shown;
        },
        platform::LoadScaled(60s), 2ms);
    ASSERT_TRUE(started);
    const auto begin = std::chrono::steady_clock::now();
    ui.Run([&] { EXPECT_TRUE(frame->Close()); });
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 5s);
    EXPECT_FALSE(frame->ReadBusy());
    // No list build and no loaded job: the read is stopped before its done arrives.
    EXPECT_TRUE(render.fits.empty()) << "no DONE after the close";
    EXPECT_FALSE(frame->Loaded());
}

TEST_F(MainFrameCoreTest, NudgedReRenderKeepsTheTextAndMarksTheEdit)
{
    app.originShiftMode = true;
    app.editAllowed = true;
    const std::string path = Write("part.nc", kJob);
    Open(path);
    // A shifted origin on the scene, as a nudge in origin-shift mode leaves it.
    render.scene.Origin().offsetX = 2.0;
    const int paints = render.paints;
    source.text += "' edited\r\n";
    OnUi([&] {
        ++app.reRenderCount;  // the view raises it before it asks
        frame->StartReRender();
    });
    // The re-render takes the count back down to 0.
    EXPECT_EQ(app.reRenderCount.load(), 0);
    EXPECT_EQ(source.text, kJob + "' edited\r\n") << "a nudge does not replace the text";
    EXPECT_DOUBLE_EQ(render.scene.Origin().offsetX, 2.0);
    // The nudged read builds its lists without fitting, and paints once more.
    EXPECT_EQ(render.fits.back(), false) << "a nudge keeps the view";
    EXPECT_EQ(render.paints, paints + 1);
    EXPECT_TRUE(source.modified);

    // Save writes the preamble first; the offsets are 0 afterwards.
    OnUi([&] { EXPECT_TRUE(frame->Save()); });
    const std::string saved = ReadBytes(path);
    // The saved file begins with the origin preamble line before the job's text.
    EXPECT_EQ(saved.rfind("G98 P3000 D2000\r\n", 0), 0u) << saved;
    EXPECT_DOUBLE_EQ(render.scene.Origin().offsetX, 0.0);
}

TEST_F(MainFrameCoreTest, FiducialJobIsReadFirstAndOnlyOnce)
{
    app.fiducialMode = true;
    // The fiducial file chosen by the host is read ahead of the job.
    host->fiducial = Write("fid.trj.nc", kSheet2);
    const std::string path = Write("part.nc", kJob);
    Open(path);
    EXPECT_EQ(source.text, kJob);
    EXPECT_EQ(render.fits.size(), 2u) << "lists for the fiducial pass and the job";
    EXPECT_EQ(render.fiducialClears, 2) << "at the start and at the fiducial pass's START";
    EXPECT_EQ(render.paints, 1) << "the fiducial pass does not repaint";
    EXPECT_EQ(app.sheetCount.load(), 1);
    EXPECT_FALSE(app.fiducialPass.load());
    EXPECT_EQ(app.fiducialPath, "");
    // The application state's copy is emptied after the pass, while the document keeps the path
    // chosen.
    EXPECT_EQ(document->FiducialPath(), *host->fiducial);

    OnUi([&] { document->Reload(); });  // reuses the choice without asking
    // Both passes again: two more list builds.
    EXPECT_EQ(render.fits.size(), 4u);
}

TEST_F(MainFrameCoreTest, DisplayBoxesLoadAndWriteTheirValues)
{
    // With a fresh profile, slews load checked and points unchecked.
    OnUi([&] { frame->LoadShowBoxes(); });
    EXPECT_TRUE(frame->IsDisplayBoxChecked(IRenderViewFrame::kShowSlews));
    EXPECT_FALSE(frame->IsDisplayBoxChecked(IRenderViewFrame::kShowPoints));
    OnUi([&] { frame->OnToggleShowBox(IRenderViewFrame::kShowPoints); });
    // The default of 7 passed in can only come back if nothing was written, so 1 shows the toggle
    // saved.
    EXPECT_EQ(profile.GetProfileInt("", "ShowPoints", 7), 1u);
    // A toggle paints the view once.
    EXPECT_EQ(render.paints, 1);
    OnUi([&] { frame->OnToggleShowBox(IRenderViewFrame::kShowSlews); });
    EXPECT_EQ(profile.GetProfileInt("", "ShowSlews", 7), 0u);
}

}  // namespace
