// The preview document: opens refused while a job is read, the fiducial choice, the extension, Reload's cases.

#include "CPathScopeDoc.h"
#include "ScriptedPrompt.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace {

// Records every host call as a string in events, in call order, so a test can compare the whole
// sequence at once. Its fields script the answers: whether OpenBase succeeds, the fiducial choice
// (an empty optional plays a cancelled chooser), whether the document reports itself modified, and
// whether SaveSource succeeds.
class FakeDocHost : public IPathScopeDocHost {
public:
    bool OpenBase(const std::string& path) override
    {
        events.push_back("open " + path);
        return openSucceeds;
    }
    void UpdateAllViews(int hint) override { events.push_back("hint " + std::to_string(hint)); }
    std::optional<std::string> ChooseFiducialFile() override
    {
        events.push_back("choose fiducial");
        return fiducialChoice;
    }
    bool IsModified() const override { return modified; }
    // When savePath is set, it moves app->jobPath there to stand in for a Save As. That step
    // dereferences app, so app must be set before any test reaches a save.
    bool SaveSource() override
    {
        events.push_back("save");
        if (!savePath.empty())
            app->jobPath = savePath;
        return saveSucceeds;
    }

    // Must point at the same state object the document under test was given; the fixture
    // constructor and each ReloadCases row set it.
    CPathScopeAppState* app = nullptr;
    std::vector<std::string> events;
    bool openSucceeds = true;
    std::optional<std::string> fiducialChoice;
    bool modified = false;
    bool saveSucceeds = true;
    std::string savePath;  // where a Save As put the text
};

class PathScopeDocTest : public ::testing::Test {
protected:
    PathScopeDocTest() { host.app = &app; }

    CPathScopeAppState app;
    FakeDocHost host;
    platform::ScriptedPrompt prompt;
    // Declared last because members are built in declaration order, and the document binds app,
    // host and prompt, which must already exist.
    CPathScopeDoc doc{app, host, prompt};
};

// One open lowercases the extension of ".NC", resets the sheet count from 2 to 0, and calls
// OpenBase before sending view hint 2.
TEST_F(PathScopeDocTest, OpenRecordsPathAndExtensionAndTellsTheViews)
{
    app.sheetCount = 2;
    ASSERT_TRUE(doc.OnOpenDocument("/jobs/PART.NC"));
    EXPECT_EQ(app.jobPath, "/jobs/PART.NC");
    EXPECT_EQ(app.jobExtension, "nc");
    EXPECT_EQ(app.sheetCount.load(), 0);
    EXPECT_EQ(host.events, (std::vector<std::string>{"open /jobs/PART.NC", "hint 2"}));
}

// While a job is still rendering, OpenJob shows the refusal text and returns false. It leaves
// path, extension and fiducial path as they were and calls nothing on the host.
TEST_F(PathScopeDocTest, OpenWhileRenderingIsRefusedAndChangesNothing)
{
    app.jobPath = "/jobs/a.nc";
    app.jobExtension = "nc";
    app.sheetCount = 2;
    app.fiducialMode = true;
    app.fiducialPath = "/jobs/f.trj";
    app.rendering = true;
    EXPECT_FALSE(doc.OpenJob("/jobs/b.nc"));
    ASSERT_EQ(prompt.Shown().size(), 1u);
    EXPECT_EQ(prompt.Shown()[0].text,
              "Cannot load file at this time because a previous file has not completed rendering.");
    EXPECT_EQ(app.jobPath, "/jobs/a.nc");
    EXPECT_EQ(app.jobExtension, "nc");
    EXPECT_EQ(app.fiducialPath, "/jobs/f.trj");
    EXPECT_TRUE(host.events.empty());
}

// Reload treats the two busy flags differently. With rendering true it opens again without a
// prompt. With reRenderCount 1 and rendering false, it shows kStillReadingMessage and neither
// opens nor changes the path.
TEST_F(PathScopeDocTest, AReloadReplacesARunningReadButNotANudgesRedraw)
{
    app.jobPath = "/jobs/a.nc";
    app.rendering = true;
    doc.Reload();
    EXPECT_TRUE(prompt.Shown().empty());
    EXPECT_EQ(host.events, (std::vector<std::string>{"open /jobs/a.nc", "hint 2"}));

    host.events.clear();
    app.reRenderCount = 1;
    app.rendering = false;  // asked for, not begun yet
    doc.Reload();
    ASSERT_EQ(prompt.Shown().size(), 1u);
    EXPECT_EQ(prompt.Shown()[0].text, kStillReadingMessage);
    EXPECT_TRUE(host.events.empty());
    EXPECT_EQ(app.jobPath, "/jobs/a.nc");
}

