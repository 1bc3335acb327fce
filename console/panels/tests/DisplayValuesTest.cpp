// What the display kinds show of a real status cache fed by a scripted controller: numbers in the user's
// units at their precision, job times, whole and truth values, and the "no value" state of each kind, the
// same under a German locale.

#include "Cp437Text.h"
#include "DynamicTypeIds.h"
#include "NBitmapControl.h"
#include "NMessageControl.h"
#include "NMeterControl.h"
#include "NNumericControl.h"
#include "NProgressControl.h"
#include "NUnitTable.h"

#include "DisplayControlTestFixture.h"

#include <gtest/gtest.h>

#include <clocale>
#include <optional>
#include <string>

namespace ZEL::test {
namespace {

// Each test runs once per locale named by the parameter. The expected strings are the same for "C"
// and the German locale, so the displays must format numbers without the C library's locale
// decimal separator.
class DisplayValuesTest : public DisplayControlTestFixture, public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        // setlocale returns a string that a later setlocale call may overwrite, so it is copied
        // into a std::string before the locale is switched.
        m_savedLocale = std::setlocale(LC_ALL, nullptr);
        // A null return means the platform lacks the locale; the test is skipped rather than run
        // under the wrong locale.
        if (std::setlocale(LC_ALL, GetParam()) == nullptr)
            GTEST_SKIP() << GetParam() << " is not installed";
    }
    // Restores the saved locale so the next test, of either parameter, starts from the same state.
    void TearDown() override { std::setlocale(LC_ALL, m_savedLocale.c_str()); }

    // Scripts the controller's answer for one status item and index: a value sets the raw number,
    // and an empty optional marks the entry invalid.
    void Reply(int item, int index, std::optional<double> raw)
    {
        if (raw)
            controller.SetRaw(item, index, *raw);
        else
            controller.SetInvalid(item, index);
    }

private:
    std::string m_savedLocale;
};

