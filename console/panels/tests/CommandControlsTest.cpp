// The command kinds without a controller: the keys each writes after the base keys, new and as read, what
// their windows are given, what crosses an Edit Type, what their property pages take back, and that a press
// still held is released before a control deletes its window.

#include "ControlFactory.h"
#include "DynamicTypeIds.h"
#include "LastEditTypeChoice.h"
#include "NAppSpecVarPage.h"
#include "NAxisPage.h"
#include "NButtonControl.h"
#include "NDynamicWidget.h"
#include "NFontPage.h"
#include "NIniFile.h"
#include "NJogControl.h"
#include "NJogPage.h"
#include "NKeyControl.h"
#include "NMultiLineTextPage.h"
#include "NOutputControl.h"
#include "NPanelButtonControl.h"
#include "NPanelPathPage.h"
#include "NStateTextPage.h"
#include "WidgetFactory.h"
#include "WidgetType.h"

#include "FakePanelHost.h"
#include "ScriptSheetRunner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace ZEL::test {
namespace {

// Tests the command-style dynamic controls by round-tripping them through an in-memory ini
// section. Written saves a control and joins its lines with bars, and Read fills a section with
// given lines and builds a control with CreateControlFromStore. The fixture gives a fake host two
// things: an Edit Type answer that each test sets, and a property sheet run by a
// ScriptSheetRunner. Place, EditWith and EditType therefore drive whole items, whose written keys,
// fake windows and getters are then checked. SetUp and TearDown both reset the remembered Edit
// Type choice so one test's answer cannot carry into the next.
constexpr NRect kTall{0, 0, 20, 60};
constexpr NRect kWide{0, 0, 60, 20};
// The font keys a control writes when no font was chosen, in Written's bar-joined form.
const std::string kDefaultFont = "Height = 0|Weight = 400|CharSet = 0|Family = 18|Name = Arial";

// Each prefix includes " = ", so only the exact five base keys shared by every dynamic control
// match. Written drops these to leave just the keys a kind adds.
bool IsBaseKeyLine(const std::string& line)
{
    for (const char* key : {"DynamicType = ", "Index = ", "Update = ", "Controller = ", "UsePanelDefault = "}) {
        if (line.starts_with(key))
            return true;
    }
    return false;
}

// The lines a control writes, in the order written, joined by bars.
std::string Written(const NDynamicControl& control, bool withBase = false)
{
    NIniFile store("", 2);
    store.SetSection("Control 1");
    control.Save(store);
    // Reversed so the text follows the order Save wrote the lines, which every expected string
    // depends on.
    std::vector<std::string> lines = store.GetSectionLines();
    std::reverse(lines.begin(), lines.end());
    std::string text;
    for (const std::string& line : lines) {
        if (!withBase && IsBaseKeyLine(line))
            continue;
        // A bar goes only between lines, so a control that adds no keys yields an empty string, as
        // the rotary case expects.
        text += (text.empty() ? "" : "|") + line;
    }
    return text;
}

// A control of the kind read from a section holding these key lines (in file order).
std::unique_ptr<NDynamicControl> Read(int kind, const std::vector<std::string>& lines, const NRect& rect = kWide)
{
    NIniFile store("", 2);
    store.SetSection("Control 1");
    // Inserted last to first so the section ends up in the order given, mirroring the reversal in
    // Written.
    for (auto line = lines.rbegin(); line != lines.rend(); ++line)
        store.InsertLine(*line);
    // The rect is passed through because some kinds read their defaults from the shape.
    return CreateControlFromStore(store, kind, rect);
}

class CommandControlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetLastEditTypeChoiceForTests();
        // Any property sheet the host would show goes to runner.RunModal, so runner.script decides
        // what is typed and whether it is confirmed.
        host.sheetAnswer = [this](NControlProperties& sheet) { return runner.RunModal(sheet); };
    }
    void TearDown() override { ResetLastEditTypeChoiceForTests(); }

    // A new item with the control the Edit Type dialog answers, its window made.
    std::unique_ptr<NWidget> Place(int kind, int dynamicType, const NRect& rect = {100, 100, 180, 130})
    {
        // The pair the fake Edit Type dialog returns. CreateNewWidget reads it to choose the kind
        // and dynamic type of the new control.
        host.editTypeAnswer = {{kind, dynamicType}};
        return CreateNewWidget(&host, kWidgetDynamic, rect);
    }
    static NDynamicControl& ControlOf(const std::unique_ptr<NWidget>& item)
    {
        // A reference dynamic_cast throws std::bad_cast if the item is not an NDynamicWidget,
        // which would fail the test loudly.
        return *dynamic_cast<NDynamicWidget&>(*item).GetControl();
    }
    // Runs the item's Edit Properties with the script, confirmed with OK.
    bool EditWith(const std::unique_ptr<NWidget>& item, std::function<void(NControlProperties&)> script)
    {
        // Every run ends with Ok, so EditProperties reports whether the confirmed sheet changed
        // the control.
        runner.script = [this, script](NControlProperties& sheet) {
            script(sheet);
            runner.Ok(sheet);
        };
        return item->EditProperties();
    }

    // Declared before host because host is constructed from it, and members initialise in
    // declaration order.
    platform::PostTargets targets;
    FakePanelHost host{targets};
    ScriptSheetRunner runner;
};

