/*
 * Drives property pages inside NControlProperties sheets through ScriptSheetRunner. It covers the
 * range checks made on OK and on a change of page, how stored values are shown and read back,
 * list, radio and font choices, and which pages take their fields. It also covers the Edit Type
 * button of NDynamicProperties. Each script runs inside the sheet's modal loop and usually ends
 * with runner.Ok. RunModal returns whether the sheet was confirmed, and runner.failure holds the
 * field and message of a rejected value.
 */
#include "NAppSpecVarPage.h"
#include "NAxisPage.h"
#include "NCCPStatsPage.h"
#include "NControlProperties.h"
#include "NDownloadStatsPage.h"
#include "NDynamicProperties.h"
#include "NFontHeightPage.h"
#include "NFontPage.h"
#include "NInputPage.h"
#include "NJogPage.h"
#include "NKeyPage.h"
#include "NMeterPage.h"
#include "NMultiLineTextPage.h"
#include "NNumericTestPage.h"
#include "NNumericTypePage.h"
#include "NOutputPage.h"
#include "NProgressPage.h"
#include "NStateTextPage.h"
#include "NTextPage.h"
#include "NTextTestPage.h"

#include "ScriptSheetRunner.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace ZEL {
namespace {

using test::ScriptSheetRunner;

// One page after the position page, shown first.
struct OnePageSheet {
    explicit OnePageSheet(NPropertyPage& page)
    {
        // Index 0 is then the position page and index 1 the page under test, which the page-change
        // tests below rely on.
        sheet.AddStandardPages();
        sheet.AddPage(page, true);
    }
    NControlProperties sheet;
};

struct RangeCase {
    const char* name;
    // Builds a fresh page for each case, so no typed value carries over.
    std::function<std::unique_ptr<NPropertyPage>()> make;
    int fieldId;
    const char* typed;
    const char* message;  // empty: accepted
};

TEST(PropertyPages, AValueOutOfItsRangeKeepsThePageOpenWithTheRangeText)
{
    // Bounds are tried on both sides: precision 10 passes and 11 fails, an angle of 180 passes and
    // 181 fails, and input 50 passes while output 51 fails. Text is checked against Windows-1252:
    // the euro sign passes, and the message quotes the character that has no place there along
    // with its code point.
    const RangeCase cases[] = {
        {"precision 11", [] { return std::make_unique<NNumericTypePage>(); }, NNumericTypePage::kPrecision, "11",
         "Please enter an integer between 0 and 10."},
        {"precision 10", [] { return std::make_unique<NNumericTypePage>(); }, NNumericTypePage::kPrecision, "10", ""},
        {"angle 181", [] { return std::make_unique<NMeterPage>(); }, NMeterPage::kMaxAngle, "181",
         "Please enter a number between 0 and 180."},
        {"angle 180", [] { return std::make_unique<NMeterPage>(); }, NMeterPage::kMinAngle, "180", ""},
        {"1001 ticks", [] { return std::make_unique<NMeterPage>(); }, NMeterPage::kTicks, "1001",
         "Please enter an integer between 0 and 1000."},
        {"range text", [] { return std::make_unique<NMeterPage>(); }, NMeterPage::kMinRange, "low",
         "Please enter a number."},
        {"axis 0", [] { return std::make_unique<NAxisPage>(); }, NNumberPage::kNumber, "0",
         "Please enter an integer between 1 and 6."},
        {"output 51", [] { return std::make_unique<NOutputPage>(); }, NNumberPage::kNumber, "51",
         "Please enter an integer between 1 and 50."},
        {"input 50", [] { return std::make_unique<NInputPage>(); }, NNumberPage::kNumber, "50", ""},
        {"key 41", [] { return std::make_unique<NKeyPage>(); }, NNumberPage::kNumber, "41",
         "Please enter an integer between 1 and 40."},
        {"height in words", [] { return std::make_unique<NFontHeightPage>(); }, NFontHeightPage::kHeight, "ten",
         "Please enter an integer."},
        {"progress maximum", [] { return std::make_unique<NProgressPage>(); }, NProgressPage::kMax, "1.5",
         "Please enter an integer."},
        {"text beyond the code page", [] { return std::make_unique<NTextPage>(); }, NTextPage::kText,
         "\xE2\x86\x92 spindle", "This text cannot be stored: Windows-1252 has no character \"\xE2\x86\x92\" (U+2192)."},
        {"text with a character beyond the code page", [] { return std::make_unique<NTextPage>(); }, NTextPage::kText,
         "Spindle \xE2\x82\xAC \xCE\xA9", "This text cannot be stored: Windows-1252 has no character \"\xCE\xA9\" (U+03A9)."},
        {"text within it", [] { return std::make_unique<NTextPage>(); }, NTextPage::kText, "\xE2\x82\xAC 5", ""},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto page = c.make();
        OnePageSheet one(*page);
        ScriptSheetRunner runner;
        runner.script = [&](NControlProperties& sheet) {
            ScriptSheetRunner::Type(sheet, c.fieldId, c.typed);
            runner.Ok(sheet);
        };
        const bool confirmed = runner.RunModal(one.sheet);
        // A non-empty message means the value must be rejected on OK.
        if (*c.message) {
            EXPECT_FALSE(confirmed);
            // An ASSERT failure ends the whole test here, so the remaining cases are skipped.
            ASSERT_TRUE(runner.failure.has_value());
            EXPECT_EQ(runner.failure->fieldId, c.fieldId);
            EXPECT_EQ(runner.failure->message, c.message);
        } else {
            EXPECT_TRUE(confirmed);
            EXPECT_FALSE(runner.failure.has_value());
        }
    }
}

TEST(PropertyPages, AFailingPageCannotBeLeftAndKeepsWhatTheItemGaveUntilFixed)
{
    NMeterPage meter;
    meter.ticks = 12;
    OnePageSheet one(meter);
    ScriptSheetRunner runner;
    runner.script = [&](NControlProperties& sheet) {
        ScriptSheetRunner::Type(sheet, NMeterPage::kTicks, "1001");
        // Asks to change to the position page, index 0; the failing field refuses the change.
        runner.Show(sheet, 0);
        EXPECT_TRUE(runner.failure.has_value());
        EXPECT_EQ(sheet.GetActivePageIndex(), 1u) << "the page stays";
        // The position page has not been opened at all.
        EXPECT_FALSE(sheet.WasOpened(0));
        ScriptSheetRunner::Type(sheet, NMeterPage::kTicks, "1000");
        runner.Show(sheet, 0);
        EXPECT_FALSE(runner.failure.has_value());
        EXPECT_EQ(sheet.GetActivePageIndex(), 0u);
        runner.Ok(sheet);
    };
    EXPECT_TRUE(runner.RunModal(one.sheet));
    // The corrected value is taken on OK.
    EXPECT_EQ(meter.ticks, 1000);
}

TEST(PropertyPages, NumberPagesShowFromOneAndGiveBackFromZero)
{
    NAxisPage axis;
    axis.zeroBasedNumber = 2;
    OnePageSheet one(axis);
    ScriptSheetRunner runner;
    runner.script = [&](NControlProperties& sheet) {
        // The zero-based 2 is shown as 3.
        EXPECT_EQ(sheet.GetActivePage().GetFieldText(NNumberPage::kNumber), "3");
        ScriptSheetRunner::Type(sheet, NNumberPage::kNumber, "6");
        runner.Ok(sheet);
    };
    EXPECT_TRUE(runner.RunModal(one.sheet));
    // The typed 6 is stored as 5, and the first control of the page has 6 as its upper limit, the
    // top of the axis range.
    EXPECT_EQ(axis.zeroBasedNumber, 5);
    EXPECT_EQ(axis.GetControls().at(0).high, 6);
}

TEST(PropertyPages, OnlyOpenedPagesAreCheckedAndTakeTheirFields)
{
    NNumericTypePage precision;  // shown first
    precision.precision = 4;
    NOutputPage output;
    output.zeroBasedNumber = 7;
    NTextPage text;
    text.text = "kept";
    NControlProperties sheet;
    sheet.AddStandardPages();
    // With the standard pages first, the precision page is index 1, the output page 2 and the text
    // page 3.
    sheet.AddPage(precision, true);
    sheet.AddPage(output);
    sheet.AddPage(text);
    ScriptSheetRunner runner;
    runner.script = [&](NControlProperties& s) {
        ScriptSheetRunner::Type(s, NNumericTypePage::kPrecision, "2");
        runner.Ok(s);
    };
    ASSERT_TRUE(runner.RunModal(sheet));
    EXPECT_EQ(precision.precision, 2);
    EXPECT_EQ(output.zeroBasedNumber, 7) << "the output page was never opened, so its OK step never ran";
    EXPECT_EQ(text.text, "kept");
    // Neither the position page nor the output page was opened.
    EXPECT_FALSE(sheet.WasOpened(0));
    EXPECT_FALSE(sheet.WasOpened(2));
}

TEST(PropertyPages, CancelLeavesEveryPageAsTheItemGaveIt)
{
    NMeterPage meter;
    meter.maxAngle = 90;
    OnePageSheet one(meter);
    one.sheet.GetPositionPage().x = 5;
    ScriptSheetRunner runner;
    runner.script = [&](NControlProperties& sheet) {
        ScriptSheetRunner::Type(sheet, NMeterPage::kMaxAngle, "45");
        runner.Show(sheet, 0);
        ScriptSheetRunner::Type(sheet, NPositionPage::kX, "50");
        sheet.PressCancel();
    };
    EXPECT_FALSE(runner.RunModal(one.sheet));
    // The 50 typed into the position page is dropped by Cancel.
    EXPECT_EQ(one.sheet.GetPositionPage().x, 5);
    EXPECT_EQ(meter.maxAngle, 45) << "taken when its page was left, but the item reads nothing after Cancel";
}

TEST(PropertyPages, ListPagesSelectTheCurrentEntryOrTheFirst)
{
    NCCPStatsPage stats;
    stats.statisticId = 0x2002;  // an overall entry of the controller's list
    OnePageSheet one(stats);
    ScriptSheetRunner runner;
    runner.script = [&](NControlProperties& sheet) {
        const NChoiceList& list = sheet.GetActivePage().GetList(NCCPStatsPage::kStatistic);
        // A stored value that is not in the list selects the first entry, and OK then stores that
        // entry's data, 1.
        ASSERT_EQ(list.selected, 0);
        EXPECT_EQ(list.entries[0].text, "Disconnections");
        runner.Ok(sheet);
    };
    EXPECT_TRUE(runner.RunModal(one.sheet));
    EXPECT_EQ(stats.statisticId, 1);

    NAppSpecVarPage variables;
    variables.dynamicType = 54;
    variables.variable = 1221;
    OnePageSheet two(variables);
    runner.script = [&](NControlProperties& sheet) {
        // Type 54 has no variables, so the list is empty and OK keeps 1221 as it was.
        EXPECT_TRUE(sheet.GetActivePage().GetList(NAppSpecVarPage::kVariable).entries.empty());
        runner.Ok(sheet);
    };
    EXPECT_TRUE(runner.RunModal(two.sheet));
    EXPECT_EQ(variables.variable, 1221);

    NDownloadStatsPage progress;
    progress.index = 7;
    OnePageSheet three(progress);
    runner.script = [&](NControlProperties& sheet) {
        NChoiceList& list = sheet.GetActivePage().GetList(NDownloadStatsPage::kType);
        ASSERT_EQ(list.entries.size(), 9u);
        // The stored 7 selects the entry with this text; choosing entry 2 then stores 2.
        EXPECT_EQ(list.entries[static_cast<std::size_t>(list.selected)].text, "Percentage of pre-loaded data downloaded");
        list.selected = 2;
        runner.Ok(sheet);
    };
    EXPECT_TRUE(runner.RunModal(three.sheet));
    EXPECT_EQ(progress.index, 2);
}

TEST(PropertyPages, TheListHelpers)
{
    NChoiceList list;
    long value = 9;
    // With nothing selected, the value is left untouched.
    GetSelectedListData(list, value);
    EXPECT_EQ(value, 9) << "nothing selected";
    SelectListEntry(list, 3);
    EXPECT_EQ(list.selected, -1) << "an empty list selects nothing";
    AddListEntry(list, "a", 5);
    AddListEntry(list, "b", 3);
    AddListEntry(list, "c", 3);
    // Two entries carry 3; the first of them, index 1, is chosen.
    SelectListEntry(list, 3);
    EXPECT_EQ(list.selected, 1) << "the first entry of that number";
    GetSelectedListData(list, value);
    EXPECT_EQ(value, 3);
    SelectListEntry(list, 4);
    // No entry carries 4, so a non-empty list falls back to its first entry.
    EXPECT_EQ(list.selected, 0);
}

TEST(PropertyPages, VariablesByDynamicType)
{
    EXPECT_EQ(NAppSpecVarPage::Entries(51).size(), 5u);
    EXPECT_EQ(NAppSpecVarPage::Entries(52).at(0).data, 1905);
    EXPECT_EQ(NAppSpecVarPage::Entries(53).at(3).text, "Laser Pulse Width");
    EXPECT_EQ(NAppSpecVarPage::Entries(55).at(1).data, 3401);
    EXPECT_EQ(NAppSpecVarPage::Entries(56).at(0).text, "Cutting Current");
    EXPECT_EQ(NAppSpecVarPage::Entries(57).at(3).data, 4);
    // 54 lies inside 51 to 57 but has no entries, like the types outside that span.
    for (int type : {0, 50, 54, 58})
        EXPECT_TRUE(NAppSpecVarPage::Entries(type).empty()) << type;
}

TEST(PropertyPages, TestPagesShowTheirTextAndANumberWithoutDecimals)
{
    NNumericTestPage number;
    // Setting the value writes the text rounded to a whole number: 12.7 gives "13".
    number.SetValue(12.7);
    EXPECT_EQ(number.text, "13");
    EXPECT_EQ(number.GetValue(), 13.0) << "without the page ever opened";
    OnePageSheet one(number);
    ScriptSheetRunner runner;
    runner.script = [&](NControlProperties& sheet) {
        EXPECT_EQ(sheet.GetActivePage().GetFieldText(NNumericTestPage::kNumber), "13");
        runner.Ok(sheet);
    };
    EXPECT_TRUE(runner.RunModal(one.sheet));
    EXPECT_EQ(number.GetValue(), 13.0);
    number.text = "-4.5e1x";
    // The number part "-4.5e1" is read and the trailing "x" ignored.
    EXPECT_EQ(number.GetValue(), -45.0) << "read as atof reads";

    NTextTestPage text;
    text.text = "1234.5";
    OnePageSheet two(text);
    runner.script = [&](NControlProperties& sheet) {
        EXPECT_EQ(sheet.GetActivePage().GetFieldText(NTextTestPage::kText), "1234.5");
        runner.Ok(sheet);
    };
    EXPECT_TRUE(runner.RunModal(two.sheet));
}

TEST(PropertyPages, TextsTravelAsWindows1252AndLinesAsCrLf)
{
    NMultiLineTextPage caption;
    caption.text = "Feed\r\n\xE9tat";
    NStateTextPage state;
    state.onText = "On";
    NControlProperties sheet;
    sheet.AddPage(caption, true);
    sheet.AddPage(state);
    ScriptSheetRunner runner;
    runner.script = [&](NControlProperties& s) {
        // The stored CR LF shows as a lone LF, and 0xE9 as its two-byte UTF-8 form.
        EXPECT_EQ(s.GetActivePage().GetFieldText(NMultiLineTextPage::kText), "Feed\n\xC3\xA9tat");
        // Mixed line ends are typed; all come back as CR LF, and the euro sign as byte 0x80.
        ScriptSheetRunner::Type(s, NMultiLineTextPage::kText, "one\ntwo\r\nthree \xE2\x82\xAC");
        runner.Show(s, 1);
        EXPECT_EQ(s.GetActivePage().GetFieldText(NStateTextPage::kOn), "On");
        ScriptSheetRunner::Type(s, NStateTextPage::kOff, "Off \xC3\xA9");
        runner.Ok(s);
    };
    ASSERT_TRUE(runner.RunModal(sheet));
    EXPECT_EQ(caption.text, "one\r\ntwo\r\nthree \x80");
    // The on text was shown but not edited, so it comes back as it was.
    EXPECT_EQ(state.onText, "On");
    EXPECT_EQ(state.offText, "Off \xE9");
}

TEST(PropertyPages, RadioGroupsAndTheJogDirection)
{
    NJogPage jog;
    jog.positive = false;
    jog.orientation = 2;
    NProgressPage progress;
    NControlProperties sheet;
    sheet.AddPage(jog, true);
    sheet.AddPage(progress);
    ScriptSheetRunner runner;
    runner.script = [&](NControlProperties& s) {
        // Radio indices count within each group: positive false is button 1 of its group, and
        // orientation 2 is button 2 of its own.
        EXPECT_EQ(s.GetActivePage().GetRadio(NJogPage::kPositive), 1);
        EXPECT_EQ(s.GetActivePage().GetRadio(NJogPage::kUp), 2);
        s.GetActivePage().SetRadio(NJogPage::kPositive, 0);
        s.GetActivePage().SetRadio(NJogPage::kUp, 3);
        runner.Show(s, 1);
        EXPECT_EQ(s.GetActivePage().GetRadio(NProgressPage::kHorizontal), -1) << "none by default";
        s.GetActivePage().SetRadio(NProgressPage::kHorizontal, 1);
        runner.Ok(s);
    };
    ASSERT_TRUE(runner.RunModal(sheet));
    EXPECT_TRUE(jog.positive);
    EXPECT_EQ(jog.orientation, 3);
    // The progress page stores the chosen button's index as its orientation.
    EXPECT_EQ(progress.orientation, 1);
}

TEST(PropertyPages, TheFontPageShowsFaceAndPointsAndTakesTheDialogsChoice)
{
    NFontPage font;
    font.font.faceName = "Arial";
    font.font.height = -16;
    OnePageSheet one(font);
    ScriptSheetRunner runner;
    FontSettings chosen = font.font;
    chosen.faceName = "Courier New";
    chosen.height = -32;
    runner.script = [&](NControlProperties& sheet) {
        NPropertyPage& page = sheet.GetActivePage();
        EXPECT_EQ(page.GetFieldText(NFontPage::kFaceName), "Arial");
        // A height of −16 shows as 12 points and −32 as 24 below: three quarters of the height's
        // magnitude in both cases.
        EXPECT_EQ(page.GetFieldText(NFontPage::kPointSize), "12");
        // No font answer is set yet, so this dialog is cancelled.
        ScriptSheetRunner::Press(sheet, NFontPage::kFontButton);
        EXPECT_EQ(page.GetFieldText(NFontPage::kFaceName), "Arial") << "the dialog was cancelled";
        runner.fontAnswer = chosen;
        ScriptSheetRunner::Press(sheet, NFontPage::kFontButton);
        EXPECT_EQ(page.GetFieldText(NFontPage::kFaceName), "Courier New");
        EXPECT_EQ(page.GetFieldText(NFontPage::kPointSize), "24");
        runner.Ok(sheet);
    };
    EXPECT_TRUE(runner.RunModal(one.sheet));
    EXPECT_EQ(font.font, chosen);
}

TEST(PropertyPages, EditTypeAppliesTheOpenPageEndsAsOkAndAsksForEditTypeAfter)
{
    std::vector<int> posted;
    NNumericTypePage precision;
    // Each command the sheet posts is recorded here instead of being sent.
    NDynamicProperties sheet([&](int command) { posted.push_back(command); });
    sheet.AddStandardPages();
    sheet.AddPage(precision, true);
    // NDynamicProperties adds one sheet button of its own.
    ASSERT_EQ(sheet.GetSheetButtons().size(), 1u);
    EXPECT_EQ(sheet.GetSheetButtons()[0].id, 1073);
    EXPECT_EQ(sheet.GetSheetButtons()[0].label, "Edit Type...");
    ScriptSheetRunner runner;
    runner.script = [&](NControlProperties& s) {
        ScriptSheetRunner::Type(s, NNumericTypePage::kPrecision, "12");
        // A returned value means the press failed: precision 12 is out of range, so nothing is
        // posted and the sheet stays open.
        EXPECT_TRUE(s.PressSheetButton(NDynamicProperties::kEditTypeButton).has_value());
        EXPECT_TRUE(posted.empty()) << "a failing field keeps the sheet open";
        ScriptSheetRunner::Type(s, NNumericTypePage::kPrecision, "3");
        // With a valid precision the press succeeds, applies the open page and ends the sheet as
        // OK.
        EXPECT_FALSE(s.PressSheetButton(NDynamicProperties::kEditTypeButton).has_value());
    };
    EXPECT_TRUE(runner.RunModal(sheet));
    EXPECT_EQ(precision.precision, 3);
    // The Edit Type press posts exactly one command, 103.
    EXPECT_EQ(posted, std::vector<int>{103});
    EXPECT_EQ(sheet.GetCaption(), "Edit Properties");
}

}  // namespace
}  // namespace ZEL
