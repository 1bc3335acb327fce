// The DNC file list on temporary folders: entry texts, hidden types, blank padding, the parent entry at and
// below the root, and the pendant's selection moves with the page they leave.

#include "CDncFileList.h"
#include "CJobFileTypes.h"

#include "FileBytes.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using Kind = CDncFileList::EntryKind;

// Maps a path's extension to a job file type: nc, plt and trj are known and everything else is
// JobFileUnknown. The first test expects notes.txt and README, which get that type, to be absent
// from the listing.
JobFileType TestTypes(const std::string& path)
{
    const std::string extension = CJobFileTypes::ExtensionOf(path);
    if (extension == "nc") return JobFileCnc;
    if (extension == "plt") return JobFileHpgl;
    if (extension == "trj") return JobFileNative;
    return JobFileUnknown;
}

class DncFileListTest : public ::testing::Test {
protected:
    // Creates the folder sub under dir first, because WriteBytes is handed a path inside it. Each
    // name is joined to that path as given, so a name holding a control character reaches the disk
    // unchanged.
    void Files(std::initializer_list<std::string> names, const std::string& sub = "")
    {
        fs::create_directories(dir / sub);
        for (const auto& name : names)
            WriteBytes(dir / (sub.empty() ? name : sub + "/" + name), "G0 X1\n");
    }
    // Blank entries add an empty string, so the result shows how many entries pad out the page as
    // well as the names.
    std::vector<std::string> Displays() const
    {
        std::vector<std::string> shown;
        for (const auto& entry : list.Entries())
            shown.push_back(entry.display);
        return shown;
    }

    TempFolder dir;
    std::vector<std::string> logged;
    // The list classifies files with TestTypes and reports through a logger that appends to
    // logged. Both members it uses are declared before it, so they are constructed first.
    CDncFileList list{TestTypes, [this](const std::string& line) { logged.push_back(line); }};
};

TEST_F(DncFileListTest, EntriesShowFixedWidthNamesInListingOrder)
{
    Files({"Bracket-Left.nc", "part1.nc", "part1.plt", "notes.txt", "README"});
    fs::create_directory(dir / "Projects2006");
    fs::create_directory(dir / "Archive");
    list.SetRoot(dir.Path());
    list.ShowFolder(dir.Path(), 10);

    // Only the first subfolder counts towards the page, so four blanks follow on a 2 x 2 grid.
    EXPECT_EQ(Displays(), (std::vector<std::string>{"[ARCHIVE] ", "[PROJECT*]", "bracket-* ", "part1.nc  ",
                                                    "part1.plt ", "", "", "", ""}));
    // A folder's Text is its display, "|", then its path with a trailing "/" padded with blanks to
    // 255 characters. A file's Text is 10 + 1 + 245 characters long, and a blank's Text is empty.
    const auto& entries = list.Entries();
    EXPECT_EQ(entries[0].Text(), "[ARCHIVE] |" + dir.Path() + "/Archive/" +
                                     std::string(255 - dir.Path().size() - 9, ' '));
    EXPECT_EQ(entries[3].Text().size(), 10u + 1 + 245);
    EXPECT_EQ(entries[3].path, dir.Path() + "/part1.nc");
    EXPECT_EQ(entries[5].Text(), "");
    // The selection is 0-based, while PageCursor counts from 1.
    EXPECT_EQ(list.Selection(), 0u);
    EXPECT_EQ(list.PageCursor(), 1);
}

// Blanks make the entry count at least one more than a page. With 3 files on a 2 x 2 grid, 2
// blanks give 5 = 4 + 1. With 5 files no blanks are needed, and with 1 file on 3 x 4, 12 blanks
// give 13.
TEST_F(DncFileListTest, BlanksFillThePageAndOneMore)
{
    const struct {
        std::vector<std::string> files;
        int rows, columns;
        std::size_t blanks;
    } cases[] = {
        {{"a.nc", "b.nc", "c.nc"}, 2, 2, 2},
        {{"a.nc", "b.nc", "c.nc", "d.nc", "e.nc"}, 2, 2, 0},
        {{}, 2, 2, 5},
        {{"a.nc"}, 3, 4, 12},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        for (const auto& name : c.files)
            WriteBytes(folder / name, "x");
        list.SetRoot(folder.Path());
        list.SetGrid(c.rows, c.columns);
        list.ShowFolder(folder.Path(), 10);
        ASSERT_EQ(list.Entries().size(), c.files.size() + c.blanks) << c.files.size();
        for (std::size_t i = c.files.size(); i < list.Entries().size(); ++i)
            EXPECT_EQ(list.Entries()[i].kind, Kind::Blank);
    }
}

// The shown folder always ends in "/". Any path that resolves above the root, or lies outside it,
// shows the root. The parent entry heads the list only below the root.
TEST_F(DncFileListTest, ParentEntryNeverLeadsAboveTheRoot)
{
    Files({"a.nc"}, "sub");
    const std::string root = dir.Path();  // given without its "/"
    list.SetRoot(root);

    const struct {
        std::string folder;
        std::string shown;
        bool parent;
    } cases[] = {
        {root, root + "/", false},
        {root + "/", root + "/", false},
        {root + "/sub", root + "/sub/", true},
        {root + "/sub/..", root + "/", false},
        {root + "/sub/../sub/./", root + "/sub/", true},
        {root + "/..", root + "/", false},
        {root + "/sub/../../x", root + "/", false},
        {"/", root + "/", false},
    };
    for (const auto& c : cases) {
        list.ShowFolder(c.folder, 10);
        EXPECT_EQ(list.ShownFolder(), c.shown) << c.folder;
        EXPECT_EQ(list.Entries().front().kind == Kind::Parent, c.parent) << c.folder;
    }

    list.ShowFolder(root + "/sub", 10);
    const auto parent = list.Entries().front();
    EXPECT_EQ(parent.display, "[..]      ");
    EXPECT_EQ(parent.path, root + "/");
    // Following the parent entry from one level down lands on the root, and the root gets no
    // parent entry.
    list.ShowFolder(parent.path, 10);
    EXPECT_NE(list.Entries().front().kind, Kind::Parent);
}