TEST(CommandControlKeys, NewControlsWriteTheirKeysInOrderWithTheirDefaults)
{
    struct Case {
        int kind;
        int dynamicType;
        NRect rect;
        int index;
        std::string keys;
    };
    // A new Stop button's captions are both the type name, with no pictures.
    const std::string buttonKeys = "OnState = |OffState = |OnCaption = Stop|OffCaption = Stop|" + kDefaultFont;
    // Each case checks defaults the construction chooses. Kinds 6 and 16 write the same Stop keys.
    // A key's text is its index plus one (index 4 gives "Key 5"). Kind 19 adds no keys at all.
    const Case cases[] = {
        {6, kStopType, kWide, 0, buttonKeys},
        {16, kStopType, kWide, 0, buttonKeys},
        {17, kDriveEnableType, kWide, 0,
         "OnState = |OffState = |OnCaption = Drive Enable Override|OffCaption = Drive Enable Override|" + kDefaultFont},
        {18, kOpenPanelType, kWide, 0, "OnState = |OffState = |OnCaption = Open Panel|OffCaption = Open Panel|" +
                                       kDefaultFont + "|Panel = "},
        {20, kClosePanelType, kWide, 0,
         "OnState = |OffState = |OnCaption = Close Panel|OffCaption = Close Panel|" + kDefaultFont},
        {7, kJogKeyType, kTall, 0, "Direction = 2|Positive = true"},
        {7, kJogKeyType, kWide, 0, "Direction = 1|Positive = true"},
        {7, kJogKeyType, {0, 0, 40, 40}, 0, "Direction = 1|Positive = true"},
        {9, kKelvaneKeyType, kWide, 4, "Text = Key 5|" + kDefaultFont},
        {9, kKelvaneKeyType, kWide, 0, "Text = Key 1|" + kDefaultFont},
        {13, kDigitalOutputType, kWide, 2, "OnState = |OffState = |OnCaption = Output On|OffCaption = Output Off|" +
                                           kDefaultFont},
        {10, kDigitalOutputType, kWide, 2, "OnState = |OffState = |OnCaption = Output On|OffCaption = Output Off|" +
                                           kDefaultFont},
        {19, kFeedOverrideType, kWide, 0, ""},
        {8, kFeedOverrideType, kWide, 0, "Precision = 1|Test = 1234.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + ", " + c.keys);
        // The dynamic type comes before the kind here, the reverse of the Case field order.
        auto control = CreateNewControl(c.dynamicType, c.kind, c.rect, c.index);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->GetKind(), c.kind);
        EXPECT_EQ(Written(*control), c.keys);
        // The clone is compared with base keys included, so index, type and update period must
        // match too.
        EXPECT_EQ(Written(*control->Clone(), true), Written(*control, true)) << "a clone writes the same";
    }
}

