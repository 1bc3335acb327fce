// Values between the controller and the operator for the number kinds: shown in the preferred unit through
// the percent transform, entered values back to raw counts rounded half away from zero, and entries whose
// field would not fit 32 bits refused with a message, in the C form under any locale.

#include "ControlUnitConversion.h"
#include "NUnitTable.h"
#include "PStatusCache.h"

#include "FifoPoster.h"
#include "PCCPManualClock.h"
#include "PostTargets.h"
#include "ScriptedPrompt.h"
#include "ScriptedStatusController.h"

#include <gtest/gtest.h>

#include <clocale>
#include <optional>
#include <string>

namespace ZEL::test {
namespace {

// These are item numbers the scripted small machine answers for; the group and the unit are passed
// to the preferred-unit setters as they stand.
constexpr int kActualPositionItem = 1;
constexpr int kActualFeedItem = 3;
constexpr int kFeedOverrideItem = 4;
constexpr int kLinearVelocityGroup = 5;
constexpr int kPercentUnit = 1280;

// Each test runs once per locale name. A locale that setlocale cannot set skips the test rather
// than failing it.
class ControlUnitConversionTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        // The next setlocale call may overwrite the string setlocale returns, so it is copied into
        // a std::string before the locale changes.
        m_savedLocale = std::setlocale(LC_ALL, nullptr);
        if (std::setlocale(LC_ALL, GetParam()) == nullptr)
            GTEST_SKIP() << GetParam() << " is not installed";
        controller.ConfigureSmallMachine();
    }
    void TearDown() override { std::setlocale(LC_ALL, m_savedLocale.c_str()); }

    platform::PostTargets targets;
    platform::FifoPoster poster{targets};
    PCCPManualClock clock;
    ScriptedStatusController controller{poster, clock};
    platform::ScriptedPrompt prompt;

private:
    std::string m_savedLocale;
};

// Sets a group's preferred unit for one test and puts the old one back.
class ScopedPreferredUnit {
public:
    // The old unit is read before the new one is set, so the destructor restores the group's
    // earlier unit and the global setting does not leak into later tests.
    ScopedPreferredUnit(int group, int unit) : m_group(group), m_old(GroupPreferredUnit(group))
    {
        SetGroupPreferredUnit(group, unit);
    }
    ~ScopedPreferredUnit() { SetGroupPreferredUnit(m_group, m_old); }

private:
    int m_group;
    int m_old;
};

TEST_P(ControlUnitConversionTest, ShownValuesGoToThePreferredUnitUnrounded)
{
    const PControllerConfig& config = controller.GetConfig();
    // Positions arrive in metres: 0.0125 m × 1000 = 12.5 mm.
    EXPECT_DOUBLE_EQ(ControlUnitConversion::ToPreferred(config, kActualPositionItem, 0, 0.0125), 12.5)
        << "metres to mm";
    // 0.0000004 m is 0.0004 mm, below one 1 µm count, and is still shown without rounding.
    EXPECT_DOUBLE_EQ(ControlUnitConversion::ToPreferred(config, kActualPositionItem, 1, 0.0000004), 0.0004);
    EXPECT_DOUBLE_EQ(ControlUnitConversion::ToPreferred(config, kFeedOverrideItem, 0, 87.25), 87.25);
    {
        // The group's preferred unit returns to the old one when this block ends.
        ScopedPreferredUnit percent(kLinearVelocityGroup, kPercentUnit);
        EXPECT_DOUBLE_EQ(ControlUnitConversion::ToPreferred(config, kActualFeedItem, 0, 0.025), 25.0)
            << "a quarter of the axis's 0.1 m/s through its percent transform";
    }
}

