/*
 * Tests PreviewScene, which collects translator notifications into drawable segments and a box
 * that fits them. Segment builds a geometry-channel segment record with fixed x and y and a chosen
 * colour and z values. The tests feed records through Notify and read back Segments() and
 * FitAll(). The last test runs a short plotter program through TranslatePreview and checks the
 * scene it yields.
 */
#include "PreviewScene.h"

#include <gtest/gtest.h>

#include <string>

namespace serialmark {
namespace {

// Only the colour and the z coordinates vary, so a test can check the 3D flag and the colour
// decoding on their own.
TranslatorNotify Segment(int colour, double z1, double z2)
{
    TranslatorNotify record;
    record.channel = TranslatorChannel::kGeometry;
    record.event = TranslatorEvent::kSegment;
    record.colour = colour;
    record.first[0] = 1.0;
    record.first[1] = 2.0;
    record.first[2] = z1;
    record.second[0] = 3.0;
    record.second[1] = 4.0;
    record.second[2] = z2;
    return record;
}

TEST(PreviewSceneTest, SignedByteColours)
{
    struct Case {
        int channel;
        int value;
        float intensity;
    };
    // Each channel byte gives the byte minus 128 as a signed value: 0xC8 (200) gives 72, 0x80
    // gives 0 and 0x00 gives -128. Intensity is 127 at full, and negative values give 0, so 0xC8
    // gives 72/127, about 0.57.
    const Case cases[]{{0xC8, 72, 72.0f / 127}, {0xFF, 127, 1.0f}, {0x80, 0, 0.0f}, {0x7F, -1, 0.0f}, {0x00, -128, 0.0f}};
    for (const auto& c : cases) {
        const signed char value = PreviewScene::SignedByteChannel(c.channel);
        EXPECT_EQ(value, c.value) << c.channel;
        EXPECT_FLOAT_EQ(PreviewScene::Intensity(value), c.intensity) << c.channel;
    }
    EXPECT_NEAR(PreviewScene::Intensity(PreviewScene::SignedByteChannel(0xC8)), 0.57, 0.005);
}

TEST(PreviewSceneTest, SegmentsTwoOrThreeDimensionalAndColouredPerChannel)
{
    PreviewScene scene;
    auto flat = Segment(0x00C8C8C8, 0.0, 0.0);
    // A non-zero z at either end makes a segment three-dimensional; only zero at both ends keeps
    // it flat.
    auto raised = Segment(0x0000FF10, 0.0, -0.5);
    auto lowered = Segment(0x00FF0000, 2.0, 0.0);
    scene.Notify(flat);
    scene.Notify(raised);
    scene.Notify(lowered);
    ASSERT_EQ(scene.Segments().size(), 3u);
    EXPECT_FALSE(scene.Segments()[0].threeD);
    EXPECT_TRUE(scene.Segments()[1].threeD);
    EXPECT_TRUE(scene.Segments()[2].threeD);
    const auto& raisedColour = scene.Segments()[1].colour;
    // For colour 0x0000FF10: red comes from the low byte 0x10, so 16 minus 128 gives -112; green
    // 0xFF gives 127; blue 0x00 gives -128.
    EXPECT_EQ(raisedColour[0], static_cast<signed char>(0x10 + 128)) << "red is the low byte, and below 128 is none";
    EXPECT_EQ(raisedColour[1], 127);
    EXPECT_EQ(raisedColour[2], -128);
    EXPECT_EQ(scene.Segments()[1].second[2], -0.5);
    EXPECT_EQ(scene.Segments()[0].first[0], 1.0);
}

TEST(PreviewSceneTest, ExtentsBecomeTheFitAndOtherChannelsChangeNothing)
{
    PreviewScene scene;
    EXPECT_FALSE(scene.FitAll());
    const std::string text = "x";
    // Segment and extents events on the status and text channels must neither add segments nor set
    // the fit.
    for (unsigned channel : {TranslatorChannel::kStatus, TranslatorChannel::kText}) {
        auto record = Segment(0xFFFFFF, 0, 0);
        record.channel = channel;
        record.text = text.c_str();
        record.value = 1;
        scene.Notify(record);
        record.event = TranslatorEvent::kExtents;
        scene.Notify(record);
    }
    EXPECT_TRUE(scene.Segments().empty());
    EXPECT_FALSE(scene.FitAll());
    TranslatorNotify extents;
    extents.channel = TranslatorChannel::kGeometry;
    extents.event = TranslatorEvent::kExtents;
    extents.first[0] = -1;
    extents.first[1] = -2;
    extents.first[2] = -3;
    extents.second[0] = 4;
    extents.second[1] = 5;
    extents.second[2] = 0;
    scene.Notify(extents);
    ASSERT_TRUE(scene.FitAll());
    // FitAll orders the box as x min, x max, y min, y max, z min, z max.
    EXPECT_EQ(*scene.FitAll(), (std::array<float, 6>{-1, 4, -2, 5, -3, 0}));
}

// A real program through the translator's preview device: its strokes become segments and the extents hold
// them; an empty program gives nothing to draw.
TEST(PreviewSceneTest, TheTranslatorDrawsAProgramIntoTheScene)
{
    // The program's strokes span twice as much in x as in y, so the fit's height-to-width ratio
    // must come out at one half.
    const PreviewScene scene = TranslatePreview(";IN;\nSP1;\nPU0,0;\nPD1000,0,1000,500;\nPU;\nSP0;\n");
    ASSERT_FALSE(scene.Segments().empty());
    ASSERT_TRUE(scene.FitAll());
    const auto& fit = *scene.FitAll();
    for (const auto& segment : scene.Segments()) {
        for (const auto* point : {&segment.first, &segment.second}) {
            // Every endpoint must lie inside the fit's x and y ranges, allowing a thousandth for
            // rounding.
            EXPECT_GE((*point)[0], fit[0] - 1e-3);
            EXPECT_LE((*point)[0], fit[1] + 1e-3);
            EXPECT_GE((*point)[1], fit[2] - 1e-3);
            EXPECT_LE((*point)[1], fit[3] + 1e-3);
        }
    }
    EXPECT_GT(fit[1] - fit[0], 0.0f);
    EXPECT_GT(fit[3] - fit[2], 0.0f);
    EXPECT_NEAR((fit[3] - fit[2]) / (fit[1] - fit[0]), 0.5, 1e-3) << "the strokes' shape is kept";

    const PreviewScene empty = TranslatePreview("");
    EXPECT_TRUE(empty.Segments().empty());
    EXPECT_FALSE(empty.FitAll());
}

}  // namespace
}  // namespace serialmark
