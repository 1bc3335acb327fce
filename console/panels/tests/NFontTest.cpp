/*
 * Checks the font settings record. InitSettings resets a record to fixed defaults. SaveSettings
 * and LoadSettings carry part of it through one section of a panel file, PutSettings and
 * GetSettings carry it through a memento, and SettingsDiffer compares two records field by field.
 * Loads and memento reads start from a record built by Initial, so any field the source lacks
 * keeps the value already there. The file cases use real files in a TempFolder, and the expected
 * text pins the key order and the CRLF line ends.
 */
#include "MementoId.h"
#include "NFont.h"
#include "NIniFile.h"
#include "NMemento.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace ZEL {
namespace {

using test::ReadBytes;
using test::TempFolder;
using test::WriteBytes;

FontSettings Initial()
{
    // The record is seeded with a garbage face name and height, so the result shows that
    // InitSettings overwrites both.
    FontSettings font;
    font.faceName = "garbage";
    font.height = 99;
    NFont::InitSettings(font);
    return font;
}

TEST(NFont, InitialSettingsAreArialAtTheDefaultHeight)
{
    // Fields not set here keep FontSettings' own defaults, so Initial must leave them at those
    // values.
    FontSettings expected;
    expected.weight = 400;
    expected.outPrecision = 4;
    expected.clipPrecision = 32;
    expected.pitchAndFamily = 18;
    expected.faceName = "Arial";
    EXPECT_EQ(Initial(), expected);
}

TEST(NFont, SettingsTravelThroughAPanelSectionWithTheCurrentValuesAsDefaults)
{
    TempFolder folder;
    FontSettings font = Initial();
    font.height = -24;
    font.weight = 700;
    font.charSet = 238;
    font.pitchAndFamily = 34;
    font.faceName = "Courier New";
    font.italic = 1;  // not a key of the file: stays with the item
    {
        NIniFile store(folder / "f.pdk", NIniFile::kWriteMode);
        store.SetSection("Control 1");
        NFont::SaveSettings(font, store);
    }
    // Only five keys are written, in this order. Italic and the other fields are not written.
    EXPECT_EQ(ReadBytes(folder / "f.pdk"),
              "\r\n[Control 1]\r\nName = Courier New\r\nFamily = 34\r\nCharSet = 238\r\nWeight = 700\r\n"
              "Height = -24\r\n");

    NIniFile store(folder / "f.pdk", NIniFile::kReadMode);
    store.SetSection("Control 1");
    FontSettings loaded = Initial();
    loaded.italic = 1;
    NFont::LoadSettings(loaded, store);
    EXPECT_EQ(loaded, font);

    // This file has no Height or Name key, and its CharSet does not fit one byte.
    WriteBytes(folder / "g.pdk", "[Control 1]\r\nWeight = 300\r\nCharSet = 511\r\n");
    NIniFile partial(folder / "g.pdk", NIniFile::kReadMode);
    partial.SetSection("Control 1");
    FontSettings some = Initial();
    some.height = 20;
    NFont::LoadSettings(some, partial);
    EXPECT_EQ(some.height, 20) << "a missing key keeps the current value";
    EXPECT_EQ(some.weight, 300);
    // 511 is 0x1FF. Clamping to 255 and keeping the low byte both give 255, so this case does not
    // tell the two apart.
    EXPECT_EQ(some.charSet, 255) << "one byte, as the record holds it";
    EXPECT_EQ(some.faceName, "Arial");
}

TEST(NFont, AFaceNameLongerThanTheRecordHoldsIsCut)
{
    TempFolder folder;
    WriteBytes(folder / "f.pdk", "[S]\r\nName = " + std::string(40, 'N') + "\r\n");
    NIniFile store(folder / "f.pdk", NIniFile::kReadMode);
    store.SetSection("S");
    FontSettings font = Initial();
    NFont::LoadSettings(font, store);
    // 40 characters are given and the first 31 are kept.
    EXPECT_EQ(font.faceName, std::string(31, 'N'));
}

TEST(NFont, TheMementoCarriesOnlyWhatIsSet)
{
    FontSettings font = Initial();
    font.height = 30;
    font.weight = 700;
    font.faceName = "Courier New";
    NMemento memento;
    NFont::PutSettings(font, memento);

    FontSettings taken = Initial();
    taken.charSet = 161;
    taken.pitchAndFamily = 49;
    // The target starts with a non-zero character set and pitch-and-family, to show which of them
    // the memento replaces.
    NFont::GetSettings(taken, memento);
    EXPECT_EQ(taken.height, 30);
    EXPECT_EQ(taken.weight, 700);
    // The saved record's character set is Initial's zero, so the memento does not carry it and 161
    // stays.
    EXPECT_EQ(taken.charSet, 161) << "a zero character set is not taken";
    // The saved record's non-zero 18 is carried and replaces 49.
    EXPECT_EQ(taken.pitchAndFamily, 18);
    EXPECT_EQ(taken.faceName, "Courier New");

    NMemento emptyName;
    // A memento holding only an empty face name leaves the whole record unchanged.
    emptyName.PutString(kMementoFontFaceName, "");
    FontSettings kept = Initial();
    NFont::GetSettings(kept, emptyName);
    EXPECT_EQ(kept, Initial());
}

TEST(NFont, EveryFieldCountsInTheComparison)
{
    const FontSettings base = Initial();
    EXPECT_FALSE(NFont::SettingsDiffer(base, base));
    // Each change alters exactly one field, so a field that SettingsDiffer skipped would show up
    // as the index in the failure message.
    std::vector<std::function<void(FontSettings&)>> changes = {
        [](FontSettings& f) { f.height = 1; },         [](FontSettings& f) { f.width = 1; },
        [](FontSettings& f) { f.escapement = 1; },     [](FontSettings& f) { f.orientation = 1; },
        [](FontSettings& f) { f.weight = 1; },         [](FontSettings& f) { f.italic = 1; },
        [](FontSettings& f) { f.underline = 1; },      [](FontSettings& f) { f.strikeOut = 1; },
        [](FontSettings& f) { f.charSet = 1; },        [](FontSettings& f) { f.outPrecision = 1; },
        [](FontSettings& f) { f.clipPrecision = 1; },  [](FontSettings& f) { f.quality = 1; },
        [](FontSettings& f) { f.pitchAndFamily = 1; }, [](FontSettings& f) { f.faceName = "arial"; },
    };
    // "arial" differs from "Arial" only in case, so face names must be compared case-sensitively.
    for (std::size_t i = 0; i < changes.size(); ++i) {
        FontSettings changed = base;
        changes[i](changed);
        EXPECT_TRUE(NFont::SettingsDiffer(base, changed)) << "field " << i;
    }
}

}  // namespace
}  // namespace ZEL
