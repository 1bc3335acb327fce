// The numeric display as an entry field on a dialog panel: a position or feed typed on the keypad, an
// output toggled, other items left alone, and the fields the panel's OK sends for each, in the controller's
// counts. An entry whose field would not fit 32 bits is refused.

#include "NCCPMessage.h"
#include "DynamicTypeIds.h"
#include "NNumericControl.h"
#include "NUnitTable.h"

#include "DisplayControlTestFixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace ZEL::test {
namespace {

// Lists the integer fields the control appends to a command message: the message is filled,
// rewound to its start and read an int at a time until nothing remains, so an empty vector means
// the control adds no arguments.
std::vector<int> Fields(const NDynamicControl& control)
{
    NCCPMessage message(0x21);
    control.AppendCommandArgs(message);
    message.SetPosition(0);
    std::vector<int> fields;
    while (message.Remaining() > 0)
        fields.push_back(message.GetInt());
    return fields;
}

class NumericEntryTest : public DisplayControlTestFixture, public ::testing::Test {
protected:
    // Makes the panel a dialog panel and counts active items over the placed controls, which is
    // why each case clears placed before the next.
    NumericEntryTest()
    {
        panel.dialogPanel = true;
        panel.activeItems = [this] {
            int active = 0;
            for (const NDynamicControl* control : placed)
                active += control->IsActive() ? 1 : 0;
            return active;
        };
    }
};

TEST_F(NumericEntryTest, AnEntryOnTheKeyPadIsSentInCountsWithItsItemsCode)
{
    // The preferred unit of group 5 is shared state, so it is saved here and restored after the
    // cases.
    const int oldFeedUnit = GroupPreferredUnit(5);
    SetGroupPreferredUnit(5, 1280);
    struct Case {
        const char* what;
        int type;
        int index;
        bool feedEntryOnPanel;
        const char* typed;
        std::vector<int> fields;
    };
    // The first field is the item's code: 11 for a position entered beside a feed entry, 12 for
    // one alone, 13 for a feed. Positions go in counts of 1 µm, so 12.5 becomes 12500, and -0.0005
    // is -0.5 counts, rounded away from zero to -1; a feed of 25 becomes 25000.
    const Case cases[] = {
        {"a position beside a feed entry", kActualPositionType, 0, true, "12.5", {11, 0, 12500}},
        {"a position alone", kActualPositionType, 0, false, "12.5", {12, 0, 12500}},
        {"a commanded position, rounded away from zero", kCommandedPositionType, 1, false, "-0.0005", {12, 1, -1}},
        {"a feed in percent of the axis's velocity", kActualFeedType, 1, true, "25", {13, 1, 25000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Whether a feed entry shares the panel switches the position code from 12 to 11.
        panel.itemType3Control = c.feedEntryOnPanel;
        panel.keyPadAnswer = c.typed;
        auto control = Placed<NNumericControl>(c.type, NNumericControl::kKind, c.index);
        EXPECT_TRUE(control->OnPress());
        EXPECT_TRUE(control->IsActive());
        EXPECT_TRUE(panel.dialogInput);
        EXPECT_TRUE(panel.lastNumberWindow->highlighted) << "the entered look";
        EXPECT_EQ(panel.lastNumberWindow->text, c.typed);
        EXPECT_EQ(Fields(*control), c.fields);
        // Reset and clearing placed keep one case's active entry from counting in the next.
        control->Reset();
        placed.clear();
    }
    SetGroupPreferredUnit(5, oldFeedUnit);
}

TEST_F(NumericEntryTest, TheKeyPadOpensAtThePositionShownWithTheAxissTravel)
{
    auto control = Placed<NNumericControl>(kActualPositionType, NNumericControl::kKind);
    // 1500 counts show as 1.5; the keypad opens at the shown value with the axis travel as its
    // range.
    controller.SetRaw(1, 0, 1500);
    PollAndDeliver();
    ASSERT_EQ(panel.lastNumberWindow->text, "1.5");
    panel.keyPadAnswer = "4.25";
    ASSERT_TRUE(control->OnPress());
    // With no answer the second keypad is cancelled, but it still opened at the earlier entry,
    // 4.25.
    panel.keyPadAnswer.reset();
    control->OnPress();
    // The second entry starts from the first.
    const std::vector<std::pair<std::string, std::string>> opened = {{"1.5", "0.0 to 500.0"},
                                                                     {"4.25", "0.0 to 500.0"}};
    EXPECT_EQ(panel.keyPadOpenedAt, opened);
}

TEST_F(NumericEntryTest, WhileEnteredLiveValuesWaitAndResetShowsThemAgain)
{
    auto control = Placed<NNumericControl>(kActualPositionType, NNumericControl::kKind);
    panel.keyPadAnswer = "3";
    ASSERT_TRUE(control->OnPress());
    // A new reading arrives while the entry is active; the display keeps "3" until Reset shows the
    // live 7000 counts as 7.0.
    controller.SetRaw(1, 0, 7000);
    PollAndDeliver();
    EXPECT_EQ(panel.lastNumberWindow->text, "3");
    control->Reset();
    EXPECT_FALSE(control->IsActive());
    EXPECT_FALSE(panel.lastNumberWindow->highlighted);
    EXPECT_EQ(panel.lastNumberWindow->text, "7.0");
}

TEST_F(NumericEntryTest, TheKeyPadsCancelLeavesTheDisplayAsItWas)
{
    auto control = Placed<NNumericControl>(kActualPositionType, NNumericControl::kKind);
    controller.SetRaw(1, 0, 1500);
    PollAndDeliver();
    // A cancelled keypad leaves the control inactive and the panel's OK and Cancel disabled.
    panel.keyPadAnswer.reset();
    EXPECT_FALSE(control->OnPress());
    EXPECT_EQ(panel.keyPadRuns, 1);
    EXPECT_FALSE(control->IsActive());
    EXPECT_FALSE(panel.dialogInput);
    EXPECT_EQ(panel.lastNumberWindow->text, "1.5");

    panel.keyPadAnswer = "4.25";
    ASSERT_TRUE(control->OnPress());
    panel.keyPadAnswer.reset();
    // Cancelling a second entry keeps the first: the control stays active and still sends 4250.
    control->OnPress();
    EXPECT_TRUE(control->IsActive()) << "an earlier entry is kept";
    EXPECT_EQ(panel.lastNumberWindow->text, "4.25");
    EXPECT_EQ(Fields(*control), (std::vector<int>{12, 0, 4250}));
}

TEST_F(NumericEntryTest, AnEntryBeyond32BitsIsRefusedWithAMessage)
{
    auto control = Placed<NNumericControl>(kActualPositionType, NNumericControl::kKind);
    controller.SetRaw(1, 0, 1500);
    PollAndDeliver();
    panel.keyPadAnswer = "9999999";  // 9999999 mm at 1 µm per count
    // 9999999 mm is 9,999,999,000 counts, beyond 2147483647, so the press fails with a stop-icon
    // message and the display keeps 1.5.
    EXPECT_FALSE(control->OnPress());
    ASSERT_EQ(panel.prompt.Shown().size(), 1u);
    EXPECT_EQ(panel.prompt.Shown()[0].text, "The value 9999999 is out of range.");
    EXPECT_EQ(panel.prompt.Shown()[0].style & platform::MB_ICONMASK, platform::MB_ICONSTOP);
    EXPECT_FALSE(control->IsActive()) << "nothing waits to be sent";
    EXPECT_FALSE(panel.dialogInput);
    EXPECT_EQ(panel.lastNumberWindow->text, "1.5");
}

TEST_F(NumericEntryTest, AnOutputTogglesAndOtherItemsIgnorePresses)
{
    auto output = Placed<NNumericControl>(kDigitalOutputType, NNumericControl::kKind, 4);
    FakeNumberWindow& outputWindow = *panel.lastNumberWindow;
    auto input = Placed<NNumericControl>(kDigitalInputType, NNumericControl::kKind, 2);
    FakeNumberWindow& inputWindow = *panel.lastNumberWindow;
    // Raw item 8 index 4 is the output and 9 index 2 the input, both at 1 before any press.
    controller.SetRaw(8, 4, 1);
    controller.SetRaw(9, 2, 1);
    PollAndDeliver();
    ASSERT_EQ(outputWindow.text, "1");

    // Each press inverts the output's shown state and the value it sends; its first field, 8, is
    // the raw item type given to SetRaw.
    EXPECT_TRUE(output->OnPress());
    EXPECT_TRUE(output->IsActive());
    EXPECT_TRUE(panel.dialogInput) << "the panel's OK and Cancel are enabled";
    EXPECT_EQ(outputWindow.text, "0");
    EXPECT_EQ(Fields(*output), (std::vector<int>{8, 4, 0}));
    output->OnPress();
    EXPECT_EQ(outputWindow.text, "1");
    EXPECT_EQ(Fields(*output), (std::vector<int>{8, 4, 1}));

    // An input takes no entry: no keypad, no activity, no fields.
    EXPECT_FALSE(input->OnPress());
    EXPECT_FALSE(input->IsActive());
    EXPECT_EQ(inputWindow.text, "1");
    EXPECT_TRUE(Fields(*input).empty()) << "an input has no command";
    EXPECT_EQ(panel.keyPadRuns, 0);
}

TEST_F(NumericEntryTest, OutsideADialogPanelAPressDoesNothing)
{
    // Presses act only on a dialog panel; elsewhere not even the keypad opens.
    panel.dialogPanel = false;
    auto control = Placed<NNumericControl>(kActualPositionType, NNumericControl::kKind);
    panel.keyPadAnswer = "1";
    EXPECT_FALSE(control->OnPress());
    EXPECT_EQ(panel.keyPadRuns, 0);
    EXPECT_FALSE(control->IsActive());
}

}  // namespace
}  // namespace ZEL::test
