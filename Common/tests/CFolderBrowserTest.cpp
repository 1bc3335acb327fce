/*
 * Tests CFolderBrowser through a scripted IFolderDialog, so no real dialog opens: each Show
 * returns the next prepared Choice and records the title and the folder it was opened on. The
 * tests check BrowseForFolder's result (0 on a confirmed choice, 1 on cancel, as the cases show),
 * how it rewrites the caller's path, which folder the dialog starts in, and the process-wide
 * LastSelectedFolder it remembers. Because that remembered folder lasts as long as the process,
 * the order of the tests in this file matters.
 */
#include "CFolderBrowser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

// Answers each Show with the next scripted choice and records the folder it was opened on.
class FakeFolderDialog : public IFolderDialog {
public:
    // Answers are used in call order. Show reads them with at(), so a call beyond the scripted
    // answers throws std::out_of_range instead of reading past the end.
    std::vector<Choice> answers;
    std::vector<std::string> openedOn;
    std::vector<std::string> titles;

    Choice Show(const std::string& title, const std::string& initialFolder) override
    {
        titles.push_back(title);
        openedOn.push_back(initialFolder);
        // openedOn has just grown by one, so its size minus one is the index of the current call.
        Choice next = answers.at(openedOn.size() - 1);
        return next;
    }
};

// Not confirmed and no folder: this is what the dialog returns when the user cancels.
const IFolderDialog::Choice kCancel{false, std::nullopt};

IFolderDialog::Choice Chosen(const std::string& folder)
{
    return {true, folder};
}

// A new CFolderBrowser is made for every call, so only the remembered last folder carries over
// from one call to the next.
int Browse(FakeFolderDialog& dialog, std::string& path)
{
    return CFolderBrowser(dialog).BrowseForFolder(path, "Select Default Folder");
}

// First in the file: it needs a process in which no folder was chosen yet.
TEST(CFolderBrowser, AnEmptyPathOpensOnTheLastFolderChosenOrTheCurrentDirectory)
{
    FakeFolderDialog dialog;
    // Traced in call order: a cancel opens on the current directory and returns 1; the first
    // choice also opens there, because a cancel remembers nothing; the third call opens on
    // "/srv/picked"; the last opens on "/srv/other", cancels, and leaves the empty path empty.
    dialog.answers = {kCancel, Chosen("/srv/picked"), Chosen("/srv/other"), kCancel};
    std::string path;
    EXPECT_EQ(Browse(dialog, path), 1);
    path.clear();
    EXPECT_EQ(Browse(dialog, path), 0);
    EXPECT_EQ(path, "/srv/picked");
    path.clear();
    EXPECT_EQ(Browse(dialog, path), 0);
    path.clear();
    EXPECT_EQ(Browse(dialog, path), 1);
    EXPECT_EQ(path, "");
    const std::string current = std::filesystem::current_path().string();
    EXPECT_EQ(dialog.openedOn, (std::vector<std::string>{current, current, "/srv/picked", "/srv/other"}));
    EXPECT_EQ(CFolderBrowser::LastSelectedFolder(), "/srv/other");
}

TEST(CFolderBrowser, ATrailingSeparatorComesBackOnOkAndOnCancel)
{
    const struct {
        const char* given;
        IFolderDialog::Choice answer;
        int result;
        const char* openedOn;
        const char* returned;
    } cases[] = {
        {"/srv/jobs/", Chosen("/srv/out"), 0, "/srv/jobs", "/srv/out/"},
        {"/srv/jobs/", kCancel, 1, "/srv/jobs", "/srv/jobs/"},
        {"C:\\Jobs\\", Chosen("/srv/out"), 0, "C:\\Jobs", "/srv/out/"},
        {"C:\\Jobs\\", kCancel, 1, "C:\\Jobs", "C:\\Jobs\\"},
        {"/srv/jobs", Chosen("/srv/out"), 0, "/srv/jobs", "/srv/out"},
        {"/", Chosen("/srv"), 0, "/", "/srv/"},
        {"/srv/jobs/", Chosen("/"), 0, "/srv/jobs", "/"},
    };
    // Per the rows, a trailing slash or backslash is dropped before the dialog opens ("C:\\Jobs\\"
    // opens on "C:\\Jobs"). On OK the chosen folder gets a trailing '/' only if the given path had
    // a separator, and "/" stays "/". On cancel the given string comes back unchanged.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        FakeFolderDialog dialog;
        dialog.answers = {c.answer};
        std::string path = c.given;
        EXPECT_EQ(Browse(dialog, path), c.result);
        EXPECT_EQ(path, c.returned);
        EXPECT_EQ(dialog.openedOn, std::vector<std::string>{c.openedOn});
        EXPECT_EQ(dialog.titles, std::vector<std::string>{"Select Default Folder"});
    }
}

TEST(CFolderBrowser, AConfirmedChoiceWithoutAFileSystemPathKeepsThePath)
{
    FakeFolderDialog dialog;
    // Two confirmed answers with no usable folder: one without a path and one with an empty
    // string. Both must leave the caller's path as it was.
    dialog.answers = {{true, std::nullopt}, {true, std::string()}};
    const std::string before = CFolderBrowser::LastSelectedFolder();
    std::string path = "/srv/jobs/";
    EXPECT_EQ(Browse(dialog, path), 0);
    EXPECT_EQ(path, "/srv/jobs/");
    path = "relative";
    EXPECT_EQ(Browse(dialog, path), 0);
    EXPECT_EQ(path, "relative");
    // Nothing may be remembered from these calls. When no folder had been remembered before them,
    // the expectation takes the current directory instead.
    EXPECT_EQ(CFolderBrowser::LastSelectedFolder(), before.empty() ? std::filesystem::current_path().string() : before)
        << "nothing was chosen";
}

}  // namespace
