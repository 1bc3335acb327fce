// The display kinds as panel files, Edit Type and Edit Properties see them: their keys in order with the new
// and read defaults, what crosses an Edit Type between them, and what each kind's sheet shows and takes back.

#include "ControlFactory.h"
#include "DynamicTypeIds.h"
#include "NAxisPage.h"
#include "NBitmapControl.h"
#include "NControlProperties.h"
#include "NDynamicWidget.h"
#include "NFontHeightPage.h"
#include "NIniFile.h"
#include "NMessageControl.h"
#include "NMeterControl.h"
#include "NNumericControl.h"
#include "NNumericTestPage.h"
#include "NProgressControl.h"
#include "NProgressPage.h"
#include "WidgetFactory.h"
#include "WidgetType.h"

#include "DisplayControlTestFixture.h"
#include "ScriptSheetRunner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace ZEL::test {
namespace {

// Only this list's size and its first key name are used. KindKeys checks the first line against
// the control's real type id, so the placeholder is never compared.
const std::vector<std::string> kBaseKeys = {"DynamicType = {type}", "Index = 0", "Update = 50.000000",
                                            "Controller = ", "UsePanelDefault = true"};

// The section a control saves, in the order its keys were written (the store puts each new key right
// below the section's header, so the file holds them the other way round).
std::vector<std::string> WrittenKeys(const NDynamicControl& control)
{
    NIniFile store("", 2);
    store.SetSection("Control 1");
    control.Save(store);
    std::vector<std::string> lines = store.GetSectionLines();
    std::reverse(lines.begin(), lines.end());
    return lines;
}

// The kind's own keys, after the five base keys.
std::vector<std::string> KindKeys(const NDynamicControl& control)
{
    std::vector<std::string> lines = WrittenKeys(control);
    // The EXPECT records a short section but lets the test go on. The min keeps the erase in
    // range, and at(0) throws std::out_of_range on an empty section.
    EXPECT_GE(lines.size(), kBaseKeys.size());
    EXPECT_EQ(lines.at(0), "DynamicType = " + std::to_string(control.GetDynamicTypeId()));
    lines.erase(lines.begin(), lines.begin() + std::min(lines.size(), kBaseKeys.size()));
    return lines;
}

// A control read from a section holding the dynamic type and the given keys.
std::unique_ptr<NDynamicControl> Read(int kind, int type, const std::vector<std::pair<std::string, std::string>>& keys,
                                      const NRect& rect = {0, 0, 80, 30})
{
    NIniFile store("", 2);
    store.SetSection("Control 1");
    // Only the dynamic type and the given keys are stored, so every other key reads as the kind's
    // default; the kind argument picks which control class is made.
    store.PutInt("DynamicType", type);
    for (const auto& [key, value] : keys)
        store.PutString(key, value);
    return CreateControlFromStore(store, kind, rect);
}

using Keys = std::vector<std::string>;

TEST(DisplayKindKeysTest, NewControlsWriteTheirKeysInOrderWithTheirDefaults)
{
    struct Case {
        const char* what;
        int type;
        int kind;
        NRect rect;
        Keys keys;
    };
    // A new bar's orientation follows its rectangle: 80×30 and the square 30×30 are horizontal,
    // and 20×100 is vertical. A new Kelvane Display starts with the Terminal face, charset 255 and
    // family 1, where a message starts with Arial.
    const Case cases[] = {
        {"numeric", kActualPositionType, 1, {0, 0, 80, 30}, {"Precision = 1", "Test = 1234.5"}},
        {"wide bar", kActualPositionType, 2, {0, 0, 80, 30},
         {"Min = 0.000000", "Max = 100.000000", "Horiz = true", "Test = 50.000000"}},
        {"square bar", kActualPositionType, 2, {0, 0, 30, 30},
         {"Min = 0.000000", "Max = 100.000000", "Horiz = true", "Test = 50.000000"}},
        {"tall bar", kActualPositionType, 2, {0, 0, 20, 100},
         {"Min = 0.000000", "Max = 100.000000", "Horiz = false", "Test = 50.000000"}},
        {"lamp", 12, 3, {0, 0, 30, 30}, {"OnState = ", "OffState = "}},
        {"meter", kActualPositionType, 4, {0, 0, 80, 80},
         {"Start = 45.000000", "Stop = 135.000000", "Max = 100.000000", "Min = 0.000000", "Ticks = 10",
          "Test = 50.000000", "Back = 16777215", "Scale = 0", "Needle = 255"}},
        {"message", kMachineCommentType, 5, {0, 0, 200, 30},
         {"Height = 25", "Weight = 400", "CharSet = 0", "Family = 0", "Name = Arial", "Test = "}},
        {"Kelvane Display", kKelvaneDisplayType, 5, {0, 0, 200, 30},
         {"Height = 25", "Weight = 400", "CharSet = 255", "Family = 1", "Name = Terminal", "Test = "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto control = CreateNewControl(c.type, c.kind, c.rect, 0);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(KindKeys(*control), c.keys);
    }
    // A new numeric display takes its font height from the rectangle, 42 here.
    auto numeric = CreateNewControl(kActualPositionType, 1, {0, 0, 80, 42}, 0);
    EXPECT_EQ(dynamic_cast<NNumericControl&>(*numeric).GetFontSettings().height, 42) << "the rectangle's height";
}

TEST(DisplayKindKeysTest, MissingKeysReadAsTheirDefaults)
{
    struct Case {
        const char* what;
        int type;
        int kind;
        std::vector<std::pair<std::string, std::string>> stored;
        NRect rect;
        Keys keys;
    };
    // Read bars are horizontal whatever their shape, and a missing Test becomes half the span:
    // (30.5 - 10) / 2 = 10.25. A Kelvane Display read without font keys gets Arial, not the
    // Terminal face a new one gets, and a stored negative height such as -18 is kept as it is.
    const Case cases[] = {
        {"numeric", kActualPositionType, 1, {}, {0, 0, 80, 30}, {"Precision = 1", "Test = 1234.5"}},
        {"bar: half its range as test value, horizontal whatever its shape", kActualPositionType, 2,
         {{"Min", "10"}, {"Max", "30.5"}}, {0, 0, 20, 100},
         {"Min = 10.000000", "Max = 30.500000", "Horiz = true", "Test = 10.250000"}},
        {"lamp", 12, 3, {{"OnState", "on.bmp"}}, {0, 0, 30, 30}, {"OnState = on.bmp", "OffState = "}},
        {"meter", kActualPositionType, 4, {{"Needle", "65280"}}, {0, 0, 80, 80},
         {"Start = 45.000000", "Stop = 135.000000", "Max = 100.000000", "Min = 0.000000", "Ticks = 10",
          "Test = 50.000000", "Back = 16777215", "Scale = 0", "Needle = 65280"}},
        {"Kelvane Display without font keys: Arial", kKelvaneDisplayType, 5, {}, {0, 0, 200, 30},
         {"Height = 25", "Weight = 400", "CharSet = 0", "Family = 0", "Name = Arial", "Test = "}},
        {"message with its font keys", kMachineCommentType, 5,
         {{"Height", "-18"}, {"Name", "Courier New"}, {"Test", "Hello"}}, {0, 0, 200, 30},
         {"Height = -18", "Weight = 400", "CharSet = 0", "Family = 0", "Name = Courier New", "Test = Hello"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto control = Read(c.kind, c.type, c.stored, c.rect);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(KindKeys(*control), c.keys);
    }
}

TEST(DisplayKindKeysTest, ClonesAndCopiesCarryEverySetting)
{
    // Each control is read with settings away from their defaults, so a clone or copy that dropped
    // a setting would write a different section.
    auto meter = Read(4, kIntegerType, {{"Start", "20"}, {"Min", "-3.5"}, {"Back", "255"}, {"Index", "7"}});
    auto message = Read(5, kMachineCommentType, {{"Height", "40"}, {"Name", "Courier New"}, {"Test", "T"}});
    auto numeric = Read(1, kActualPositionType, {{"Precision", "4"}, {"Test", "9.5"}});
    auto bar = Read(2, kActualPositionType, {{"Max", "12.5"}, {"Horiz", "false"}});
    auto lamp = Read(3, 12, {{"OnState", "a.bmp"}, {"OffState", "b.bmp"}});
    for (NDynamicControl* control : {meter.get(), message.get(), numeric.get(), bar.get(), lamp.get()}) {
        SCOPED_TRACE(control->GetKind());
        const Keys original = WrittenKeys(*control);
        EXPECT_EQ(WrittenKeys(*control->Clone()), original);
        // The fresh control is made with its own rectangle and index 0, so equal keys show that
        // CopyFrom carries every saved setting, the index included.
        auto fresh = CreateNewControl(control->GetDynamicTypeId(), control->GetKind(), {0, 0, 10, 10}, 0);
        fresh->CopyFrom(*control);
        EXPECT_EQ(WrittenKeys(*fresh), original);
    }
    auto copy = CreateNewControl(kMachineCommentType, 5, {}, 0);
    copy->CopyFrom(*message);
    // CopyFrom also makes the source's current font the copy's design font.
    EXPECT_EQ(dynamic_cast<NMessageControl&>(*copy).GetDesignFont(),
              dynamic_cast<NMessageControl&>(*message).GetFontSettings());
}

class DisplayKindEditTest : public DisplayControlTestFixture, public ::testing::Test {
protected:
    // Sheets the panel opens itself run through the same script runner as the sheets opened by
    // Edit.
    void SetUp() override { host().sheetAnswer = [this](NControlProperties& sheet) { return runner.RunModal(sheet); }; }
    FakePanelHost& host() { return panel; }

    // A new item placed on the panel with the Edit Type dialog answering (kind, type).
    std::unique_ptr<NWidget> PlaceItem(int kind, int type, const NRect& rect = {100, 100, 180, 130})
    {
        // CreateNewWidget for a dynamic widget asks the Edit Type dialog, which answers with this
        // kind and type.
        panel.editTypeAnswer = {{kind, type}};
        return CreateNewWidget(&panel, kWidgetDynamic, rect);
    }
    template <class Kind>
    static Kind& ControlOf(const std::unique_ptr<NWidget>& item)
    {
        // Both casts are to references and throw std::bad_cast if the item is not a dynamic widget
        // or its control is not of Kind.
        return dynamic_cast<Kind&>(*dynamic_cast<NDynamicWidget&>(*item).GetControl());
    }
    // Runs the control's sheet with the script; true when the control changed.
    bool Edit(NDynamicControl& control, std::function<void(NControlProperties&)> script)
    {
        NControlProperties sheet;
        // The standard pages go in first; the control adds its own pages inside EditProperties.
        sheet.AddStandardPages();
        runner.script = std::move(script);
        return control.EditProperties(sheet, [&] { return runner.RunModal(sheet); });
    }
    static std::vector<std::string> Captions(const NControlProperties& sheet)
    {
        std::vector<std::string> captions;
        for (const NPropertyPage* page : sheet.GetPages())
            captions.push_back(page->GetCaption());
        return captions;
    }

    ScriptSheetRunner runner;
};

TEST_F(DisplayKindEditTest, EditTypeBetweenDisplayKindsCarriesWhatBothKnow)
{
    // The meter's index, range and test value are set away from their defaults, so each can be
    // seen crossing over.
    auto item = PlaceItem(NMeterControl::kKind, kIntegerType);
    auto& meter = ControlOf<NMeterControl>(item);
    meter.SetIndex(3);
    NMeterControl::Settings settings;
    settings.minimum = -5;
    settings.maximum = 20;
    settings.testValue = 7.25;
    settings.ticks = 4;
    meter.SetSettings(settings);

    panel.editTypeAnswer = {{NProgressControl::kKind, kIntegerType}};
    ASSERT_TRUE(item->EditType());
    auto& bar = ControlOf<NProgressControl>(item);
    EXPECT_EQ(bar.GetIndex(), 3);
    EXPECT_EQ(bar.GetMinimum(), -5);
    EXPECT_EQ(bar.GetMaximum(), 20);
    // Meter and bar both have a range and a test value, so all three carry over along with the
    // index.
    EXPECT_EQ(bar.GetTestValue(), 7.25);

    bar.SetTestValue(50.0);
    panel.editTypeAnswer = {{NNumericControl::kKind, kIntegerType}};
    ASSERT_TRUE(item->EditType());
    auto& numeric = ControlOf<NNumericControl>(item);
    EXPECT_EQ(numeric.GetIndex(), 3);
    // The test value 50 crosses as text, "50.000000", and the numeric window shows it at the
    // default precision of one place.
    EXPECT_EQ(numeric.GetTestText(), "50.000000");
    EXPECT_EQ(panel.lastNumberWindow->testText, "50.0") << "at the numeric display's precision";

    numeric.SetPrecision(4);
    numeric.SetTestText("2.5");
    const Keys before = WrittenKeys(numeric);
    // Choosing the same kind and type again changes nothing: EditType returns false, the control
    // object stays the same and its keys are unchanged.
    panel.editTypeAnswer = {{NNumericControl::kKind, kIntegerType}};
    EXPECT_FALSE(item->EditType());
    EXPECT_EQ(&ControlOf<NNumericControl>(item), &numeric);
    EXPECT_EQ(WrittenKeys(numeric), before);
}

TEST_F(DisplayKindEditTest, AKelvaneDisplayKeepsOnlyItsHeightAcrossEditType)
{
    auto item = PlaceItem(NMessageControl::kKind, kMachineCommentType);
    auto& comment = ControlOf<NMessageControl>(item);
    FontSettings font = comment.GetFontSettings();
    font.height = 31;
    font.faceName = "Courier New";
    comment.SetFontSettings(font);
    comment.SetTestText("hello");
    panel.editTypeAnswer = {{NMessageControl::kKind, kKelvaneDisplayType}};
    ASSERT_TRUE(item->EditType());
    auto& display = ControlOf<NMessageControl>(item);
    // Of the font, only the height crosses into the Kelvane Display and the face becomes Terminal;
    // the test text crosses as well.
    EXPECT_EQ(display.GetFontSettings().height, 31);
    EXPECT_EQ(display.GetFontSettings().faceName, "Terminal");
    EXPECT_EQ(display.GetTestText(), "hello");
}

TEST_F(DisplayKindEditTest, ABarsFractionalLimitsBecomeWholeOnlyWithItsSheetsOk)
{
    auto bar = Read(NProgressControl::kKind, kActualPositionType, {{"Min", "0"}, {"Max", "10.5"}});
    auto& progress = dynamic_cast<NProgressControl&>(*bar);
    // The Range page shows the whole part of 10.5. Cancel makes Edit return false and leaves 10.5
    // in place.
    EXPECT_FALSE(Edit(progress, [](NControlProperties& sheet) {
        EXPECT_EQ(sheet.GetActivePage().GetCaption(), "Range");
        EXPECT_EQ(sheet.GetActivePage().GetFieldText(NProgressPage::kMax), "10");
        sheet.PressCancel();
    }));
    EXPECT_EQ(progress.GetMaximum(), 10.5);
    // Ok writes the shown whole values back, so 10.5 becomes 10 and the minimum stays 0.
    EXPECT_TRUE(Edit(progress, [this](NControlProperties& sheet) { runner.Ok(sheet); }));
    EXPECT_EQ(progress.GetMaximum(), 10.0);
    EXPECT_EQ(progress.GetMinimum(), 0.0);
}

TEST_F(DisplayKindEditTest, AMeterWithStart150AndStop300ShowsItsScaleFrom45To300)
{
    auto meter = Read(NMeterControl::kKind, kActualPositionType, {{"Start", "150"}, {"Stop", "300"}});
    Place(*meter);
    // The stored start of 150 is shown as 45, while the stop of 300 is kept. The needle has its
    // default colour, 255, as a new meter writes it.
    EXPECT_EQ(panel.lastNeedleWindow->model.GetStartAngle(), 45.0) << "not below the window's stop angle";
    EXPECT_EQ(panel.lastNeedleWindow->model.GetStopAngle(), 300.0);
    EXPECT_EQ(panel.lastNeedleWindow->needle, 255u);
}

TEST_F(DisplayKindEditTest, TheKelvaneDisplaysFontPageShowsPointsAndGivesBackAHeight)
{
    auto display = Placed<NMessageControl>(kKelvaneDisplayType, NMessageControl::kKind);
    EXPECT_TRUE(Edit(*display, [this](NControlProperties& sheet) {
        EXPECT_EQ(Captions(sheet), (std::vector<std::string>{"General", "Font", "Test"}));
        EXPECT_EQ(sheet.GetActivePage().GetCaption(), "Font") << "the font page opens first";
        // 25 pixels are 25 × 72 / 96 = 18.75 points, shown as 19.
        EXPECT_EQ(sheet.GetActivePage().GetFieldText(NFontHeightPage::kHeight), "19") << "25 pixels at 96 dpi";
        ScriptSheetRunner::Type(sheet, NFontHeightPage::kHeight, "30");
        runner.Ok(sheet);
    }));
    // 30 points are 30 × 96 / 72 = 40 pixels, and the face stays Terminal.
    EXPECT_EQ(display->GetFontSettings().height, 40) << "30 points at 96 dpi";
    EXPECT_EQ(display->GetFontSettings().faceName, "Terminal");
    // ApplySettings is what carries the new height to the control's text window.
    display->ApplySettings();
    EXPECT_EQ(panel.lastMessageTextWindow->font.height, 40);
}

TEST_F(DisplayKindEditTest, AChangedAxisResubscribesAndTheDisplayFollowsTheOtherAxis)
{
    auto numeric = Placed<NNumericControl>(kActualPositionType, NNumericControl::kKind, 0);
    // Raw counts are set for axes 0 and 2. The control follows index 0, so 1000 counts of 1 µm
    // show as 1.0 mm at one place.
    controller.SetRaw(1, 0, 1000);
    controller.SetRaw(1, 2, 7000);
    PollAndDeliver();
    EXPECT_EQ(panel.lastNumberWindow->text, "1.0");
    EXPECT_TRUE(Edit(*numeric, [this](NControlProperties& sheet) {
        EXPECT_EQ(Captions(sheet), (std::vector<std::string>{"General", "Precision", "Axis", "Test"}));
        EXPECT_EQ(sheet.GetActivePage().GetCaption(), "Axis") << "the last page shown first";
        // The Axis page numbers axes from one, so 3 becomes index 2.
        ScriptSheetRunner::Type(sheet, NAxisPage::kNumber, "3");
        runner.Ok(sheet);
    }));
    EXPECT_EQ(numeric->GetIndex(), 2);
    controller.SetRaw(1, 0, 2000);
    controller.SetRaw(1, 2, 8000);
    PollAndDeliver();
    // After the edit, 8000 on axis 2 shows as 8.0 and the 2000 set on axis 0 does not show, so the
    // control has left its old subscription.
    EXPECT_EQ(panel.lastNumberWindow->text, "8.0");
}

TEST_F(DisplayKindEditTest, AMessageZoomsFromItsDesignFontAndASaveMakesTheZoomedFontTheDesign)
{
    auto message = Read(NMessageControl::kKind, kMachineCommentType, {{"Height", "20"}});
    auto& control = dynamic_cast<NMessageControl&>(*message);
    // Scale with false records the zoom without touching the font settings.
    control.Scale(1.5, false);
    EXPECT_EQ(control.GetFontSettings().height, 20) << "kept until applied";
    Place(control);
    EXPECT_EQ(panel.lastMessageTextWindow->font.height, 30) << "a window made at a zoom takes it";
    // Applying now updates the settings and the window together.
    control.Scale(1.26, true);
    EXPECT_EQ(control.GetFontSettings().height, 25) << "1.26 x 20, truncated";
    EXPECT_EQ(panel.lastMessageTextWindow->font.height, 25);

    // The kind's first key follows the five base keys, so Height sits at index kBaseKeys.size().
    EXPECT_EQ(WrittenKeys(control)[kBaseKeys.size()], "Height = 25");
    EXPECT_EQ(control.GetDesignFont().height, 25) << "the saved font is the design now";
    // Zooms start from the design font, so after the save a zoom of 2.0 gives 25 × 2 = 50 rather
    // than 20 × 2 = 40.
    control.Scale(2.0, true);
    EXPECT_EQ(control.GetFontSettings().height, 50);
}

TEST_F(DisplayKindEditTest, EachKindOffersItsPagesForItsStatusItem)
{
    struct Case {
        const char* what;
        int type;
        int kind;
        std::vector<std::string> captions;
        std::string opensOn;
    };
    // The captions follow the status item as well as the kind. A numeric display shows an Output,
    // Variable, Statistic or Progress page by dynamic type, and the page it opens on differs too,
    // General for a variable.
    const Case cases[] = {
        {"numeric output", 11, 1, {"General", "Output", "Test"}, "Output"},
        {"numeric variable", kIntegerType, 1, {"General", "Variable", "Test"}, "General"},
        {"numeric statistic", 19, 1, {"General", "Statistic", "Test"}, "Statistic"},
        {"numeric download", 42, 1, {"General", "Progress", "Test"}, "Progress"},
        {"bar", kActualPositionType, 2, {"General", "Range", "Axis", "Test"}, "Range"},
        {"lamp input", 12, 3, {"General", "Picture", "Input"}, "Input"},
        {"meter variable", kIntegerType, 4, {"General", "Range", "Variable", "Test"}, "Variable"},
        {"message", kMachineCommentType, 5, {"General", "Font", "Test"}, "Font"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto control = CreateNewControl(c.type, c.kind, {0, 0, 80, 30}, 0);
        ASSERT_NE(control, nullptr);
        // Every sheet is cancelled, so Edit returns false in each case.
        EXPECT_FALSE(Edit(*control, [&](NControlProperties& sheet) {
            EXPECT_EQ(Captions(sheet), c.captions);
            EXPECT_EQ(sheet.GetActivePage().GetCaption(), c.opensOn);
            sheet.PressCancel();
        }));
    }
}

}  // namespace
}  // namespace ZEL::test