TEST(CommandControlKeys, ControlsReadWithoutTheirKeysTakeTheReadDefaults)
{
    struct Case {
        int kind;
        std::vector<std::string> lines;
        std::string keys;  // with the base keys
    };
    // The defaults a section without these keys reads as: period 50, empty controller, panel
    // default on.
    const std::string base = "Update = 50.000000|Controller = |UsePanelDefault = true";
    // Captions absent from the section read as "Command" whatever the type. A key present but
    // empty instead takes the type's name, as in the OnCaption case below.
    const std::string commandCaptions = "OnState = |OffState = |OnCaption = Command|OffCaption = Command|";
    // A read jog arrow without Direction gets 2 even in the wide rect, unlike a new one. A read
    // key without Text stays empty rather than "Key N". Type 51 at index 0 becomes 1000.
    const Case cases[] = {
        {16, {"DynamicType = 23"}, "DynamicType = 23|Index = 0|" + base + "|" + commandCaptions + kDefaultFont},
        // Two ids of older catalogues are Run Job.
        {16, {"DynamicType = 22"}, "DynamicType = 28|Index = 0|" + base + "|" + commandCaptions + kDefaultFont},
        {6, {"DynamicType = 34"}, "DynamicType = 28|Index = 0|" + base + "|" + commandCaptions + kDefaultFont},
        // An empty caption takes the type's name.
        {16, {"DynamicType = 23", "OnCaption = ", "OffCaption = Halt"},
         "DynamicType = 23|Index = 0|" + base + "|OnState = |OffState = |OnCaption = Stop|OffCaption = Halt|" +
             kDefaultFont},
        // Buttons subscribe with index 0, but an application variable keeps the one chosen for it.
        {16, {"DynamicType = 23", "Index = 4"},
         "DynamicType = 23|Index = 0|" + base + "|" + commandCaptions + kDefaultFont},
        {16, {"DynamicType = 51", "Index = 1221"},
         "DynamicType = 51|Index = 1221|" + base + "|" + commandCaptions + kDefaultFont},
        {16, {"DynamicType = 51", "Index = 0"},
         "DynamicType = 51|Index = 1000|" + base + "|" + commandCaptions + kDefaultFont},
        {17, {"DynamicType = 47", "Index = 3"},
         "DynamicType = 47|Index = 0|" + base + "|" + commandCaptions + kDefaultFont},
        {18, {"DynamicType = 49", "Panel = C:\\Panels\\Spindle.pdk"},
         "DynamicType = 49|Index = 0|" + base + "|" + commandCaptions + kDefaultFont +
             "|Panel = C:\\Panels\\Spindle.pdk"},
        {7, {"DynamicType = 7", "Index = 1"}, "DynamicType = 7|Index = 1|" + base + "|Direction = 2|Positive = true"},
        // "Message" names the axis in place of the index; it is never written back.
        {7, {"DynamicType = 7", "Index = 1", "Message = 3", "Direction = 0", "Positive = false"},
         "DynamicType = 7|Index = 3|" + base + "|Direction = 0|Positive = false"},
        {9, {"DynamicType = 21", "Index = 4"}, "DynamicType = 21|Index = 4|" + base + "|Text = |" + kDefaultFont},
        {11, {"DynamicType = 11", "Index = 2", "OnCaption = Coolant"},
         "DynamicType = 11|Index = 2|" + base + "|OnState = |OffState = |OnCaption = Coolant|OffCaption = Output Off|" +
             kDefaultFont},
        {19, {"DynamicType = 5", "Index = 2"}, "DynamicType = 5|Index = 2|" + base},
        {8, {"DynamicType = 58", "Precision = 0"}, "DynamicType = 58|Index = 0|" + base + "|Precision = 0|Test = 1234.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + ", " + c.lines.front());
        auto control = Read(c.kind, c.lines);
        ASSERT_NE(control, nullptr);
        // Base keys are kept, so the remapping of types 22 and 34 to 28 shows in the written
        // DynamicType.
        EXPECT_EQ(Written(*control, true), c.keys);
    }
}

TEST_F(CommandControlsTest, WindowsAreGivenTheirIdCaptionsPicturesAndSubscriptions)
{
    struct Case {
        int kind;
        std::vector<std::string> lines;
        unsigned id;
        std::string captions;  // on|off
        std::string pictures;  // on|off
        bool doubleClickPresses;
    };
    // The id and the double-click flag differ by kind. Only the key presses on a double click. The
    // key's backslash-n text reaches both captions unchanged.
    const Case cases[] = {
        // A pure command has one look: its on picture in both states.
        {16, {"DynamicType = 23", "OnState = run.bmp", "OffState = off.bmp"}, 501, "Command|Command", "run.bmp|", false},
        {16, {"DynamicType = 57", "OnState = on.bmp", "OffState = off.bmp"}, 528, "Command|Command", "on.bmp|off.bmp",
         false},
        {9, {"DynamicType = 21", "Index = 4", "Text = Feed\\nHold"}, 502, "Feed\\nHold|Feed\\nHold", "|", true},
        {12, {"DynamicType = 11", "Index = 1"}, 515, "Output On|Output Off", "|", false},
        {18, {"DynamicType = 49"}, 524, "Command|Command", "|", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind));
        auto control = Read(c.kind, c.lines);
        // The fake host records the button window it makes, which is how the test reaches it.
        control->CreateWindow({5, 5, 85, 35}, host);
        FakeButtonWindow* window = host.lastButtonWindow;
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(control->GetWindow(), window);
        EXPECT_EQ(window->id, c.id);
        EXPECT_EQ(window->onCaption + "|" + window->offCaption, c.captions);
        EXPECT_EQ(window->onPicture + "|" + window->offPicture, c.pictures);
        EXPECT_EQ(window->doubleClickPresses, c.doubleClickPresses);
        EXPECT_FALSE(control->IsClickBlocked());
        // The default font keys become this FontSettings, with face name Arial.
        EXPECT_EQ(window->font, (FontSettings{0, 0, 0, 0, 400, 0, 0, 0, 0, 4, 32, 0, 18, "Arial"}));
        control->MoveWindow({1, 2, 3, 4});
        EXPECT_EQ(window->state.rect, (NRect{1, 2, 3, 4}));
        // Cleared so the next case's ASSERT_NE catches a kind that made no button window.
        host.lastButtonWindow = nullptr;
    }
}

