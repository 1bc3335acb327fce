/*
 * Table-driven checks of NMemento, a store of values under integer ids: each case fills a fresh
 * memento with typed Put calls and reads one id back with a typed Get, folding whether Get
 * reported the id and what the variable then held into one string. The cases fix that the first
 * Put for an id wins, even across types. They also fix that values convert between double, int,
 * string and bool on reading, and that an absent id returns false without writing the variable. A
 * separate test checks that numbers are written and parsed with a dot under a German locale.
 */
#include "MementoId.h"
#include "NMemento.h"

#include <gtest/gtest.h>

#include <clocale>
#include <functional>
#include <locale>

namespace ZEL {
namespace {

// One table row; name doubles as the gtest parameter name, so it must be unique and a valid
// identifier, puts fills the memento and take reads it back as text compared with expected.
struct MementoCase {
    const char* name;
    std::function<void(NMemento&)> puts;
    std::function<std::string(const NMemento&)> take;
    std::string expected;
};

std::string TakeInt(const NMemento& memento, int id)
{
    // Seeded with 99 so the result reads "missing:99" only when GetInt leaves the variable
    // untouched.
    int value = 99;
    bool found = memento.GetInt(id, value);
    return (found ? "found:" : "missing:") + std::to_string(value);
}

std::string TakeDouble(const NMemento& memento, int id)
{
    double value = 99;
    bool found = memento.GetDouble(id, value);
    return (found ? "found:" : "missing:") + std::to_string(value);
}

std::string TakeString(const NMemento& memento, int id)
{
    std::string value = "untouched";
    bool found = memento.GetString(id, value);
    return (found ? "found:" : "missing:") + value;
}

std::string TakeBool(const NMemento& memento, int id)
{
    // Seeded false, so a missing bool and a found false both end in "false"; only the prefix tells
    // them apart.
    bool value = false;
    bool found = memento.GetBool(id, value);
    return (found ? "found:" : "missing:") + std::string(value ? "true" : "false");
}

class NMementoTable : public ::testing::TestWithParam<MementoCase> {};

TEST_P(NMementoTable, TakesBackWhatWasPut)
{
    const MementoCase& c = GetParam();
    NMemento memento;
    c.puts(memento);
    EXPECT_EQ(c.take(memento), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NMementoTable,
    ::testing::Values(
        MementoCase{"FirstValueWins",
                    [](NMemento& m) {
                        // The second PutInt for the same id is dropped: the expected read is 3,
                        // not 5.
                        m.PutInt(kMementoStatusIndex, 3);
                        m.PutInt(kMementoStatusIndex, 5);
                    },
                    [](const NMemento& m) { return TakeInt(m, kMementoStatusIndex); }, "found:3"},
        MementoCase{"FirstValueWinsAcrossTypes",
                    [](NMemento& m) {
                        // The string is put first, so the later double is dropped and the read
                        // returns the text unchanged.
                        m.PutString(kMementoTestValue, "12.5");
                        m.PutDouble(kMementoTestValue, 7.0);
                    },
                    [](const NMemento& m) { return TakeString(m, kMementoTestValue); }, "found:12.5"},
        MementoCase{"DoubleReadAsString", [](NMemento& m) { m.PutDouble(kMementoTestValue, 0.5); },
                    [](const NMemento& m) { return TakeString(m, kMementoTestValue); }, "found:0.500000"},
        MementoCase{"StringReadAsDouble", [](NMemento& m) { m.PutString(kMementoTestValue, "1234.5"); },
                    [](const NMemento& m) { return TakeDouble(m, kMementoTestValue); }, "found:1234.500000"},
        MementoCase{"DoubleReadAsInt", [](NMemento& m) { m.PutDouble(kMementoMinimum, -3.75); },
                    [](const NMemento& m) { return TakeInt(m, kMementoMinimum); }, "found:-3"},
        MementoCase{"OverlongIntSaturates", [](NMemento& m) { m.PutString(kMementoTicks, "99999999999"); },
                    [](const NMemento& m) { return TakeInt(m, kMementoTicks); }, "found:2147483647"},
        MementoCase{"BoolAsText", [](NMemento& m) { m.PutBool(kMementoHorizontal, true); },
                    [](const NMemento& m) { return TakeString(m, kMementoHorizontal); }, "found:true"},
        MementoCase{"TrueAnywhere", [](NMemento& m) { m.PutString(kMementoHorizontal, "untrue"); },
                    [](const NMemento& m) { return TakeBool(m, kMementoHorizontal); }, "found:true"},
        MementoCase{"AbsentIntLeavesTheVariable", [](NMemento& m) { m.PutInt(kMementoStatusIndex, 3); },
                    [](const NMemento& m) { return TakeInt(m, kMementoPrecision); }, "missing:99"},
        MementoCase{"AbsentStringLeavesTheVariable", [](NMemento&) {},
                    [](const NMemento& m) { return TakeString(m, kMementoOnCaption); }, "missing:untouched"},
        MementoCase{"KeyTextAndFaceNameApart",
                    [](NMemento& m) {
                        // Two different ids are held side by side; neither string overwrites the
                        // other.
                        m.PutString(kMementoKeyText, "F1");
                        m.PutString(kMementoFontFaceName, "Arial");
                    },
                    [](const NMemento& m) {
                        return TakeString(m, kMementoKeyText) + " " + TakeString(m, kMementoFontFaceName);
                    },
                    "found:F1 found:Arial"}),
    [](const ::testing::TestParamInfo<MementoCase>& info) { return std::string(info.param.name); });

TEST(NMementoLocale, NumbersIgnoreTheUsersLocale)
{
    // Needs de_DE.UTF-8 installed; without it the test stops here instead of quietly running under
    // the C locale.
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "de_DE.UTF-8 missing: run scripts/deps";
    // Both the C locale and the C++ global locale are switched, since number formatting could go
    // through either, and de_DE writes a decimal comma.
    std::locale previous = std::locale::global(std::locale("de_DE.UTF-8"));
    NMemento memento;
    memento.PutDouble(kMementoMaximum, 50.0);
    memento.PutString(kMementoMinimum, "0.5");
    std::string text;
    double value = 0;
    // Find returns the stored text, so 50.0 must have been written as "50.000000" with a dot.
    memento.Find(kMementoMaximum, text);
    memento.GetDouble(kMementoMinimum, value);
    // Locales are put back before the checks so later tests run under the C locale; the C side is
    // set to "C", not to its earlier value.
    std::locale::global(previous);
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(text, "50.000000");
    EXPECT_DOUBLE_EQ(value, 0.5);
}

}  // namespace
}  // namespace ZEL
