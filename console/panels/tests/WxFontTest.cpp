// Panel fonts on the screen: heights in pixels (cell and character), the number window's font following its
// height, the point conversions, the Windows faces resolved to local ones, the style fields; and the 3-D pens.

#include "NFont.h"
#include "NumberFontRule.h"
#include "ThreeDPens.h"
#include "WxFont.h"

#include "WxTestFixture.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/settings.h>

#include <climits>
#include <cmath>
#include <memory>

namespace ZEL {
namespace {

// Starts from NFont::InitSettings so every case shares the default weight and style fields and
// differs only in face and height.
FontSettings Settings(const char* face, int height)
{
    FontSettings settings;
    NFont::InitSettings(settings);
    settings.faceName = face;
    settings.height = height;
    return settings;
}

class WxFontTest : public platform::WxTestFixture {
protected:
    void SetUp() override
    {
        platform::WxTestFixture::SetUp();
        // An 8×8 bitmap selected into a memory DC gives the tests a device to measure fonts on.
        bitmap = std::make_unique<wxBitmap>(8, 8);
        memoryDc = std::make_unique<wxMemoryDC>(*bitmap);
    }

    void TearDown() override
    {
        // The DC is released before the bitmap it was made over, and both before the fixture's own
        // teardown.
        memoryDc.reset();
        bitmap.reset();
        platform::WxTestFixture::TearDown();
    }

    wxFontMetrics MetricsOf(const FontSettings& settings)
    {
        // Leaves the measured font selected on the DC.
        memoryDc->SetFont(WxFont::Create(settings));
        return WxFont::Metrics(*memoryDc);
    }

    std::unique_ptr<wxBitmap> bitmap;
    std::unique_ptr<wxMemoryDC> memoryDc;
    wxMemoryDC& Dc() { return *memoryDc; }
};

TEST_F(WxFontTest, APositiveHeightIsTheCellHeight)
{
    // Even Windows faces that WxFont resolves to local ones must come within a pixel of the asked
    // cell height.
    for (const char* face : {"Arial", "MS Sans Serif", "Terminal", "Times New Roman"}) {
        for (int height : {9, 13, 16, 25, 30, 47, 100}) {
            EXPECT_NEAR(MetricsOf(Settings(face, height)).height, height, 1) << face << " " << height;
        }
    }
}

TEST_F(WxFontTest, ANegativeHeightIsTheCharacterHeightWithoutTheInternalLeading)
{
    // For -h, the cell minus its internal leading is exactly h, with no tolerance, while the cell
    // itself is taller.
    for (int height : {10, 16, 30, 64}) {
        const wxFontMetrics metrics = MetricsOf(Settings("Arial", -height));
        EXPECT_EQ(metrics.height - metrics.internalLeading, height);
        EXPECT_GT(metrics.internalLeading, 0) << "the cell holds room above the characters";
        EXPECT_GT(metrics.height, height);
    }
}

TEST_F(WxFontTest, ANumberWindowsFontFollowsItsClientHeight)
{
    // A cell-height font (25) resized to a client height of 30 is made again at 30: its cell fills the window.
    FontSettings settings = Settings("Arial", 25);
    const wxFontMetrics before = MetricsOf(settings);
    settings.height = NumberFontRule::HeightForClient(settings.height, before.internalLeading, 30);
    EXPECT_NEAR(MetricsOf(settings).height, 30, 1);

    // A character-height font keeps its leading out of the window's height: the cell stays within it.
    FontSettings character = Settings("Arial", -20);
    const wxFontMetrics old = MetricsOf(character);
    character.height = NumberFontRule::HeightForClient(character.height, old.internalLeading, 30);
    EXPECT_NEAR(MetricsOf(character).height, 30, 1);
}

TEST_F(WxFontTest, HeightsConvertToPointsAtTheDevicesResolution)
{
    // The expected points assume 96 pixels per inch, so the test stops at once on another
    // resolution. For example, -30 gives 30 × 72 / 96 = 22.5, rounded to 23. The cell height 40 is
    // allowed a point either way because it includes the leading.
    ASSERT_EQ(Dc().GetPPI().y, 96) << "the test display's resolution";
    struct Case {
        int height;
        int points;
    };
    // Character heights: height × 72 / 96, rounded. Cell heights measure the whole cell.
    for (const Case& c : {Case{-16, 12}, Case{-13, 10}, Case{-30, 23}, Case{-40, 30}, Case{40, 30}})
        EXPECT_NEAR(WxFont::HeightToPoints(Settings("Arial", c.height), Dc()), c.points, c.height < 0 ? 0 : 1)
            << c.height;

    const int ten = WxFont::PointsToHeight(Settings("Arial", -5), Dc(), 10);
    EXPECT_GT(ten, 13) << "a cell is taller than the em of 13.3 pixels";
    EXPECT_LT(ten, 20);
    // Starting heights of -5 and 0 give the same result for 10 points, and 20 points gives a
    // taller height.
    EXPECT_GT(WxFont::PointsToHeight(Settings("Arial", 0), Dc(), 20), ten);
    EXPECT_EQ(WxFont::PointsToHeight(Settings("Arial", 0), Dc(), 10), ten) << "the settings' own height plays no part";
}

TEST_F(WxFontTest, TheConversionsLeaveTheDevicesFontAlone)
{
    // A 7-point font is set beforehand and compared afterwards, so any font the conversions select
    // must be put back.
    const wxFont mine(wxFontInfo(7).FaceName("DejaVu Sans"));
    Dc().SetFont(mine);
    WxFont::HeightToPoints(Settings("Arial", 40), Dc());
    WxFont::PointsToHeight(Settings("Arial", 0), Dc(), 30);
    EXPECT_EQ(Dc().GetFont(), mine);
}

TEST_F(WxFontTest, WindowsFacesResolveToLocalOnes)
{
    // The lookup ignores case, as ARIAL shows, and a face with no local match passes through
    // unchanged.
    EXPECT_EQ(WxFont::ResolveFace("Arial"), "Liberation Sans") << "the metric-compatible face";
    EXPECT_EQ(WxFont::ResolveFace("ARIAL"), "Liberation Sans");
    EXPECT_EQ(WxFont::ResolveFace("MS Sans Serif"), wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).GetFaceName());
    EXPECT_EQ(WxFont::ResolveFace("Courier New"), "Courier New") << "left to the font system";
    EXPECT_EQ(WxFont::ResolveFace("Caf\xE9"), wxString::FromUTF8("Caf\xC3\xA9")) << "panel files hold Windows-1252";