TEST_F(CommandControlsTest, AJogArrowPointsAsStoredAndARotaryHasOnlyItsWindow)
{
    struct Case {
        int stored;
        int arrow;
    };
    // Stored directions 0 to 3 map to arrows 2, 3, 0 and 1. Out-of-range values such as 7 and -1
    // fall back to arrow 0.
    for (const Case c : {Case{0, 2}, Case{1, 3}, Case{2, 0}, Case{3, 1}, Case{7, 0}, Case{-1, 0}}) {
        SCOPED_TRACE(c.stored);
        // Positive is false so the window model's sign is seen to follow the stored key rather
        // than a default.
        auto jog = Read(7, {"DynamicType = 7", "Direction = " + std::to_string(c.stored), "Positive = false"});
        jog->CreateWindow({0, 0, 40, 100}, host);
        ASSERT_NE(host.lastJogWindow, nullptr);
        EXPECT_EQ(host.lastJogWindow->model.GetDirection(), c.arrow);
        EXPECT_FALSE(host.lastJogWindow->model.IsPositive());
        EXPECT_FALSE(jog->IsPrimaryAttached());
        // The mapping applies only to the window; the stored value is written back as read.
        EXPECT_EQ(Written(*jog), "Direction = " + std::to_string(c.stored) + "|Positive = false")
            << "kept as stored";
    }

    auto rotary = CreateNewControl(kFeedOverrideType, 19, kWide, 0);
    rotary->CreateWindow(kWide, host);
    ASSERT_NE(host.lastRotaryWindow, nullptr);
    EXPECT_EQ(rotary->GetWindow(), host.lastRotaryWindow);
    EXPECT_FALSE(rotary->IsPrimaryAttached());
    EXPECT_FALSE(rotary->IsSecondaryAttached());
    // A rotary has a window but no attachment, and a press on it reports nothing.
    EXPECT_FALSE(rotary->OnPress());
}

