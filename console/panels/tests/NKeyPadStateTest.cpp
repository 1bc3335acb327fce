// The keypad's text rules driven through its key table, and the table itself: which keys and buttons the pad
// takes and which it leaves to the focused control.

#include "NKeyPadState.h"

#include <gtest/gtest.h>

#include <string>

namespace ZEL {
namespace {

// One character a key: a digit is the main row's digit, '.' the typed point, 's' F9 (sign), 'b' Backspace,
// 'd' Delete (clear).
NKeyPadCommand CommandFor(char key)
{
    std::optional<NKeyPadCommand> command;
    if (key >= '0' && key <= '9')
        command = KeyPadCommandForKey(NKeyPadKey::kMainRowDigit, key - '0');
    else if (key == '.')
        command = KeyPadCommandForKey(NKeyPadKey::kTypedPoint);
    else if (key == 's')
        command = KeyPadCommandForKey(NKeyPadKey::kF9);
    else if (key == 'b')
        command = KeyPadCommandForKey(NKeyPadKey::kBackspace);
    else if (key == 'd')
        command = KeyPadCommandForKey(NKeyPadKey::kDelete);
    EXPECT_TRUE(command.has_value()) << key;
    return command.value_or(NKeyPadCommand{});
}

NKeyPadState Type(const std::string& keys, const std::string& start = "0")
{
    NKeyPadState pad;
    pad.Start(start);
    for (char key : keys)
        pad.Apply(CommandFor(key));
    return pad;
}

TEST(NKeyPadStateTest, KeysGiveTheText)
{
    struct Case {
        const char* keys;
        const char* text;
    };
    const Case cases[] = {
        {"", "0"},
        {"12.5", "12.5"},
        {"7", "7"}, // the first digit replaces the "0"
        {"00", "00"},
        {".5", "0.5"},
        {"..5", "0.5"},
        {"1.2.3", "1.23"},
        {"s", "0"}, // zero is not negated
        {".5s", "0.5"}, // nor a number below one
        {"12s", "-12"},
        {"12ss", "12"},
        {"12s3", "-123"},
        {"99999999999999", "9999999999999"}, // fourteen presses, thirteen nines
        {"99999999999999s", "-9999999999999"}, // the sign goes past the limit
        {"9999999999999.", "9999999999999"}, // a point past the limit is dropped...
        {"9999999999999.5", "9999999999999"},
        {"999999999999.5", "999999999999."}, // ...one within it is kept
        {"5sb", "0"}, // "-5": a bare sign would be left
        {"5.b", "0"}, // "5.": the flags clear it
        {"12.b", "12"},
        {"12.b.", "12"}, // has-point stays set, the point is ignored until Clear
        {"12.bb", "0"},
        {"12.b.d.5", "0.5"},
        {"123b", "12"},
        {".5b", "0."},
        {".5bb", "0"},
        {"5s.b", "0"}, // "-5.": three characters, negative, with a point
        {"5s.2b", "-5."},
        {"b", "0"},
        {"12sd", "0"},
        {"12sd3", "3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Type(c.keys).GetText(), c.text) << c.keys;
}

TEST(NKeyPadStateTest, FlagsFollowTheKeysAndClearResetsThem)
{
    NKeyPadState pad = Type("12.5s");
    EXPECT_FALSE(pad.IsPositive());
    EXPECT_TRUE(pad.HasPoint());
    EXPECT_FALSE(pad.IsFresh());
    pad.Clear();
    EXPECT_EQ(pad.GetText(), "0");
    EXPECT_TRUE(pad.IsPositive());
    EXPECT_FALSE(pad.HasPoint());
    EXPECT_TRUE(pad.IsFresh());
    EXPECT_FALSE(pad.m_hidePointKey);
    EXPECT_FALSE(pad.m_hideSignKey);
}

// The pad opens at the control's value: typing replaces it as a number of its own, a Backspace edits it.
TEST(NKeyPadStateTest, APadOpenedAtAValueShowsItUntilTypedOverOrEdited)
{
    struct Case {
        const char* start;
        const char* keys;
        const char* text;
    };
    const Case cases[] = {
        {"100.0", "", "100.0"},
        {"100.0", "5", "5"},
        {"100.0", "5.5", "5.5"},
        {"100.0", ".5", "0.5"},
        {"-12.5", "3s", "-3"},
        {"100.0", "b5", "100.5"},
        {"100.0", "bb.", "100"},       // the removed point is still counted until Clear
        {"100", "b.5", "10.5"},
        {"-12.5", "s", "12.5"},
        {"100.0", "d", "0"},
        {"", "", "0"},
        {"1,5", "", "0"},
        {"abc", "", "0"},
        {"1.2.3", "", "0"},
        {"-", "", "0"},
        {".5", "", "0"},
        {"12345678901234", "", "12345678901234"},
        {"123456789012345", "", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " then " + c.keys);
        EXPECT_EQ(Type(c.keys, c.start).GetText(), c.text);
    }
    const NKeyPadState opened = Type("", "-12.5");
    EXPECT_FALSE(opened.IsPositive());
    EXPECT_TRUE(opened.HasPoint());
    EXPECT_TRUE(opened.IsFresh());
}

TEST(NKeyPadStateTest, KeyTableTakesOnlyThePadsKeys)
{
    struct Case {
        NKeyPadKey key;
        int digit;
        bool shift;
        NKeyPadAction action;
        int buttonId;
        int acceleratorId;
    };
    const Case cases[] = {
        {NKeyPadKey::kMainRowDigit, 0, false, NKeyPadAction::kDigit, 1098, 32892},
        {NKeyPadKey::kMainRowDigit, 1, false, NKeyPadAction::kDigit, 1089, 32883},
        {NKeyPadKey::kMainRowDigit, 9, false, NKeyPadAction::kDigit, 1097, 32891},
        {NKeyPadKey::kF9, 0, false, NKeyPadAction::kSign, 1099, 32896},
        {NKeyPadKey::kTypedPoint, 0, false, NKeyPadAction::kPoint, 1100, 32893},
        {NKeyPadKey::kDelete, 0, false, NKeyPadAction::kClear, 1101, 32898},
        {NKeyPadKey::kBackspace, 0, false, NKeyPadAction::kDeleteLast, 0, 32899},
        {NKeyPadKey::kEscape, 0, false, NKeyPadAction::kCancel, 2, 32897},
        {NKeyPadKey::kEnter, 0, false, NKeyPadAction::kOk, 1, 32900},
        {NKeyPadKey::kTab, 0, false, NKeyPadAction::kNextControl, 0, 32901},
        {NKeyPadKey::kTab, 0, true, NKeyPadAction::kPreviousControl, 0, 32902},
    };
    for (const Case& c : cases) {
        const auto command = KeyPadCommandForKey(c.key, c.digit, c.shift);
        ASSERT_TRUE(command.has_value()) << c.acceleratorId;
        EXPECT_EQ(command->action, c.action) << c.acceleratorId;
        EXPECT_EQ(command->buttonId, c.buttonId) << c.acceleratorId;
        EXPECT_EQ(command->acceleratorId, c.acceleratorId);
        if (c.action == NKeyPadAction::kDigit) {
            EXPECT_EQ(command->digit, c.digit);
        }
        if (c.buttonId != 0) {
            const auto fromButton = KeyPadCommandForButton(c.buttonId);
            ASSERT_TRUE(fromButton.has_value()) << c.buttonId;
            EXPECT_EQ(fromButton->acceleratorId, c.acceleratorId) << c.buttonId;
        }
    }
    EXPECT_FALSE(KeyPadCommandForKey(NKeyPadKey::kOther).has_value());
    EXPECT_FALSE(KeyPadCommandForKey(NKeyPadKey::kMainRowDigit, 10).has_value());
    for (int id : {0, 3, 1088, 1102})
        EXPECT_FALSE(KeyPadCommandForButton(id).has_value()) << id;
}

} // namespace
} // namespace ZEL
