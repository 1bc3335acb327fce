// The panel document without windows: reading and writing panel files, titles, the geometry, the edits, and
// the mended faults (a failed save stays modified, Reload takes the new file's type, sections that cannot be
// read are asked about before they are lost, Fit to Window of an empty extent).

#include "NPanelDoc.h"

#include "IPanelFileChooser.h"
#include "NIniFile.h"
#include "NRegistryKey.h"
#include "NStaticText.h"
#include "ScriptedPrompt.h"
#include "WidgetType.h"

#include "FakePanelView.h"
#include "MachineLoad.h"
#include "TempFolder.h"
#include "TempRegistryHome.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <tuple>
#include <unistd.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <optional>
#include <string>
#include <vector>

namespace ZEL {
namespace {

using test::FakePanelView;
using test::ReadBytes;
using test::TempFolder;
using test::WriteBytes;

// Builds one item section with CRLF line ends, the extra lines first: Item(2, 999,
// "RECT(0,0,40,20)") gives [Control 2], then Position = RECT(0,0,40,20), then Type = 999.
std::string Item(int number, int type, const std::string& position, const std::string& extra = "")
{
    return "[Control " + std::to_string(number) + "]\r\n" + extra + "Position = " + position +
           "\r\nType = " + std::to_string(type) + "\r\n";
}

// A static-text section, its Text key passed in as the extra line.
std::string TextItem(int number, const std::string& position, const std::string& text = "Hello")
{
    return Item(number, kWidgetStaticText, position, "Text = " + text + "\r\n");
}

// Answers the panel file prompt from a script. Each call records the proposed path, the title, the
// flags and whether it opens. With no answer set it cancels and leaves path as proposed; otherwise
// it puts the answer into path and accepts.
class ScriptedChooser final : public IPanelFileChooser {
public:
    bool PromptPanelFile(std::string& path, const std::string& title, unsigned flags, bool open) override
    {
        proposed.push_back(path);
        titles.push_back(title);
        lastFlags = flags;
        lastOpen = open;
        if (!answer)
            return false;
        path = *answer;
        return true;
    }

    std::optional<std::string> answer;
    std::vector<std::string> proposed;
    std::vector<std::string> titles;
    unsigned lastFlags = 0;
    bool lastOpen = true;
};

class NPanelDocTest : public testing::Test {
protected:
    // The document gets the scripted prompt, a screen of 1000 x 800, and a properties callback.
    // That callback records the request and, if propertiesAnswer is set, writes that type back and
    // accepts. doc is declared last, so every member these use is built before it and destroyed
    // after it.
    NPanelDocTest()
        : doc({prompt, [] { return NSize{1000, 800}; }, [this](NPanelDoc::PropertiesRequest& request) {
                   shownProperties = request;
                   if (!propertiesAnswer)
                       return false;
                   request.type = *propertiesAnswer;
                   return true;
               }})
    {
        // The fake view receives the controller name, the modes, the selections and the item
        // windows that the tests inspect.
        doc.SetView(&view);
        doc.SetPanelManager(&chooser);
    }

    std::string Write(const std::string& name, const std::string& text)
    {
        const std::string path = folder / name;
        WriteBytes(path, text);
        return path;
    }

    // Names the document after the file only when reading succeeded, so the title, Save and
    // Restore tests have a path.
    bool Open(const std::string& path)
    {
        if (!doc.OnOpenDocument(path))
            return false;
        doc.SetPathName(path);
        return true;
    }

    // Item rectangles in document order, as the document holds them now.
    std::vector<NRect> Rects() const
    {
        std::vector<NRect> rects;
        for (const auto& item : doc.GetItems())
            rects.push_back(item->GetRect());
        return rects;
    }