// A failed OpenBase empties jobPath instead of keeping the previous job, and no view hint follows
// the failed open.
TEST_F(PathScopeDocTest, FailedOpenLeavesTheJobPathEmpty)
{
    app.jobPath = "/jobs/a.nc";
    host.openSucceeds = false;
    EXPECT_FALSE(doc.OpenJob("/jobs/missing.nc"));
    EXPECT_EQ(app.jobPath, "");
    EXPECT_EQ(host.events, (std::vector<std::string>{"open /jobs/missing.nc"}));
}

// An empty path succeeds without calling the host at all and leaves no job recorded.
TEST_F(PathScopeDocTest, EmptyPathClearsTheJobAndSucceeds)
{
    app.jobPath = "/jobs/a.nc";
    EXPECT_TRUE(doc.OpenJob(""));
    EXPECT_EQ(app.jobPath, "");
    EXPECT_TRUE(host.events.empty());
}

// In fiducial mode, OpenJob stores the host's choice. Reload later restores it from the document's
// own copy after the read cleared it. The reload's events hold no "choose fiducial", so the host
// is not asked again, and Reloading() is false once Reload returns.
TEST_F(PathScopeDocTest, FiducialChoiceAndItsReuseOnReload)
{
    app.fiducialMode = true;
    host.fiducialChoice = "/jobs/fid.trj";
    ASSERT_TRUE(doc.OpenJob("/jobs/a.nc"));
    EXPECT_EQ(app.fiducialPath, "/jobs/fid.trj");
    EXPECT_EQ(doc.FiducialPath(), "/jobs/fid.trj");

    app.fiducialPath.clear();  // the read empties it once the fiducial job is drawn
    host.events.clear();
    doc.Reload();
    EXPECT_EQ(app.fiducialPath, "/jobs/fid.trj");
    EXPECT_EQ(host.events, (std::vector<std::string>{"open /jobs/a.nc", "hint 2"}));
    EXPECT_FALSE(doc.Reloading());
}

// An empty choice becomes the literal text "NONE", and the open still succeeds.
TEST_F(PathScopeDocTest, CancelledFiducialChoiceGivesNone)
{
    app.fiducialMode = true;
    ASSERT_TRUE(doc.OpenJob("/jobs/a.nc"));
    EXPECT_EQ(app.fiducialPath, "NONE");
    EXPECT_EQ(doc.FiducialPath(), "NONE");
}

TEST_F(PathScopeDocTest, ReloadCases)
{
    struct Case {
        const char* name;
        std::string jobPath;
        bool modified, editAllowed, saveSucceeds;
        std::string savePath;
        std::vector<std::string> events;
    };
    const std::vector<Case> cases = {
        {"BeforeAnyJob", "", false, false, true, "", {}},
        {"StartFolderOnly", "/jobs/*", true, true, true, "", {}},
        {"Unmodified", "/jobs/a.nc", false, true, true, "", {"open /jobs/a.nc", "hint 2"}},
        {"ModifiedButNotEditable", "/jobs/a.nc", true, false, true, "", {"open /jobs/a.nc", "hint 2"}},
        {"EditedSavedThenRead", "/jobs/a.nc", true, true, true, "", {"save", "open /jobs/a.nc", "hint 2"}},
        {"EditedSavedAsThenReadThere", "/jobs/a.nc", true, true, true, "/jobs/b.nc",
         {"save", "open /jobs/b.nc", "hint 2"}},
        {"FailedSaveReadsNothing", "/jobs/a.nc", true, true, false, "", {"save"}},
    };
    for (const Case& c : cases) {
        // Fresh state, host and prompt for each row, so events and prompts from one row cannot
        // reach the next.
        CPathScopeAppState state;
        FakeDocHost fake;
        fake.app = &state;
        platform::ScriptedPrompt silent;
        CPathScopeDoc document(state, fake, silent);
        state.jobPath = c.jobPath;
        // Set to 3 to show that Reload keeps the count, whereas OnOpenDocument in the first test
        // reset it to 0.
        state.sheetCount = 3;
        state.editAllowed = c.editAllowed;
        fake.modified = c.modified;
        fake.saveSucceeds = c.saveSucceeds;
        fake.savePath = c.savePath;
        document.Reload();
        EXPECT_EQ(fake.events, c.events) << c.name;
        EXPECT_EQ(state.sheetCount.load(), 3) << c.name << ": Reload keeps the sheet count";
    }
}

// The extension is the text after the last dot, lowercased and stripped of spaces: "a.b.Hpgl"
// gives "hpgl" and "x. TRJ " gives "trj". Backslash paths work too, and no dot or a trailing dot
// gives "".
TEST(PathScopeDocExtension, Extensions)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"C:\\jobs\\PART.NC", "nc"}, {"/jobs/part", ""},     {"/jobs/a.b.Hpgl", "hpgl"},
        {"/jobs/x. TRJ ", "trj"},    {"/jobs/trailing.", ""},
    };
    for (const auto& [path, extension] : cases)
        EXPECT_EQ(CPathScopeDoc::JobExtension(path), extension) << path;
}

}  // namespace