// What each kind puts into the memento and takes back, through the item's Edit Type.
TEST_F(CommandControlsTest, EditTypeCarriesWhatTheKindsShare)
{
    // A key made a button: the button takes the key's font, not its text, as its face name.
    auto item = Place(9, kKelvaneKeyType);
    // This reference is to the control before Edit Type. Afterwards the item holds another
    // control, so the test fetches it again through ControlOf.
    auto& key = dynamic_cast<NKeyControl&>(ControlOf(item));
    EXPECT_TRUE(EditWith(item, [](NControlProperties& sheet) {
        // The number page is one-based: typing 3 stores index 2, as the check below shows.
        ScriptSheetRunner::Type(sheet, NNumberPage::kNumber, "3");
        sheet.ShowPage(1);
        ASSERT_EQ(sheet.GetActivePage().GetCaption(), "Text");
        ScriptSheetRunner::Type(sheet, NMultiLineTextPage::kText, "Feed Hold");
    }));
    EXPECT_EQ(key.GetText(), "Feed Hold");
    EXPECT_EQ(key.GetIndex(), 2);
    host.editTypeAnswer = {{16, kStopType}};
    // The key becomes a Stop button. Its caption is the type default "Stop", not the key text
    // "Feed Hold", while the font and index 2 come across.
    ASSERT_TRUE(item->EditType());
    auto& button = dynamic_cast<NButtonControl&>(ControlOf(item));
    EXPECT_EQ(button.GetFontSettings().faceName, "Arial");
    EXPECT_EQ(button.GetOnCaption(), "Stop");
    EXPECT_EQ(button.GetIndex(), 2) << "carried, though a Stop button has no use for it";

    // A button made a key: the key keeps its own text.
    host.editTypeAnswer = {{9, kKelvaneKeyType}};
    // Back to a key, the text is the new default "Key 1", not the "Feed Hold" typed earlier.
    ASSERT_TRUE(item->EditType());
    EXPECT_EQ(dynamic_cast<NKeyControl&>(ControlOf(item)).GetText(), "Key 1");

    // An output made a button and back: captions, pictures and index travel.
    item = Place(13, kDigitalOutputType);
    auto& output = dynamic_cast<NOutputControl&>(ControlOf(item));
    output.SetIndex(5);
    EXPECT_TRUE(EditWith(item, [](NControlProperties& sheet) {
        sheet.ShowPage(2);
        ASSERT_EQ(sheet.GetActivePage().GetCaption(), "Text");
        ScriptSheetRunner::Type(sheet, NStateTextPage::kOn, "Coolant On");
    }));
    // An integer-type button keeps the carried index 5 instead of forcing 0. The off caption stays
    // at the output default.
    host.editTypeAnswer = {{16, kIntegerType}};
    ASSERT_TRUE(item->EditType());
    auto& variableButton = dynamic_cast<NButtonControl&>(ControlOf(item));
    EXPECT_EQ(variableButton.GetOnCaption(), "Coolant On");
    EXPECT_EQ(variableButton.GetOffCaption(), "Output Off");
    EXPECT_EQ(variableButton.GetIndex(), 5);

    // A numeric entry made a rotary knob and back: the knob takes and gives nothing.
    item = Place(8, kFeedOverrideType);
    ControlOf(item).SetIndex(2);
    // The numeric entry's index 2 is lost in the round trip, because the knob neither keeps nor
    // passes it.
    host.editTypeAnswer = {{19, kFeedOverrideType}};
    ASSERT_TRUE(item->EditType());
    host.editTypeAnswer = {{8, kFeedOverrideType}};
    ASSERT_TRUE(item->EditType());
    EXPECT_EQ(ControlOf(item).GetKind(), 8);
    EXPECT_EQ(ControlOf(item).GetIndex(), 0);

    // A jog arrow hands nothing on, not even its axis.
    item = Place(7, kJogKeyType);
    ControlOf(item).SetIndex(2);
    // After the jog arrow with index 2 becomes a key, the key starts at index 0 with the default
    // text.
    host.editTypeAnswer = {{9, kKelvaneKeyType}};
    ASSERT_TRUE(item->EditType());
    EXPECT_EQ(ControlOf(item).GetIndex(), 0);
    EXPECT_EQ(dynamic_cast<NKeyControl&>(ControlOf(item)).GetText(), "Key 1");
}