    // Terminal is a monospace face: narrow and wide letters take the same room.
    Dc().SetFont(WxFont::Create(Settings("Terminal", 20)));
    // Equal widths for iiii and WWWW show that a monospace face was picked. Arial's unequal widths
    // show the check can fail.
    EXPECT_EQ(Dc().GetTextExtent("iiii").x, Dc().GetTextExtent("WWWW").x);
    Dc().SetFont(WxFont::Create(Settings("Arial", 20)));
    EXPECT_LT(Dc().GetTextExtent("iiii").x, Dc().GetTextExtent("WWWW").x);
}

TEST_F(WxFontTest, WeightAndStyleFieldsCarryOver)
{
    FontSettings settings = Settings("Arial", 20);
    // InitSettings gives weight 400, and weight 0 is mapped to 400 as well.
    EXPECT_EQ(WxFont::Create(settings).GetNumericWeight(), 400);
    settings.weight = 0;
    EXPECT_EQ(WxFont::Create(settings).GetNumericWeight(), 400) << "0 is the usual weight";
    settings.weight = 700;
    settings.italic = 1;
    settings.underline = 1;
    settings.strikeOut = 1;
    // Italic, underline and strike-out are each set to 1, and each arrives as its wxFont flag.
    const wxFont font = WxFont::Create(settings);
    EXPECT_EQ(font.GetNumericWeight(), 700);
    EXPECT_EQ(font.GetStyle(), wxFONTSTYLE_ITALIC);
    EXPECT_TRUE(font.GetUnderlined());
    EXPECT_TRUE(font.GetStrikethrough());
}

TEST_F(WxFontTest, HeightsFromADamagedFileStillMakeAFont)
{
    // Even INT_MIN and INT_MAX, and the tiny heights ±1, produce a usable font with a positive
    // point size.
    for (int height : {INT_MIN, -1, 1, INT_MAX}) {
        const wxFont font = WxFont::Create(Settings("Arial", height));
        EXPECT_TRUE(font.IsOk()) << height;
        EXPECT_GT(font.GetFractionalPointSize(), 0) << height;
    }
}

TEST_F(WxFontTest, TheThreeDPensAreMadeOnceFromTheSystemColours)
{
    // Each set is built once and returned by reference, so two calls give the same address, and
    // the jog-button set is a separate object. For maps a ButtonFaceModel pen to the matching
    // member of its set.
    const ThreeDPens::Set& buttons = ThreeDPens::ForButtons();
    EXPECT_EQ(&buttons, &ThreeDPens::ForButtons());
    EXPECT_NE(&buttons, &ThreeDPens::ForJogButtons()) << "a set each";
    EXPECT_EQ(buttons.highlight.GetColour(), wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT));
    EXPECT_EQ(buttons.darkShadow.GetColour(), wxSystemSettings::GetColour(wxSYS_COLOUR_3DDKSHADOW));
    EXPECT_EQ(buttons.shadow.GetColour(), wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW));
    EXPECT_EQ(buttons.shadow.GetWidth(), 1);
    EXPECT_EQ(&buttons.For(ButtonFaceModel::Pen::kDarkShadow), &buttons.darkShadow);
    EXPECT_EQ(&ThreeDPens::ForJogButtons().For(ButtonFaceModel::Pen::kHighlight), &ThreeDPens::ForJogButtons().highlight);
}

}  // namespace
}  // namespace ZEL