// The two files and the folder with a line break or carriage return in their names are all
// dropped. The logger gets a single line that counts them as "3 name(s)".
TEST_F(DncFileListTest, NamesWithControlCharactersAreLeftOutWithOneLogLine)
{
    Files({"good.nc", "bad\nname.nc", "worse\r.nc"});
    fs::create_directory(dir / "line\nfeed");
    list.SetRoot(dir.Path());
    list.ShowFolder(dir.Path(), 10);
    EXPECT_EQ(Displays().front(), "good      ");
    EXPECT_EQ(list.Entries()[1].kind, Kind::Blank);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("3 name(s)"), std::string::npos);
}

// FindItem matches displays without regard to case and begins after the given index. From 0, "RUN"
// skips [RUN] at 0 and finds run at 2. From 3, "run2" is not found, because run2 stands at 3
// itself.
TEST_F(DncFileListTest, FindItemNeverFindsItsStartAndFindPathIsExact)
{
    Files({"run.nc", "run2.nc", "other.nc"});
    fs::create_directory(dir / "RUN");
    list.SetRoot(dir.Path());
    list.ShowFolder(dir.Path(), 10);
    // [RUN], other, run, run2, blanks
    EXPECT_EQ(list.FindItem("RUN", 0u), 2u);
    EXPECT_EQ(list.FindItem("run2", 3u), std::nullopt);
    EXPECT_EQ(list.FindItem("OTHER"), 1u);
    EXPECT_EQ(list.FindItem(""), std::nullopt);

    // FindPath matches a folder with or without its trailing "/". "/run" matches nothing, because
    // the file is run.nc.
    EXPECT_EQ(list.FindPath(dir.Path() + "/RUN"), 0u);
    EXPECT_EQ(list.FindPath(dir.Path() + "/RUN/"), 0u);
    EXPECT_EQ(list.FindPath(dir.Path() + "/run.nc"), 2u);
    EXPECT_EQ(list.FindPath(dir.Path() + "/run"), std::nullopt);
}

struct MoveCase {
    int files, rows, columns;
    // Across these cases, R stops at the last file ("RRRRR" stays at 4), while D and U wrap
    // around.
    std::string keys;  // L R U D: entry and row moves; u d: page up and down
    // firstVisible is an entry index, not a row. In the 5- and 20-file cases, cursor = selection -
    // firstVisible + 1; for example, DDD on 20 files gives 12 - 4 + 1 = 9.
    std::size_t selection, firstVisible;
    int cursor;
};

class DncFileListMoveTest : public DncFileListTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(DncFileListMoveTest, KeysMoveSelectionAndPage)
{
    const MoveCase& c = GetParam();
    // The index is padded to two digits so that f02 sorts before f10 and listing order follows the
    // index.
    for (int i = 0; i < c.files; ++i)
        WriteBytes(dir / ("f" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".nc"), "x");
    list.SetRoot(dir.Path());
    list.SetGrid(c.rows, c.columns);
    list.ShowFolder(dir.Path(), 10);
    for (char key : c.keys) {
        switch (key) {
        case 'L': list.EntryLeft(); break;
        case 'R': list.EntryRight(); break;
        case 'U': list.RowUp(); break;
        case 'D': list.RowDown(); break;
        case 'u': list.PageUp(); break;
        case 'd': list.PageDown(); break;
        }
    }
    EXPECT_EQ(list.Selection(), c.selection);
    EXPECT_EQ(list.FirstVisible(), c.firstVisible);
    EXPECT_EQ(list.PageCursor(), c.cursor);
    // Whatever the keys, the selection never rests on a blank entry.
    EXPECT_NE(list.SelectedEntry()->kind, Kind::Blank);
}

INSTANTIATE_TEST_SUITE_P(Moves, DncFileListMoveTest,
                         ::testing::Values(MoveCase{5, 2, 2, "D", 2, 0, 3},
                                           MoveCase{5, 2, 2, "DD", 4, 1, 4},
                                           MoveCase{5, 2, 2, "DDD", 0, 0, 1},   // wraps to the first
                                           MoveCase{5, 2, 2, "U", 4, 1, 4},     // wraps to the last
                                           MoveCase{5, 2, 2, "R", 1, 0, 2},
                                           MoveCase{5, 2, 2, "RRRR", 4, 1, 4},
                                           MoveCase{5, 2, 2, "RRRRR", 4, 1, 4},
                                           MoveCase{5, 2, 2, "L", 0, 0, 1},
                                           MoveCase{5, 2, 2, "d", 4, 1, 4},
                                           MoveCase{5, 2, 2, "du", 0, 0, 1},
                                           MoveCase{20, 3, 4, "D", 4, 0, 5},    // rows move 4
                                           MoveCase{20, 3, 4, "DD", 8, 0, 9},
                                           MoveCase{20, 3, 4, "DDD", 12, 4, 9},
                                           MoveCase{20, 3, 4, "DDDU", 8, 4, 5},
                                           MoveCase{3, 2, 2, "RRR", 2, 0, 4},   // never onto a blank; cursor at the page's end
                                           MoveCase{3, 2, 2, "D", 2, 0, 4}));

}  // namespace