    TempFolder folder;
    platform::ScriptedPrompt prompt;
    FakePanelView view;
    ScriptedChooser chooser;
    std::optional<NPanelDoc::PropertiesRequest> shownProperties;
    std::optional<int> propertiesAnswer;
    NPanelDoc doc;
};

// --- Reading ---

struct ReadCase {
    const char* name;
    std::string text;
    int type;
    std::size_t items;
    std::string controller;
};

class PanelFileReading : public NPanelDocTest, public testing::WithParamInterface<ReadCase> {};

TEST_P(PanelFileReading, GivesTypeItemsAndController)
{
    // A file just opened must be unmodified, and its controller reaches both the view and the
    // document.
    const ReadCase& c = GetParam();
    ASSERT_TRUE(Open(Write("panel.pdk", c.text)));
    EXPECT_EQ(doc.GetPanelType(), c.type);
    EXPECT_EQ(doc.GetItems().size(), c.items);
    EXPECT_EQ(view.controllerName, c.controller);
    EXPECT_EQ(doc.GetControllerName(), c.controller);
    EXPECT_FALSE(doc.IsModified());
}

const std::string kFiveSections = TextItem(1, "RECT(0,0,10,10)") + TextItem(2, "RECT(0,0,10,10)") +
                                  TextItem(3, "RECT(0,0,10,10)") + TextItem(4, "RECT(0,0,10,10)") +
                                  TextItem(5, "RECT(0,0,10,10)");
// The same as kFiveSections but without [Control 4].
const std::string kWithoutFourth = TextItem(1, "RECT(0,0,10,10)") + TextItem(2, "RECT(0,0,10,10)") +
                                   TextItem(3, "RECT(0,0,10,10)") + TextItem(5, "RECT(0,0,10,10)");

// A NUL inside: the length comes from the array, not from a count kept by hand.
constexpr char kRandomBytes[] = "\x01\xff[Pa\0nel\n=\x80\r\r\n[[]]\n";

// Type 1 is a user panel and 2 a dialog; only the exact word Dialog selects a dialog. The Controls
// count bounds what is read: 3 over five sections gives three items. 5 with section 4 missing
// gives four, because a missing section is passed over rather than ending the read. A huge count
// ends with the last section in the file, a negative one reads nothing, and bytes that are no
// panel file still open as an empty user panel.
INSTANTIATE_TEST_SUITE_P(
    Cases, PanelFileReading,
    testing::Values(
        ReadCase{"NoPanelSectionIsUser", "[Content]\r\nControls = 0\r\n", 1, 0, ""},
        ReadCase{"LowerCaseDialogIsUser", "[Panel]\r\nType = dialog\r\n", 1, 0, ""},
        ReadCase{"DialogIsDialog", "[Panel]\r\nType = Dialog\r\nController = Mill\r\n", 2, 0, "Mill"},
        ReadCase{"CountBelowSectionsReadsTheCount", "[Content]\r\nControls = 3\r\n" + kFiveSections, 1, 3, ""},
        ReadCase{"MissingSectionGivesNoItem", "[Content]\r\nControls = 5\r\n" + kWithoutFourth, 1, 4, ""},
        ReadCase{"HugeCountEndsWithTheFile", "[Content]\r\nControls = 2147483647\r\n" + kWithoutFourth, 1, 4, ""},
        ReadCase{"NegativeCountReadsNothing", "[Content]\r\nControls = -4\r\n" + kFiveSections, 1, 0, ""},
        ReadCase{"RandomBytesAreAnEmptyPanel", std::string(kRandomBytes, sizeof kRandomBytes - 1), 1, 0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Items read from the file are hosted by the view and keep the file's rectangle at zoom 100.
TEST_F(NPanelDocTest, ItemsTakeTheViewAsTheirHost)
{
    ASSERT_TRUE(Open(Write("panel.pdk", "[Content]\r\nControls = 1\r\n" + TextItem(1, "RECT(5,6,50,60)"))));
    ASSERT_EQ(doc.GetItems().size(), 1u);
    EXPECT_EQ(doc.GetItems().front()->GetHost(), &view.host);
    EXPECT_EQ(Rects().front(), (NRect{5, 6, 50, 60}));
}

// A directory, a FIFO and a missing path each fail with the system's reason. The FIFO has no
// writer, so a blocking open of it would hang the test; it has to be turned away by its type.
TEST_F(NPanelDocTest, FilesThatCannotBeReadFailWithTheirReason)
{
    const std::string fifo = folder / "fifo.pdk";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        std::string path;
        std::string reason;
    } cases[] = {
        {folder.Path(), "Is a directory"},
        {fifo, "Not a regular file"},
        {folder / "missing.pdk", "No such file or directory"},
    };
    for (const auto& c : cases) {
        // A fresh document for each case, with no properties callback.
        NPanelDoc fresh({prompt, [] { return NSize{1000, 800}; }, {}});
        std::string reason;
        EXPECT_FALSE(fresh.OnOpenDocument(c.path, &reason)) << c.path;
        EXPECT_EQ(reason, c.reason) << c.path;
    }
}

// --- Writing ---

TEST_F(NPanelDocTest, WritesPanelContentAndItemSectionsInOrder)
{
    doc.AddItem(std::make_unique<NStaticText>(&view.host, NRect{10, 20, 110, 60}, "One"));
    doc.AddItem(std::make_unique<NStaticText>(&view.host, NRect{10, 70, 110, 110}, "Two"));
    const std::string path = folder / "out.pdk";
    ASSERT_TRUE(doc.OnSaveDocument(path));

    const std::string text = ReadBytes(path);
    const auto at = [&](const std::string& s) { return text.find(s); };
    // The [Panel] section follows a line end in the output, and its type is written as User. No
    // Controller key is written when the panel names none.
    ASSERT_NE(at("\r\n[Panel]\r\nType = User\r\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("Controller"), std::string::npos);
    EXPECT_NE(at("[Content]\r\nControls = 2\r\n"), std::string::npos);
    // Sections come in the order Panel, Content, then items by number, with only as many item
    // sections as there are items.
    EXPECT_LT(at("[Panel]"), at("[Content]"));
    EXPECT_LT(at("[Content]"), at("[Control 1]"));
    EXPECT_LT(at("[Control 1]"), at("[Control 2]"));
    EXPECT_EQ(at("[Control 3]"), std::string::npos);
}

TEST_F(NPanelDocTest, ControllerNamedByTheFileIsWrittenBack)
{
    // A controller name with a space must come back unchanged from a round trip through the file.
    const std::string path = Write("panel.pdk", "[Panel]\r\nType = Dialog\r\nController = Lathe 2\r\n");
    ASSERT_TRUE(Open(path));
    ASSERT_TRUE(doc.OnSaveDocument(path));

    const NIniFile store(path, NIniFile::kReadMode);
    std::string type;
    std::string controller;
    store.GetString("Panel", "Type", type, "");
    store.GetString("Panel", "Controller", controller, "");
    EXPECT_EQ(type, "Dialog");
    EXPECT_EQ(controller, "Lathe 2");
}

TEST_F(NPanelDocTest, SavingAtHalfZoomWritesHalvedPositionsAndZoom100)
{
    TempRegistryHome home;
    const std::string path =
        Write("panel.pdk", "[Content]\r\nControls = 1\r\n" + TextItem(1, "RECT(100,40,300,120)"));
    ASSERT_TRUE(Open(path));
    NRegistryKey key("Panel 1");
    key.SetDword("Scale", 50);
    // A stored Scale of 50 shows the loaded items at half size.
    doc.LoadScale(&key);
    EXPECT_EQ(doc.GetZoomPercent(), 50);

    // Saving writes the items as they stand, halved: 100,40,300,120 becomes 50,20,150,60. The zoom
    // then reads 100, and that is what SaveScale stores.
    ASSERT_TRUE(doc.OnSaveDocument(path));
    EXPECT_EQ(doc.GetZoomPercent(), 100);
    const NIniFile store(path, NIniFile::kReadMode);
    NRect position;
    store.GetRect("Control 1", "Position", position, {});
    EXPECT_EQ(position, (NRect{50, 20, 150, 60}));
    doc.SaveScale(key);
    EXPECT_EQ(key.GetDword("Scale", 0), 100u);
}

// A write that the system refuses (a file-size limit stops it half-way) must not count as saved.
TEST_F(NPanelDocTest, FailedSaveIsShownAndKeepsThePanelModifiedAndTheOldFile)
{
    const std::string original = "[Content]\r\nControls = 1\r\n" + TextItem(1, "RECT(0,0,40,20)");
    const std::string path = Write("panel.pdk", original);
    ASSERT_TRUE(Open(path));
    // Twenty more items make the output much larger than the 100-byte limit set below.
    for (int i = 0; i < 20; ++i)
        doc.AddItem(std::make_unique<NStaticText>(&view.host, NRect{0, 30 * i, 100, 30 * i + 20}, "Text"));
    doc.SetModifiedFlag();

    // With SIGXFSZ ignored, passing the limit no longer kills the process; the write fails with
    // EFBIG instead, whose text, File too large, ends the message.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit limited = saved;
    limited.rlim_cur = 100;
    // The limit is lowered only around DoFileSave and restored right after it, so the rest of the
    // test can write normally.
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    const bool result = doc.DoFileSave();
    ::setrlimit(RLIMIT_FSIZE, &saved);

    EXPECT_FALSE(result);
    EXPECT_TRUE(doc.IsModified());
    // The file on disk keeps its old bytes after the failed save.
    EXPECT_EQ(ReadBytes(path), original);
    const auto shown = prompt.Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Cannot save panel file " + path + ": File too large");
    EXPECT_EQ(shown[0].style & platform::MB_ICONMASK, platform::MB_ICONSTOP);
}

// A file of thousands of unreadable sections names the first on stderr and counts the rest in one line.
TEST_F(NPanelDocTest, ManyUnreadableSectionsAreNamedFirstAndThenCounted)
{
    // 3000 sections of type 999, which is no item type, so every one of them is dropped.
    std::string text = "[Content]\r\nControls = 3000\r\n";
    for (int i = 1; i <= 3000; ++i)
        text += Item(i, 999, "RECT(0,0,40,20)");
    const std::string path = Write("damaged.pdk", text);
    testing::internal::CaptureStderr();
    const bool opened = Open(path);
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(opened);
    EXPECT_EQ(doc.GetDroppedItemCount(), 3000);
    // Eleven lines: the first ten sections are named one per line, then one summary counts the
    // other 2990 (3000 - 10).
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 11) << said.substr(0, 2000);
    EXPECT_NE(said.find("section [Control 10] could not be read"), std::string::npos);
    EXPECT_EQ(said.find("section [Control 11] could not be read"), std::string::npos);
    EXPECT_NE(said.find("Panel file " + path + ": 2990 more sections could not be read and are left out\n"),
              std::string::npos)
        << said.substr(said.size() > 300 ? said.size() - 300 : 0);
}

// The designer's save would destroy sections that could not be read: it asks first, once.
TEST_F(NPanelDocTest, SectionsThatCannotBeReadAreAskedAboutBeforeTheFirstSave)
{
    // Three sections: one readable text, one of an unknown type, and one of the dynamic type whose
    // Imp value cannot be read, so two are dropped.
    const std::string original = "[Content]\r\nControls = 3\r\n" + TextItem(1, "RECT(0,0,40,20)") +
                                 Item(2, 999, "RECT(0,0,40,20)") + Item(3, kWidgetDynamic, "RECT(0,0,9,9)", "Imp = 77\r\n");
    const std::string path = Write("panel.pdk", original);
    ASSERT_TRUE(Open(path));
    EXPECT_EQ(doc.GetItems().size(), 1u);
    EXPECT_EQ(doc.GetDroppedItemCount(), 2);
    ASSERT_EQ(prompt.Shown().size(), 1u) << "named at the open";

    // Cancelling the question refuses the save: the result is false, the panel stays modified and
    // the file keeps its old bytes.
    prompt.Script(platform::IDCANCEL);
    doc.SetModifiedFlag();
    EXPECT_FALSE(doc.DoFileSave());
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(ReadBytes(path), original);
    ASSERT_EQ(prompt.Shown().size(), 2u);
    EXPECT_EQ(prompt.Shown()[1].text,
              "2 item(s) of this panel could not be read and will be left out. Save anyway?");
    EXPECT_EQ(prompt.Shown()[1].style & platform::MB_TYPEMASK, platform::MB_OKCANCEL);

    // Accepting saves. A later save asks nothing more: three boxes in all, the one at the open and
    // two questions.
    prompt.Script(platform::IDOK);
    EXPECT_TRUE(doc.DoFileSave());
    EXPECT_FALSE(doc.IsModified());
    doc.SetModifiedFlag();
    EXPECT_TRUE(doc.DoFileSave());
    EXPECT_EQ(prompt.Shown().size(), 3u);
}

// Sections that make no item, and items placed where no window can be, are named in one box at the open, each
// with what is wrong; the items that can be shown open, and a stored zoom is not blamed for a far item.
TEST_F(NPanelDocTest, SectionsLeftOutAreNamedWithTheReasonWhenThePanelOpens)
{
    // Controls 4 and 5 reach past 32767, one far right and one far left, and are dropped with that
    // reason. Control 6, whose far corner is exactly 32767, is kept. With the unknown and the
    // unreadable section that makes four dropped.
    const std::string path = Write(
        "odd.pdk", "[Content]\r\nControls = 6\r\n" + TextItem(1, "RECT(10,10,90,40)") + Item(2, 999, "RECT(0,0,40,20)") +
                       Item(3, kWidgetDynamic, "RECT(0,0,9,9)", "Imp = 77\r\n") +
                       TextItem(4, "RECT(0,0,2000000000,20)") + TextItem(5, "RECT(-40000,0,10,20)") +
                       TextItem(6, "RECT(32000,32000,32767,32767)"));
    ASSERT_TRUE(Open(path));
    EXPECT_EQ(Rects(), (std::vector<NRect>{{10, 10, 90, 40}, {32000, 32000, 32767, 32767}}));
    EXPECT_EQ(doc.GetDroppedItemCount(), 4);
    ASSERT_EQ(prompt.Shown().size(), 1u);
    // One box lists all four in section order, each with its reason.
    EXPECT_EQ(prompt.Shown()[0].text,
              "Panel file " + path + ": 4 section(s) make no item and are left out:\n"
              "\n[Control 2]: 999 is no item type"
              "\n[Control 3]: its item of type 108 could not be read"
              "\n[Control 4]: its position RECT(0,0,2000000000,20) lies beyond the 32767 units a panel reaches"
              "\n[Control 5]: its position RECT(-40000,0,10,20) lies beyond the 32767 units a panel reaches");
    EXPECT_EQ(prompt.Shown()[0].style & platform::MB_ICONMASK, platform::MB_ICONEXCLAMATION);
}

// --- Save As, the save question, Reload and Restore ---

TEST_F(NPanelDocTest, SaveAsProposesTheTitleCutAtItsFirstSpecialCharacter)
{
    // The title is cut at its first special character, here the space, so the proposal is Main.
    doc.SetTitle("Main panel#2");
    chooser.answer = folder / "chosen.pdk";
    ASSERT_TRUE(doc.DoSave("", true));
    ASSERT_EQ(chooser.proposed.size(), 1u);
    EXPECT_EQ(chooser.proposed[0], "Main");
    EXPECT_EQ(chooser.titles[0], "Save As");
    EXPECT_FALSE(chooser.lastOpen);
    // The chosen path becomes the document's path, and its file name becomes the title.
    EXPECT_EQ(doc.GetPathName(), folder / "chosen.pdk");
    EXPECT_EQ(doc.GetTitle(), "chosen.pdk");

    // With the chooser cancelled DoSave fails, and the proposal is now the path chosen before
    // instead of the title.
    chooser.answer.reset();
    EXPECT_FALSE(doc.DoSave("", true));
    EXPECT_EQ(chooser.proposed[1], folder / "chosen.pdk");
}

TEST_F(NPanelDocTest, SaveQuestionAnswers)
{
    const struct {
        int answer;
        bool result;
        bool written;
    } cases[] = {{platform::IDYES, true, true}, {platform::IDNO, true, false}, {platform::IDCANCEL, false, false}};
    for (const auto& c : cases) {
        const std::string path = folder / ("q" + std::to_string(c.answer) + ".pdk");
        doc.SetPathName(path);
        doc.SetModifiedFlag();
        prompt.Script(c.answer);
        EXPECT_EQ(doc.SaveModified(), c.result) << c.answer;
        EXPECT_EQ(std::filesystem::exists(path), c.written) << c.answer;
        EXPECT_EQ(prompt.Shown().back().text, "Save changes to " + path + "?");
    }
    // An unmodified panel is not asked about: the count of boxes stays the same.
    doc.SetModifiedFlag(false);
    const std::size_t asked = prompt.Shown().size();
    EXPECT_TRUE(doc.SaveModified());
    EXPECT_EQ(prompt.Shown().size(), asked);
}

TEST_F(NPanelDocTest, ReloadTakesTheNewFilesTypeControllerAndItems)
{
    ASSERT_TRUE(Open(Write("user.pdk", "[Panel]\r\nType = User\r\n[Content]\r\nControls = 1\r\n" +
                                           TextItem(1, "RECT(0,0,40,20)"))));
    // Design mode, so the reloaded items and the title must also show design mode.
    doc.SetRunMode(false);
    doc.SetModifiedFlag();
    const std::string dialog = Write("dialog.pdk", "[Panel]\r\nType = Dialog\r\nController = Mill\r\n[Content]\r\n"
                                                   "Controls = 2\r\n" + TextItem(1, "RECT(0,0,40,20)") +
                                                   TextItem(2, "RECT(0,30,40,50)"));
    // Reload takes the type, controller, items, path and title of the new file and clears the
    // modified flag the test set.
    ASSERT_TRUE(doc.Reload(dialog));
    EXPECT_EQ(doc.GetPanelType(), NPanelDoc::kDialogPanel);
    EXPECT_EQ(view.controllerName, "Mill");
    EXPECT_EQ(doc.GetItems().size(), 2u);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.GetPathName(), dialog);
    EXPECT_EQ(doc.GetTitle(), "dialog.pdk [Design]");
    for (const auto& item : doc.GetItems())
        EXPECT_TRUE(item->IsDesignMode());

    // Saving back writes the new type, Dialog, not the type the panel had before Reload.
    ASSERT_TRUE(doc.OnSaveDocument(dialog));
    std::string type;
    NIniFile(dialog, NIniFile::kReadMode).GetString("Panel", "Type", type, "");
    EXPECT_EQ(type, "Dialog");
}

TEST_F(NPanelDocTest, RestoreAsksAndReadsTheFileAgain)
{
    const std::string path = Write("main.pdk", "[Content]\r\nControls = 1\r\n" + TextItem(1, "RECT(0,0,40,20)"));
    ASSERT_TRUE(Open(path));
    doc.SetRunMode(false);
    doc.AddItem(std::make_unique<NStaticText>(&view.host, NRect{0, 50, 40, 70}, "Added"));
    doc.SetModifiedFlag();

    prompt.Script(platform::IDCANCEL);
    // Cancelled: both items, the added one too, remain.
    EXPECT_FALSE(doc.Restore(true));
    EXPECT_EQ(doc.GetItems().size(), 2u);
    EXPECT_EQ(prompt.Shown().back().text, "Restore main.pdk ?");
    EXPECT_EQ(prompt.Shown().back().style & platform::MB_ICONMASK, platform::MB_ICONQUESTION);
    // The question makes the second button the default.
    EXPECT_NE(prompt.Shown().back().style & platform::MB_DEFBUTTON2, 0u);

    prompt.Script(platform::IDOK);
    // Accepted: the file is read again, the added item is gone, the panel is unmodified and the
    // item is still in design mode.
    EXPECT_TRUE(doc.Restore(true));
    EXPECT_EQ(doc.GetItems().size(), 1u);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(doc.GetItems().front()->IsDesignMode());
}

TEST_F(NPanelDocTest, PanelPropertiesChangeTheTypeAndMarkModified)
{
    doc.SetTitle("Main");
    doc.SetRunMode(false);
    propertiesAnswer = NPanelDoc::kDialogPanel;
    // The request carries the plain title as path, the current type and the list of types, whose
    // second entry is Dialog with value 2; the scripted answer selects Dialog.
    doc.EditPanelProperties();
    ASSERT_TRUE(shownProperties);
    EXPECT_EQ(shownProperties->path, "Main");
    EXPECT_EQ(shownProperties->type, NPanelDoc::kUserPanel);
    ASSERT_EQ(shownProperties->types.size(), 2u);
    EXPECT_EQ(shownProperties->types[1], (std::pair<std::string, int>{"Dialog", 2}));
    EXPECT_EQ(doc.GetPanelType(), NPanelDoc::kDialogPanel);
    EXPECT_TRUE(doc.IsModified());

    doc.SetModifiedFlag(false);
    propertiesAnswer.reset();
    // With no answer the callback returns false, and the panel is not marked modified.
    doc.EditPanelProperties();
    EXPECT_FALSE(doc.IsModified());
}

// --- Titles and modes ---

TEST_F(NPanelDocTest, TitlesFollowTheMode)
{
    // Run mode hides the suffix even when test mode is on; otherwise test mode shows [Test] and
    // design mode [Design].
    const struct {
        bool run;
        bool test;
        const char* title;
    } cases[] = {{true, false, "Main"}, {false, false, "Main [Design]"}, {false, true, "Main [Test]"},
                 {true, true, "Main"}};
    std::vector<std::string> told;
    // Every title change is also passed to the listener, so its last entry must match the title.
    doc.SetTitleListener([&](const std::string& title) { told.push_back(title); });
    // The title is set with a suffix, yet GetPlainTitle gives Main in every mode.
    doc.SetTitle("Main [Design]");
    for (const auto& c : cases) {
        doc.SetRunMode(c.run);
        doc.SetTestMode(c.test);
        EXPECT_EQ(doc.GetTitle(), c.title);
        EXPECT_EQ(told.back(), c.title);
        EXPECT_EQ(doc.GetPlainTitle(), "Main");
    }
    // The last case left test mode on, so the view is told design mode off and test mode on.
    doc.SetRunMode(true);
    EXPECT_EQ(view.designModes.back(), false);
    EXPECT_EQ(view.testModes.back(), true);
}

// --- Items and edits ---

class PanelEdits : public NPanelDocTest {
protected:
    void SetUp() override
    {
        // Ids restart for each test, so the two items' ids do not depend on earlier tests.
        NWidget::ResetUniqueIdCounterForTests();
        ASSERT_TRUE(Open(Write("panel.pdk", "[Content]\r\nControls = 2\r\n" + TextItem(1, "RECT(20,20,60,40)") +
                                                TextItem(2, "RECT(100,20,140,40)"))));
        doc.SetRunMode(false);
        // Item windows are created only after the switch to design mode.
        doc.CreateItemWindows();
        first = doc.GetItems()[0].get();
        second = doc.GetItems()[1].get();
    }

    NWidget* first = nullptr;
    NWidget* second = nullptr;
};

TEST_F(PanelEdits, RemovingAnUnknownItemChangesNothing)
{
    // No item has this id: nothing is removed and the view is told of no change.
    doc.RemoveItem(12345);
    EXPECT_EQ(doc.GetItems().size(), 2u);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(view.changes, 0);
}

TEST_F(PanelEdits, FindsTheTopmostItemAndItemsInsideARectangle)
{
    NWidget* found = nullptr;
    // (30,30) lies inside the first item, 20,20,60,40; (80,30) falls between the two items.
    ASSERT_TRUE(doc.FindItemAt({30, 30}, found));
    EXPECT_EQ(found, first);
    EXPECT_FALSE(doc.FindItemAt({80, 30}, found));
    std::vector<NWidget*> inside;
    // Only the first item lies inside 0,0,90,90; the second starts at x = 100.
    EXPECT_TRUE(doc.CollectItemsInRect({0, 0, 90, 90}, inside));
    EXPECT_EQ(inside, std::vector<NWidget*>{first});
    EXPECT_EQ(doc.FindItemById(second->GetId()), second);
}

TEST_F(PanelEdits, DraggingMovesTheSelection)
{
    first->Select(true, true);
    second->Select(true, false);
    // The drag starts at (30,30) and ends at (40,40), so both selected items move 10 in x and in
    // y.
    view.host.drag = {{test::DragStep::kMove, {40, 40}}, {test::DragStep::kRelease, {40, 40}}};
    EXPECT_TRUE(doc.MoveItems({first, second}, *first, {30, 30}));
    EXPECT_EQ(Rects(), (std::vector<NRect>{{30, 30, 70, 50}, {110, 30, 150, 50}}));
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(PanelEdits, ACtrlDragAddsCopiesWithNewIds)
{
    const int firstId = first->GetId();
    first->Select(true, true);
    // The third field of the release step is set, which this test treats as Ctrl held. The moved
    // copy is added at the end, and the original stays where it was.
    view.host.drag = {{test::DragStep::kMove, {40, 40}}, {test::DragStep::kRelease, {40, 40}, true}};
    EXPECT_TRUE(doc.MoveItems({first}, *first, {30, 30}));
    ASSERT_EQ(doc.GetItems().size(), 3u);
    EXPECT_EQ(doc.GetItems()[0]->GetRect(), (NRect{20, 20, 60, 40}));
    EXPECT_EQ(doc.GetItems()[2]->GetRect(), (NRect{30, 30, 70, 50}));
    // The copy gets an id of its own, different from both items.
    EXPECT_NE(doc.GetItems()[2]->GetId(), firstId);
    EXPECT_NE(doc.GetItems()[2]->GetId(), doc.GetItems()[1]->GetId());
}

TEST_F(PanelEdits, ADragThatIsCancelledChangesNothing)
{
    first->Select(true, true);
    // Escape ends the drag: MoveItems returns false, the item stays and the panel is not modified.
    view.host.drag = {{test::DragStep::kMove, {40, 40}}, {test::DragStep::kEscape, {40, 40}}};
    EXPECT_FALSE(doc.MoveItems({first}, *first, {30, 30}));
    EXPECT_EQ(first->GetRect(), (NRect{20, 20, 60, 40}));
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(PanelEdits, StepAddRemove)
{
    // A step of -1 in x moves 100,20,140,40 to 99,20,139,40; an empty item list steps nothing and
    // returns false.
    EXPECT_TRUE(doc.StepItems({second}, -1, 0));
    EXPECT_EQ(second->GetRect(), (NRect{99, 20, 139, 40}));
    EXPECT_FALSE(doc.StepItems({}, 0, 1));

    // A new item goes to the end of the list and becomes the only selection in the view.
    ASSERT_TRUE(doc.AddItemUndoable(kWidgetStaticText, {200, 200, 260, 230}));
    ASSERT_EQ(doc.GetItems().size(), 3u);
    EXPECT_EQ(view.selected, std::vector<int>{doc.GetItems()[2]->GetId()});

    const int removed = first->GetId();
    EXPECT_TRUE(doc.RemoveItemsUndoable({first}));
    EXPECT_EQ(doc.GetItems().size(), 2u);
    EXPECT_EQ(doc.FindItemById(removed), nullptr);
    // Removing also tells the view to clear, with true as the last value passed.
    EXPECT_EQ(view.clears.back(), true);
}

TEST_F(PanelEdits, ACancelledPropertySheetChangesNothing)
{
    // EditItem returns false when the property sheet ends without a change, and the panel stays
    // unmodified.
    EXPECT_FALSE(doc.EditItem(*first));
    EXPECT_FALSE(doc.IsModified());
}

// --- Geometry ---

// Items placed where a new item could not go (off the panel, smaller than a new one).
void AddAt(NPanelDoc& doc, IItemHost& host, const NRect& rect)
{
    // The item is made at a valid size first; SetRect with false then places it where a new item
    // could not go.
    auto item = std::make_unique<NStaticText>(&host, NRect{0, 0, 50, 50}, "A");
    item->SetRect(rect, false);
    doc.AddItem(std::move(item));
}

TEST_F(NPanelDocTest, NormalizePositionsMovesEverythingOntoThePanel)
{
    // Items at -30,10,10,40 and 50,-5,90,25. GetUsedExtent shifts both 30 right and 5 down so none
    // lies left of or above 0, giving 0,15,40,45 and 80,0,120,30. The extent is the largest right
    // and bottom, 120 by 45.
    AddAt(doc, view.host, {-30, 10, 10, 40});
    AddAt(doc, view.host, {50, -5, 90, 25});
    NSize extent;
    EXPECT_TRUE(doc.GetUsedExtent(extent));
    EXPECT_EQ(Rects(), (std::vector<NRect>{{0, 15, 40, 45}, {80, 0, 120, 30}}));
    EXPECT_EQ(extent, (NSize{120, 45}));
}

TEST_F(NPanelDocTest, ItemBoundsStartAtATwentiethOfTheScreen)
{
    NRect bounds;
    EXPECT_FALSE(doc.GetItemBounds(bounds));
    AddAt(doc, view.host, {20, 20, 30, 30});
    // With the 1000 x 800 screen a twentieth is 50 x 40. The item's corner at 30,30 lies inside
    // that, so right and bottom are 50 and 40, while left and top are the item's 20 and 20.
    EXPECT_TRUE(doc.GetItemBounds(bounds));
    EXPECT_EQ(bounds, (NRect{20, 20, 50, 40}));
}

struct FitCase {
    const char* name;
    NRect panel;  // the items' rectangle as the file holds it
    NSize window;
    int zoom;
    NRect scaled;
};

class FitToWindowCases : public NPanelDocTest, public testing::WithParamInterface<FitCase> {};

TEST_P(FitToWindowCases, ScaleTheItems)
{
    const FitCase& c = GetParam();
    // The case's rectangle is written into the file as the RECT text the reader takes.
    const std::string position = "RECT(" + std::to_string(c.panel.left) + "," + std::to_string(c.panel.top) + "," +
                                 std::to_string(c.panel.right) + "," + std::to_string(c.panel.bottom) + ")";
    ASSERT_TRUE(Open(Write("fit.pdk", "[Content]\r\nControls = 1\r\n" + TextItem(1, position))));
    // The fake view reports this as the size to fit into.
    view.fitSize = c.window;
    doc.FitToWindow();
    EXPECT_EQ(doc.GetZoomPercent(), c.zoom);
    EXPECT_EQ(doc.GetItems().front()->GetRect(), c.scaled);
}

// The zoom is the smaller of the window's width and height over the panel's, margin included: 400
// x 300 in 600 x 600 gives 1.5 and 2, so 150 %. The left and top margin counts again on the far
// side: 50,50,250,150 spans 300 x 200, giving 200 % and 100,100,500,300.
INSTANTIATE_TEST_SUITE_P(
    Cases, FitToWindowCases,
    testing::Values(
        // 400 x 300 in 600 x 600: grows to the nearer edge.
        FitCase{"GrowsToTheNearerEdge", {0, 0, 400, 300}, {600, 600}, 150, {0, 0, 600, 450}},
        FitCase{"ShrinksAWidePanel", {0, 0, 1000, 500}, {500, 400}, 50, {0, 0, 500, 250}},
        FitCase{"ShrinksATallPanel", {0, 0, 200, 800}, {400, 400}, 50, {0, 0, 100, 400}},
        FitCase{"MarginIsRepeated", {50, 50, 250, 150}, {600, 600}, 200, {100, 100, 500, 300}},
        // A tiny window stops at the smallest factor, never mirroring the items.
        FitCase{"TinyWindowStopsAtTheSmallestFactor", {0, 0, 400, 300}, {0, 0}, 5, {0, 0, 20, 15}},
        // An extent of 0 leaves the zoom alone.
        FitCase{"EmptyExtentKeepsTheZoom", {0, 0, 0, 300}, {600, 600}, 100, {0, 0, 0, 300}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NPanelDocTest, FitToWindowOfAnEmptyPanelKeepsTheZoom)
{
    // An empty panel has no extent, so Fit to Window leaves 100 %.
    ASSERT_TRUE(Open(Write("empty.pdk", "[Content]\r\nControls = 0\r\n")));
    doc.FitToWindow();
    EXPECT_EQ(doc.GetZoomPercent(), 100);
}

TEST_F(NPanelDocTest, LoadScaleWithoutAKeyOrValueKeepsTheZoom)
{
    TempRegistryHome home;
    ASSERT_TRUE(Open(Write("panel.pdk", "[Content]\r\nControls = 1\r\n" + TextItem(1, "RECT(10,10,50,30)"))));
    // Neither a missing key nor a key without a Scale value changes the zoom.
    doc.LoadScale(nullptr);
    EXPECT_EQ(doc.GetZoomPercent(), 100);
    const NRegistryKey empty("Panel 7");
    doc.LoadScale(&empty);
    EXPECT_EQ(doc.GetZoomPercent(), 100);
    NRegistryKey key("Panel 8");
    key.SetDword("Scale", 150);
    // 150 % scales 10,10,50,30 to 15,15,75,45.
    doc.LoadScale(&key);
    EXPECT_EQ(doc.GetZoomPercent(), 150);
    EXPECT_EQ(Rects().front(), (NRect{15, 15, 75, 45}));
}

// --- Damaged files and settings ---

// Select... of a file that cannot be read leaves the panel as it was: its items, its name, its type.
TEST_F(NPanelDocTest, ReloadOfAFileThatCannotBeReadChangesNothing)
{
    const std::string path = Write("main.pdk", "[Panel]\r\nType = Dialog\r\n[Content]\r\nControls = 1\r\n" +
                                                   TextItem(1, "RECT(0,0,40,20)"));
    ASSERT_TRUE(Open(path));
    const std::string fifo = folder / "fifo.pdk";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string locked = Write("locked.pdk", "[Content]\r\nControls = 0\r\n");
    ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
    const bool asRoot = ::geteuid() == 0;  // root reads a file of mode 0 all the same
    const struct {
        std::string path;
        std::string reason;
    } cases[] = {
        {fifo, "Not a regular file"},
        {folder / "missing.pdk", "No such file or directory"},
        {folder.Path(), "Is a directory"},
        {locked, "Permission denied"},
    };
    for (const auto& c : cases) {
        // Skipped when running as root, since the mode-0 file could then be read.
        if (asRoot && c.path == locked)
            continue;
        std::string reason;
        // Each failure gives the system's reason and leaves the items, path and type of main.pdk
        // unchanged.
        EXPECT_FALSE(doc.Reload(c.path, &reason)) << c.path;
        EXPECT_EQ(reason, c.reason) << c.path;
        EXPECT_EQ(doc.GetItems().size(), 1u) << c.path;
        EXPECT_EQ(doc.GetPathName(), path) << c.path;
        EXPECT_EQ(doc.GetPanelType(), NPanelDoc::kDialogPanel) << c.path;
    }
}

// A file far larger than any panel is refused with its size; a damaged item count reads what is there and
// says so once.
TEST_F(NPanelDocTest, AnOversizedFileIsRefusedAndADamagedCountIsTold)
{
    // One byte over kMaxFileBytes is refused, with a reason that says the file is larger.
    const std::string huge = Write("huge.pdk", std::string(NIniFile::kMaxFileBytes + 1, 'x'));
    std::string reason;
    EXPECT_FALSE(doc.OnOpenDocument(huge, &reason));
    EXPECT_NE(reason.find("larger"), std::string::npos) << reason;

    // Three damaged counts: 4294967295 and 2147483647 still read the one item present, -1 reads
    // none, and each shows exactly one box about the item count.
    for (const char* count : {"4294967295", "-1", "2147483647"}) {
        NPanelDoc fresh({prompt, [] { return NSize{1000, 800}; }, {}});
        const std::size_t shownBefore = prompt.Shown().size();
        ASSERT_TRUE(fresh.OnOpenDocument(Write("damaged.pdk", std::string("[Content]\r\nControls = ") + count +
                                                                  "\r\n" + TextItem(1, "RECT(0,0,40,20)"))))
            << count;
        EXPECT_EQ(fresh.GetItems().size(), std::string(count) == "-1" ? 0u : 1u) << count;
        ASSERT_EQ(prompt.Shown().size(), shownBefore + 1) << count;
        EXPECT_NE(prompt.Shown().back().text.find("items of panel file"), std::string::npos)
            << prompt.Shown().back().text;
    }
}

// Junk of the size of a real panel file, and a file of ten thousand items, read well under a second: each
// section is found through the index, not by reading the file again.
TEST_F(NPanelDocTest, LargeFilesReadInLinearTime)
{
    std::string junk = "[Content]\r\nControls = 100000\r\n";
    // Sections that are no items, added until the text passes 300 KiB, under a count of 100000.
    for (int i = 0; junk.size() < 300 * 1024; ++i)
        junk += "[Junk " + std::to_string(i) + "]\r\nno key here\r\n";
    std::string many = "[Content]\r\nControls = 10000\r\n";
    for (int i = 1; i <= 10000; ++i)
        many += TextItem(i, "RECT(0,0,40,20)");
    for (const auto& [name, text, items] :
         {std::tuple{"junk.pdk", junk, 0u}, std::tuple{"many.pdk", many, 10000u}}) {
        const std::string path = Write(name, text);
        NPanelDoc fresh({prompt, [] { return NSize{1000, 800}; }, {}});
        const auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(fresh.OnOpenDocument(path)) << name;
        // The 800 ms limit goes through LoadScaled, so a busy machine gets more time.
        EXPECT_LT(std::chrono::steady_clock::now() - start, platform::LoadScaled(std::chrono::milliseconds(800))) << name;
        EXPECT_EQ(fresh.GetItems().size(), items) << name;
    }
}

// A zoom the view cannot draw (items shrunk to nothing or mirrored, or pushed past a window's coordinates, where
// the panel showed empty and Save As wrote its rectangles 200 times larger) is damage: the panel keeps the zoom
// it has, and a box says so once.
TEST_F(NPanelDocTest, AStoredScaleOutsideWhatTheViewDrawsKeepsTheZoomAndIsSaid)
{
    TempRegistryHome home;
    // The farthest edge at 50: at most 32767 / 50, that is 65534 %, and never beyond 10000 %.
    const std::string path = Write("panel.pdk", "[Content]\r\nControls = 1\r\n" + TextItem(1, "RECT(10,10,50,30)"));
    struct Case {
        NRegistryKey::DWORD stored;
        int zoom;
        bool said;
    };
    // Zero, 4 and anything above 10000 lie outside 5 to 10000, so they keep 100 % and show one
    // box; 5 and 10000 are taken without one. 4294967295 and 0x80000000 appear in the box as -1
    // and -2147483648, read as signed 32-bit values.
    for (const Case& c : {Case{0, 100, true}, Case{4294967295u, 100, true}, Case{0x80000000u, 100, true},
                          Case{4, 100, true}, Case{10001, 100, true}, Case{20000, 100, true},
                          Case{1000000000, 100, true}, Case{5, 5, false}, Case{10000, 10000, false}}) {
        SCOPED_TRACE(c.stored);
        NPanelDoc fresh({prompt, [] { return NSize{1000, 800}; }, {}});
        ASSERT_TRUE(fresh.OnOpenDocument(path));
        fresh.SetPathName(path);   // as the template names a panel before reading its zoom
        const std::size_t boxesBefore = prompt.Shown().size();
        NRegistryKey key("Panel 1");
        key.SetDword("Scale", c.stored);
        fresh.LoadScale(&key);
        EXPECT_EQ(fresh.GetZoomPercent(), c.zoom);
        ASSERT_EQ(prompt.Shown().size() - boxesBefore, c.said ? 1u : 0u);
        if (c.said) {
            EXPECT_EQ(prompt.Shown().back().text,
                      fmt::format("The stored zoom {} % of panel {} is damaged: a zoom lies between 5 and 10000 %. "
                                  "The panel is shown at 100 %.",
                                  static_cast<std::int32_t>(c.stored), path));
            // The rejected zoom leaves the item at its position in the file.
            EXPECT_EQ(fresh.GetItems().front()->GetRect(), (NRect{10, 10, 50, 30}));
        }
    }
}

// A panel whose design reaches far keeps its largest zoom within a window's coordinates.
TEST_F(NPanelDocTest, TheLargestStoredScaleFollowsThePanelsFarthestEdge)
{
    TempRegistryHome home;
    // The farthest edge is 3276. At 1001 % it reaches 3276 * 10.01 = 32792.76, past 32767, so the
    // zoom stays 100; at 1000 % it reaches 32760 and is taken.
    ASSERT_TRUE(Open(Write("panel.pdk", "[Content]\r\nControls = 1\r\n" + TextItem(1, "RECT(100,100,3000,3276)"))));
    NRegistryKey key("Panel 1");
    key.SetDword("Scale", 1001);
    doc.LoadScale(&key);
    EXPECT_EQ(doc.GetZoomPercent(), 100) << "3276 at 1001 % passes 32767";
    key.SetDword("Scale", 1000);
    doc.LoadScale(&key);
    EXPECT_EQ(doc.GetZoomPercent(), 1000);
}

TEST_F(NPanelDocTest, AFailedSaveKeepsTheZoom)
{
    TempRegistryHome home;
    const std::string path = Write("panel.pdk", "[Content]\r\nControls = 1\r\n" + TextItem(1, "RECT(100,40,300,120)"));
    ASSERT_TRUE(Open(path));
    NRegistryKey key("Panel 1");
    key.SetDword("Scale", 50);
    doc.LoadScale(&key);
    // The folder does not exist, so the save fails and the items stay at 50 %, which SaveScale
    // then stores.
    EXPECT_FALSE(doc.OnSaveDocument(folder / "no such folder/panel.pdk"));
    EXPECT_EQ(doc.GetZoomPercent(), 50) << "the file still holds the design at 100";
    doc.SaveScale(key);
    EXPECT_EQ(key.GetDword("Scale", 0), 50u);
}

// Restore in a scrolled view puts each item window where the item is seen, as a new item's is.
TEST_F(NPanelDocTest, RestoreInAScrolledViewPlacesTheWindowsAtTheScroll)
{
    const std::string path = Write("main.pdk", "[Content]\r\nControls = 1\r\n" + TextItem(1, "RECT(300,400,340,420)"));
    ASSERT_TRUE(Open(path));
    // Scrolled 100 across and 250 down, the item at 300,400,340,420 gets its window at
    // 200,150,240,170, its rectangle less the scroll.
    view.host.scroll = {100, 250};
    ASSERT_TRUE(doc.Restore(false));
    ASSERT_NE(view.host.windows.lastLabel, nullptr);
    EXPECT_EQ(view.host.windows.lastLabel->state.rect, (NRect{200, 150, 240, 170}));
}

}  // namespace
}  // namespace ZEL