TEST_P(ControlUnitConversionTest, EnteredValuesBecomeRawCountsRoundedHalfAwayFromZero)
{
    struct Case {
        int item;
        const char* text;
        std::optional<std::int32_t> raw;
    };
    // Position entries are in mm and become 1 µm counts. 12.5 mm is 12500. -0.0005 mm is -0.5
    // counts, rounded away from zero to -1. 0.0004 mm is 0.4, rounded to 0. 2147483.647 mm is
    // exactly INT32_MAX counts, and 2147483.648 is one past it, so it is refused. Text that is no
    // number reads as 0 and is sent without a message.
    const Case cases[] = {
        {kActualPositionItem, "12.5", 12500},
        {kActualPositionItem, "-0.0005", -1},
        {kActualPositionItem, "0.0005", 1},
        {kActualPositionItem, "0.0004", 0},
        {kActualPositionItem, "2147483.647", 2147483647},
        {kActualPositionItem, "-2147483.648", -2147483647 - 1},
        {kActualPositionItem, "2147483.648", std::nullopt},
        {kActualPositionItem, "9999999", std::nullopt},
        {kActualPositionItem, "-9999999999999", std::nullopt},
        {kActualPositionItem, "abc", 0},
        {kFeedOverrideItem, "87.5", 87500},
        // A German keyboard's decimal comma is the decimal mark where the text has no point.
        {kActualPositionItem, "12,5", 12500},
        {kActualPositionItem, "-0,0005", -1},
        {kActualPositionItem, ",5", 500},
        {kFeedOverrideItem, "87,5", 87500},
        {kActualPositionItem, "2147483,648", std::nullopt},
    };
    for (const Case& c : cases) {
        // A fresh prompt for each case means the messages counted belong to that entry alone.
        platform::ScriptedPrompt casePrompt;
        EXPECT_EQ(ControlUnitConversion::EnteredToController(&controller, c.item, 0, c.text, casePrompt), c.raw)
            << c.text;
        const auto shown = casePrompt.Shown();
        if (c.raw) {
            EXPECT_TRUE(shown.empty()) << c.text;
        } else {
            ASSERT_EQ(shown.size(), 1u) << c.text;
            // The message repeats the entry as typed, comma included, and carries the stop icon.
            EXPECT_EQ(shown[0].text, std::string("The value ") + c.text + " is out of range.");
            EXPECT_EQ(shown[0].style & platform::MB_ICONMASK, platform::MB_ICONSTOP);
        }
    }
}

TEST_P(ControlUnitConversionTest, AFeedEnteredInPercentGoesBackThroughThePercentTransform)
{
    // The expected count comes from the same transform's ApplyRounded, so the check holds whatever
    // scale the percent transform uses.
    ScopedPreferredUnit percent(kLinearVelocityGroup, kPercentUnit);
    // 25 % of 0.1 m/s is 0.025 m/s, sent as thousandths of a percent of the axis's velocity.
    EXPECT_EQ(ControlUnitConversion::EnteredToController(&controller, kActualFeedItem, 0, "25", prompt),
              controller.GetStatusCache().GetItemTransform(kActualFeedItem, 0).ApplyRounded(0.025));
}

// Whole numbers skip leading blanks, take a sign and stop at the first non-digit; text with no
// digits reads as 0. Leading zeros do not count against the 32-bit limit, only the value does.
TEST_P(ControlUnitConversionTest, WholeNumbersAreReadAsAtoiAndRefusedBeyond32Bits)
{
    struct Case {
        const char* text;
        std::optional<std::int32_t> value;
    };
    const Case cases[] = {
        {"12", 12},
        {" \t-7x", -7},
        {"12.9", 12},
        {"+5", 5},
        {"abc", 0},
        {"", 0},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"9999999999999", std::nullopt},
        {"0000000000000000000012", 12},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ControlUnitConversion::ReadEnteredWholeNumber(c.text), c.value) << c.text;
    // The prompting variant shows the refusal once and returns no value.
    EXPECT_FALSE(ControlUnitConversion::EnteredWholeNumber("9999999999999", prompt));
    ASSERT_EQ(prompt.Shown().size(), 1u);
    EXPECT_EQ(prompt.Shown()[0].text, "The value 9999999999999 is out of range.");
}

TEST_P(ControlUnitConversionTest, WithoutAControllerNothingIsSentOrShown)
{
    // Without a controller, the entry is neither converted nor refused, so no message appears.
    EXPECT_FALSE(ControlUnitConversion::EnteredToController(nullptr, kActualPositionItem, 0, "1", prompt));
    EXPECT_TRUE(prompt.Shown().empty());
}

// The German locale uses a decimal comma, so passing under both locales shows that the reading and
// the messages do not follow the locale.
INSTANTIATE_TEST_SUITE_P(Locales, ControlUnitConversionTest, ::testing::Values("C", "de_DE.UTF-8"));

}  // namespace
}  // namespace ZEL::test
