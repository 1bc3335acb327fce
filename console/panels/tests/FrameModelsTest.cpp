// The entered look's band, line and field; the button's 3-D frame, its content moving with the push and the
// caption wrapped and centred in the content.

#include "ButtonFaceModel.h"
#include "EnteredFrame.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

namespace ZEL {
namespace {

// Sides below 20 expect 1. Larger sides expect side / 20 rounded down to an even number: 39 gives
// 1 and so 0, 60 gives 3 and so 2, and 99 gives 4.
TEST(EnteredFrameTest, TheBandIsAnEvenTwentiethOrOnePixelForSmallSides)
{
    struct Case {
        int side;
        int band;
    };
    const Case cases[] = {
        {25, 0}, {15, 1}, {45, 2},  // the lamps of 25, 15 and 45 pixels
        {0, 1},  {19, 1}, {20, 0}, {39, 0}, {40, 2}, {60, 2}, {80, 4}, {99, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EnteredFrame::BandFor(c.side), c.band) << c.side;
}

TEST(EnteredFrameTest, TheLineSitsInsideTheBandAndThePictureInsideTheLine)
{
    // With a band of 2, the line is the rect inset by 2 and the inside is inset by one more pixel.
    const EnteredFrame square = EnteredFrame::Within({0, 0, 45, 45});
    EXPECT_EQ(square.band, (NRect{0, 0, 45, 45}));
    EXPECT_EQ(square.line, (NRect{2, 2, 43, 43}));
    EXPECT_EQ(square.inside, (NRect{3, 3, 42, 42}));

    // A side of 25 has a band of 0, so the line is the rect itself and the inside is inset by 1.
    const EnteredFrame noBand = EnteredFrame::Within({0, 0, 25, 25});
    EXPECT_EQ(noBand.line, (NRect{0, 0, 25, 25})) << "the black line on the border itself";
    EXPECT_EQ(noBand.inside, (NRect{1, 1, 24, 24}));

    // Each side takes its own band. The width of 45 gives bandX 2 and the height of 15 gives bandY
    // 1, so the line is inset 2 at left and right and 1 at top and bottom.
    const EnteredFrame wide = EnteredFrame::Within({10, 20, 55, 35});  // 45 by 15: the sides differ
    EXPECT_EQ(wide.bandX, 2);
    EXPECT_EQ(wide.bandY, 1);
    EXPECT_EQ(wide.line, (NRect{12, 21, 53, 34}));
}

// Draws the bevel's lines the classic way (each segment without its last point, later lines over earlier ones)
// and answers which pen each pixel got.
std::map<std::pair<int, int>, ButtonFaceModel::Pen> Rasterise(const std::vector<ButtonFaceModel::BevelLine>& lines)
{
    // Later lines overwrite earlier pixels in the map. Pixels that no line reached are absent.
    std::map<std::pair<int, int>, ButtonFaceModel::Pen> pixels;
    for (const auto& line : lines) {
        for (std::size_t i = 1; i < line.points.size(); ++i) {
            NPoint at = line.points[i - 1];
            const NPoint end = line.points[i];
            // dx and dy are the signs of the step, each -1, 0 or 1, so the walk moves one pixel at
            // a time toward end.
            const int dx = (end.x > at.x) - (end.x < at.x);
            const int dy = (end.y > at.y) - (end.y < at.y);
            EXPECT_TRUE(dx == 0 || dy == 0) << "bevel segments run along the edges";
            // The loop stops on end without painting it, so a segment's last point is left to the
            // next segment or line.
            for (; !(at == end); at = {at.x + dx, at.y + dy})
                pixels[{at.x, at.y}] = line.pen;
        }
    }
    return pixels;
}

TEST(ButtonFaceModelTest, TheBevelLightsTheTopLeftRaisedAndTheBottomRightPushed)
{
    using Pen = ButtonFaceModel::Pen;
    struct Case {
        bool pushed;
        int x, y;
        std::optional<Pen> pen;
    };
    // A 10 by 10 button: the edges are x, y = 0 and 9, the second ring 1 and 8.
    const Case cases[] = {
        {false, 0, 0, Pen::kHighlight},  {false, 8, 0, Pen::kHighlight}, {false, 9, 0, Pen::kDarkShadow},
        {false, 0, 8, Pen::kHighlight},  {false, 0, 9, Pen::kDarkShadow}, {false, 9, 9, Pen::kDarkShadow},
        {false, 4, 9, Pen::kDarkShadow}, {false, 4, 8, Pen::kShadow},    {false, 8, 4, Pen::kShadow},
        {false, 8, 8, Pen::kShadow},     {false, 1, 1, std::nullopt},    {false, 4, 4, std::nullopt},
        {true, 0, 0, Pen::kDarkShadow},  {true, 4, 0, Pen::kDarkShadow}, {true, 0, 4, Pen::kDarkShadow},
        {true, 1, 1, Pen::kShadow},      {true, 4, 1, Pen::kShadow},     {true, 1, 4, Pen::kShadow},
        {true, 9, 9, Pen::kHighlight},   {true, 4, 9, Pen::kHighlight},  {true, 9, 4, Pen::kHighlight},
        {true, 8, 8, std::nullopt},      {true, 4, 4, std::nullopt},
    };
    const auto raised = Rasterise(ButtonFaceModel::Bevel({0, 0, 10, 10}, false));
    const auto pushed = Rasterise(ButtonFaceModel::Bevel({0, 0, 10, 10}, true));
    for (const Case& c : cases) {
        const auto& pixels = c.pushed ? pushed : raised;
        const auto found = pixels.find({c.x, c.y});
        // An unpainted pixel compares as nullopt, which is how the test checks that interior
        // pixels are left alone.
        const std::optional<Pen> pen = found == pixels.end() ? std::nullopt : std::optional<Pen>(found->second);
        EXPECT_EQ(pen, c.pen) << (c.pushed ? "pushed " : "raised ") << c.x << "," << c.y;
    }
}

TEST(ButtonFaceModelTest, TheContentMovesOnePixelDownAndRightWhenPushed)
{
    // The content is inset by 1 at top and left and by 2 at right and bottom, giving {1, 1, 98,
    // 38} for 100 by 40. The push shifts it by one pixel.
    const auto raised = ButtonFaceModel::Arrange({0, 0, 100, 40}, false, false);
    const auto pushed = ButtonFaceModel::Arrange({0, 0, 100, 40}, true, false);
    EXPECT_EQ(raised.push, 0);
    EXPECT_EQ(raised.content, (NRect{1, 1, 98, 38}));
    EXPECT_EQ(pushed.push, 1);
    EXPECT_EQ(pushed.content, (NRect{2, 2, 99, 39}));
    EXPECT_FALSE(raised.entered);
}

TEST(ButtonFaceModelTest, TheEnteredLookFramesTheContentAndThePictureGoesInside)
{
    // The entered band takes the raised content, and the content becomes its inside. That is 1 +
    // bandX 4 + 1 = 6 on the left, 98 - 4 - 1 = 93 on the right, and 1 + 0 + 1 = 2 and 38 - 0 - 1
    // = 37 vertically.
    const auto layout = ButtonFaceModel::Arrange({0, 0, 100, 40}, false, true);
    ASSERT_TRUE(layout.entered);
    EXPECT_EQ(layout.entered->band, (NRect{1, 1, 98, 38}));
    EXPECT_EQ(layout.entered->bandX, 4) << "97 wide";
    EXPECT_EQ(layout.entered->bandY, 0) << "37 high";
    EXPECT_EQ(layout.content, (NRect{6, 2, 93, 37}));
}

TEST(ButtonFaceModelTest, TheCaptionIsWrappedInsideTheMarginAndCentredOnTheContent)
{
    const NRect content{1, 1, 98, 38};  // 97 by 37
    // A width of 97 less a margin of 3 on each side gives a wrap width of 91. The clip is the
    // content inset by 3.
    EXPECT_EQ(ButtonFaceModel::CaptionWrapWidth(content), 91);
    EXPECT_EQ(ButtonFaceModel::CaptionClip(content), (NRect{4, 4, 95, 35}));
    // Centred: left = 1 + (97 - 41) / 2 = 29 and top = 1 + (37 - 17) / 2 = 11. Pushed, the content
    // starts at 2, so 2 + 28 + push 1 = 31 and 2 + 10 + 1 = 13.
    EXPECT_EQ(ButtonFaceModel::CaptionRect(content, {41, 17}, 0), (NRect{29, 11, 70, 28}));
    EXPECT_EQ(ButtonFaceModel::CaptionRect(content.Offset(1, 1), {41, 17}, 1), (NRect{31, 13, 72, 30}))
        << "the pushed content has moved and the caption moves by the push again";
    // A width of 4 less 6 of margin would be negative, and the expected wrap width is 0.
    EXPECT_EQ(ButtonFaceModel::CaptionWrapWidth({0, 0, 4, 4}), 0) << "a button narrower than its margins";
}

}  // namespace
}  // namespace ZEL