TEST_F(CommandControlsTest, TheSameKindAndTypeKeepsEverySetting)
{
    struct Case {
        int kind;
        int dynamicType;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {7, kJogKeyType, {"DynamicType = 7", "Index = 2", "Direction = 0", "Positive = false"}},
        {9, kKelvaneKeyType, {"DynamicType = 21", "Index = 6", "Text = Cycle", "Name = Courier New", "Height = -20"}},
        {18, kOpenPanelType, {"DynamicType = 49", "OnCaption = Tools", "Panel = tools.pdk"}},
        {12, kDigitalOutputType, {"DynamicType = 11", "Index = 7", "OffCaption = Dry"}},
        {16, kDimensionType, {"DynamicType = 51", "Index = 1221", "OnState = a.bmp", "OffState = b.bmp"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind));
        auto item = Place(c.kind, c.dynamicType);
        // CopyFrom loads the read settings into the placed control, giving it non-default values
        // to keep.
        dynamic_cast<NDynamicWidget&>(*item).GetControl()->CopyFrom(*Read(c.kind, c.lines));
        const std::string before = Written(ControlOf(item), true);
        host.editTypeAnswer = {{c.kind, c.dynamicType}};
        // The same kind and type reports no change and leaves the section identical.
        EXPECT_FALSE(item->EditType());
        EXPECT_EQ(Written(ControlOf(item), true), before);
        // A fresh Read writing the same text shows that nothing was lost in CopyFrom.
        EXPECT_EQ(Written(*Read(c.kind, c.lines), true), before) << "CopyFrom copies every stored setting";
    }
}