// Each case builds a fresh numeric control and polls once. Raw values are scaled by the type:
// 12500 at precision 3 shows "12.500", 87500 shows "87.5". Job time is seconds as h:mm:ss, so 125
// gives "0:02:05", and 93661 gives "26:01:01" because hours do not wrap at 24.
TEST_P(DisplayValuesTest, TheNumericDisplayShowsEachValueTypeInTheCForm)
{
    struct Case {
        const char* what;
        int type;
        int item;
        int index;
        int precision;
        std::optional<double> raw;  // nothing: no valid value
        const char* shown;
    };
    // The unsigned count 4000000000 is larger than a 32-bit signed int, so this case checks that
    // it is not shown as a negative number.
    const Case cases[] = {
        {"metres shown in millimetres", kActualPositionType, 1, 0, 3, 12500, "12.500"},
        {"a negative position", kActualPositionType, 1, 1, 2, -1234, "-1.23"},
        {"the feed override in percent", kFeedOverrideType, 4, 0, 1, 87500, "87.5"},
        {"job time", kJobTimeType, 12, 0, 1, 125, "0:02:05"},
        {"job time beyond a day", kJobTimeType, 12, 0, 1, 26 * 3600 + 61, "26:01:01"},
        {"a truth value on", kDigitalInputType, 9, 2, 1, 1, "1"},
        {"a truth value off", kDigitalInputType, 9, 2, 1, 0, "0"},
        {"an unsigned count", kMasterStationType, 17, 0, 1, 4000000000.0, "4000000000"},
        {"a whole number", kIntegerType, 43, 1, 1, -42, "-42"},
        {"no valid value", kActualPositionType, 1, 0, 3, std::nullopt, ""},
        {"no valid truth value", kDigitalInputType, 9, 2, 1, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The control is created but not placed until its precision is set, so its first text
        // already uses that precision.
        auto control = MadeNew<NNumericControl>(c.type, NNumericControl::kKind, c.index);
        control->SetPrecision(c.precision);
        Place(*control);
        // The reply is scripted after Place, and PollAndDeliver is what moves it through the
        // status cache to the window.
        Reply(c.item, c.index, c.raw);
        PollAndDeliver();
        EXPECT_EQ(panel.lastNumberWindow->text, c.shown);
        placed.clear();  // the control goes at the end of the case: the next poll must not reach it
    }
}

// Sets group 5's preferred unit only for this test. Raw 25000 thousandths of a percent must come
// out as 25 percent.
TEST_P(DisplayValuesTest, AFeedShownInPercentGoesThroughItsAxissPercentTransform)
{
    const int old = GroupPreferredUnit(5);
    SetGroupPreferredUnit(5, 1280);
    auto control = Placed<NNumericControl>(kActualFeedType, NNumericControl::kKind, 0);
    controller.SetRaw(3, 0, 25000);  // thousandths of a percent of the axis's velocity
    PollAndDeliver();
    // The unit is put back before the assertion runs, so later tests see the group's old
    // preference.
    SetGroupPreferredUnit(5, old);
    EXPECT_EQ(panel.lastNumberWindow->text, "25.0");
}

// The finder knows no controller, so the control cannot attach. Its number window must be empty
// straight after placement, with no poll needed.
TEST_P(DisplayValuesTest, AControllerNotInTheDirectoryShowsNothingRightAway)
{
    OneControllerFinder empty;
    panel.finder = &empty;
    auto control = Placed<NNumericControl>(kActualPositionType, NNumericControl::kKind);
    EXPECT_EQ(panel.lastNumberWindow->text, "");
    EXPECT_FALSE(control->IsPrimaryAttached());
}

TEST_P(DisplayValuesTest, TheTestTextShowsAsANumberAtThePrecision)
{
    struct Case {
        const char* test;
        int precision;
        const char* shown;
    };
    // The test text is read as a leading number and shown at the precision. "7.25x" keeps 7.25 and
    // gives "7.250"; text with no number gives zero, as in "0.00" and "0".
    for (const Case& c : {Case{"1234.5", 1, "1234.5"}, Case{"abc", 2, "0.00"}, Case{"7.25x", 3, "7.250"},
                          Case{"", 0, "0"}}) {
        auto control = MadeNew<NNumericControl>(kActualPositionType, NNumericControl::kKind);
        control->SetPrecision(c.precision);
        control->SetTestText(c.test);
        Place(*control);
        // The test text lands in testText, separately from the live text that polls write.
        EXPECT_EQ(panel.lastNumberWindow->testText, c.shown) << c.test;
        placed.clear();
    }
}

// Four display kinds share one poll: a bar, a meter, a lamp and a text. After all their items turn
// invalid, the bar and meter fall to 0, the lamp is disabled rather than switched off, and the
// text empties.
TEST_P(DisplayValuesTest, BarsMetersLampsAndTextsShowTheirValueOrTheirNoValueState)
{
    auto bar = Placed<NProgressControl>(kActualPositionType, NProgressControl::kKind, 0);
    FakeBarWindow& barWindow = *panel.lastBarWindow;
    auto meter = Placed<NMeterControl>(kIntegerType, NMeterControl::kKind, 1);
    FakeNeedleWindow& meterWindow = *panel.lastNeedleWindow;
    auto lamp = Placed<NBitmapControl>(kDigitalInputType, NBitmapControl::kKind, 2);
    FakeLampWindow& lampWindow = *panel.lastLampWindow;
    auto text = Placed<NMessageControl>(kMachineCommentType, NMessageControl::kKind);
    FakeMessageTextWindow& textWindow = *panel.lastMessageTextWindow;

    controller.SetRaw(1, 0, 42500);  // 42.5 mm
    controller.SetRaw(43, 1, 61);
    controller.SetRaw(9, 2, 1);
    controller.SetText(13, 0, "Change to tool 4");
    PollAndDeliver();
    EXPECT_DOUBLE_EQ(barWindow.model.GetValue(), 42.5);
    EXPECT_DOUBLE_EQ(meterWindow.model.GetValue(), 61.0);
    EXPECT_TRUE(lampWindow.state);
    EXPECT_TRUE(lampWindow.IsEnabled());
    EXPECT_EQ(textWindow.text, "Change to tool 4");

    // Every item set above is invalidated in one pass, so one poll delivers the no-value state to
    // all four windows.
    for (auto [item, index] : {std::pair{1, 0}, std::pair{43, 1}, std::pair{9, 2}, std::pair{13, 0}})
        controller.SetInvalid(item, index);
    PollAndDeliver();
    EXPECT_DOUBLE_EQ(barWindow.model.GetValue(), 0.0);
    EXPECT_DOUBLE_EQ(meterWindow.model.GetValue(), 0.0);
    EXPECT_FALSE(lampWindow.IsEnabled()) << "a lamp without a value shows nothing";
    EXPECT_EQ(textWindow.text, "");
}

// Type 18's window is put in code page 437 and is given the controller's bytes unchanged.
// Cp437ToUtf8 is checked separately, including a byte below 0x80 passing through.
TEST_P(DisplayValuesTest, TheControllersDisplayIsShownInItsOwnCodePage)
{
    auto display = Placed<NMessageControl>(18, NMessageControl::kKind);
    EXPECT_TRUE(panel.lastMessageTextWindow->codePage437);
    controller.SetText(15, 0, "\xC9\xCD\xBB Z\x81rich 20\xF8");
    PollAndDeliver();
    EXPECT_EQ(panel.lastMessageTextWindow->text, "\xC9\xCD\xBB Z\x81rich 20\xF8") << "the bytes as sent";
    EXPECT_EQ(Cp437ToUtf8(panel.lastMessageTextWindow->text), "\u2554\u2550\u2557 Z\u00FCrich 20\u00B0");
    EXPECT_EQ(Cp437ToUtf8("\xB3\xC4\xDB\xE1\xFF\x7F"), "\u2502\u2500\u2588\u00DF\u00A0\x7F");

    auto comment = Placed<NMessageControl>(kMachineCommentType, NMessageControl::kKind);
    // Only type 18 switches code page 437 on; a comment window placed afterwards has it off.
    EXPECT_FALSE(panel.lastMessageTextWindow->codePage437) << "every other text is Windows-1252";
}

// The controller names the job by the Windows-1252 form it was told ('?' for a letter that code page lacks); a job
// this console sent is shown by the name the user wrote, any other as the controller gives it.
TEST_P(DisplayValuesTest, TheJobNameOfAJobSentIsShownAsTheUserWroteIt)
{
    // The controller reports the job name in its Windows-1252 form. shownJobNames maps that form
    // back to the UTF-8 name the user wrote, and SetShownText marks the window's text as UTF-8.
    auto name = Placed<NMessageControl>(kJobNameType, NMessageControl::kKind);
    FakeMessageTextWindow& window = *panel.lastMessageTextWindow;
    const std::string written = "P\xC5\x82yta \xC5\x82uk \xCE\xA9 caf\xC3\xA9.ngm";
    // The key is the form the controller will report, so only an exact byte match finds the
    // written name.
    controller.shownJobNames["P?yta ?uk ? caf\xE9.ngm"] = written;

    controller.SetText(20, 0, "P?yta ?uk ? caf\xE9.ngm");
    PollAndDeliver();
    EXPECT_EQ(window.text, written);
    EXPECT_TRUE(window.shownText);

    // A name with no entry in the map reaches the window through SetText, which clears shownText.
    controller.SetText(20, 0, "LOCAL \xE9.NGM");   // started on the machine itself
    PollAndDeliver();
    EXPECT_EQ(window.text, "LOCAL \xE9.NGM");
    EXPECT_FALSE(window.shownText);

    // Another text naming the same bytes is not a job name.
    auto comment = Placed<NMessageControl>(kMachineCommentType, NMessageControl::kKind);
    // The comment item carries bytes identical to a mapped job name. It must still be shown raw,
    // because the mapping applies only to the job name item.
    controller.SetText(13, 0, "P?yta ?uk ? caf\xE9.ngm");
    PollAndDeliver();
    EXPECT_EQ(panel.lastMessageTextWindow->text, "P?yta ?uk ? caf\xE9.ngm");
    EXPECT_FALSE(panel.lastMessageTextWindow->shownText);
}

// "C" and "de_DE.UTF-8" make two instantiations of every test; on a system without the German
// locale its runs are skipped.
INSTANTIATE_TEST_SUITE_P(Locales, DisplayValuesTest, ::testing::Values("C", "de_DE.UTF-8"));

}  // namespace
}  // namespace ZEL::test