TEST_F(CommandControlsTest, PropertyPagesOpenOnTheKindsPageAndTakeBackWhatChanged)
{
    // Jog: "Axis" opens; the arrow chosen on "Jog" becomes the stored direction.
    auto jog = Place(7, kJogKeyType, {0, 0, 30, 90});
    EXPECT_TRUE(EditWith(jog, [](NControlProperties& sheet) {
        EXPECT_EQ(sheet.GetActivePage().GetCaption(), "Axis");
        // One-based again: 3 stores axis index 2.
        ScriptSheetRunner::Type(sheet, NNumberPage::kNumber, "3");
        sheet.ShowPage(1);
        EXPECT_EQ(sheet.GetActivePage().GetCaption(), "Jog");
        EXPECT_EQ(sheet.GetActivePage().GetRadio(NJogPage::kUp), 0) << "a new tall arrow points up";
        sheet.GetActivePage().SetRadio(NJogPage::kUp, 2);
        sheet.GetActivePage().SetRadio(NJogPage::kPositive, 1);
    }));
    auto& jogControl = dynamic_cast<NJogControl&>(ControlOf(jog));
    EXPECT_EQ(jogControl.GetIndex(), 2);
    EXPECT_EQ(jogControl.GetDirection(), NJogControl::kLeft);
    EXPECT_FALSE(jogControl.IsPositive());
    // A second OK with nothing touched reports no change.
    EXPECT_FALSE(EditWith(jog, [](NControlProperties&) {})) << "OK without a change";

    // A pure command button: one picture becomes both, one caption the on caption; "Font" opens.
    auto stop = Place(16, kStopType);
    // The font dialog, opened by pressing kFontButton, returns this preset.
    runner.fontAnswer = FontSettings{};
    runner.fontAnswer->faceName = "Courier New";
    runner.fontAnswer->height = -16;
    EXPECT_TRUE(EditWith(stop, [](NControlProperties& sheet) {
        EXPECT_EQ(sheet.GetActivePage().GetCaption(), "Font");
        ScriptSheetRunner::Press(sheet, NFontPage::kFontButton);
        sheet.ShowPage(2);
        ASSERT_EQ(sheet.GetActivePage().GetCaption(), "Text");
        ScriptSheetRunner::Type(sheet, NMultiLineTextPage::kText, "Halt");
    }));
    auto& stopButton = dynamic_cast<NButtonControl&>(ControlOf(stop));
    EXPECT_EQ(stopButton.GetOnCaption(), "Halt");
    // The typed text replaces only the on caption; the off caption keeps "Stop".
    EXPECT_EQ(stopButton.GetOffCaption(), "Stop");
    EXPECT_EQ(stopButton.GetFontSettings().faceName, "Courier New");
    // lastButtonWindow is the window Place made for this item, so the check shows the edit pushed
    // the font into it.
    EXPECT_EQ(host.lastButtonWindow->font.faceName, "Courier New") << "the window's font renewed";

    // An application variable's button adds "Variable"; a panel button has "Path" in its place and opens on it.
    auto variable = Place(16, kDimensionType);
    EXPECT_TRUE(EditWith(variable, [](NControlProperties& sheet) {
        // Page 3 exists only for an application-variable button. Choosing row 1 stores index 1221.
        sheet.ShowPage(3);
        ASSERT_EQ(sheet.GetActivePage().GetCaption(), "Variable");
        auto& list = sheet.GetActivePage().GetList(NAppSpecVarPage::kVariable);
        list.selected = 1;  // "Cut Height"
    }));
    EXPECT_EQ(ControlOf(variable).GetIndex(), 1221);

    auto panelButton = Place(18, kOpenPanelType);
    EXPECT_TRUE(EditWith(panelButton, [](NControlProperties& sheet) {
        EXPECT_EQ(sheet.GetActivePage().GetCaption(), "Path");
        ScriptSheetRunner::Type(sheet, NPanelPathPage::kPath, "spindle.pdk");
        // The panel button has no Variable page at all, so no page caption may match it.
        for (NPropertyPage* page : sheet.GetPages())
            EXPECT_NE(page->GetCaption(), "Variable");
    }));
    EXPECT_EQ(dynamic_cast<NPanelButtonControl&>(ControlOf(panelButton)).GetPanelPath(), "spindle.pdk");

    // Cancel changes nothing; a rotary shows no sheet at all.
    runner.script = [](NControlProperties& sheet) { ScriptSheetRunner::Type(sheet, NNumberPage::kNumber, "9"); };
    EXPECT_FALSE(jog->EditProperties());
    EXPECT_EQ(ControlOf(jog).GetIndex(), 2);
    auto rotary = Place(19, kFeedOverrideType);
    // The run counter is unchanged after the rotary's edit, which shows no sheet was ever opened
    // for it.
    const int runs = runner.runs;
    EXPECT_FALSE(rotary->EditProperties());
    EXPECT_EQ(runner.runs, runs);
}

}  // namespace
}  // namespace ZEL::test
