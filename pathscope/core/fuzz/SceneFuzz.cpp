// Bounded fuzz run of the preview's record handling: damaged record blocks (random types, counts, fields that are
// not numbers, huge or negative raster sizes, rows) and notifications through the dispatcher into the scene.
// Nothing may crash, hang or write outside the scene's buffers.

#include "FuzzArguments.h"
#include "CMotionDispatcher.h"
#include "CRenderScene.h"
#include "ScreenArcs.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <vector>

namespace {

double Number(std::mt19937& random)
{
    switch (random() % 8) {
    case 0: return std::nan("");
    case 1: return (random() % 2 ? 1 : -1) * std::numeric_limits<double>::infinity();
    case 2: return (random() % 2 ? 1e300 : -1e300);
    case 3: return 0.0;
    default: return static_cast<double>(static_cast<int>(random() % 2001) - 1000) / 7.0;
    }
}

int Count(std::mt19937& random)
{
    switch (random() % 5) {
    case 0: return -static_cast<int>(random() % 100);
    case 1: return static_cast<int>(random() % 2000);
    default: return static_cast<int>(random() % 40);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    const auto arguments = platform::ReadFuzzArguments(argc, argv, {1215, 3000, {}});
    if (!arguments)
        return 2;
    const auto iterations = static_cast<long>(arguments->count);
    std::mt19937 random(arguments->seed);
    std::vector<std::uint8_t> bytes(2000 * 40);
    for (auto& b : bytes)
        b = static_cast<std::uint8_t>(random());
    for (long i = 0; i < iterations; ++i) {
        RenderSettings settings;
        settings.maxXRastor = static_cast<int>(random() % 64);
        settings.maxYRastor = static_cast<int>(random() % 64);
        settings.verboseDrills = random() % 2;
        CRenderScene scene(settings);
        CMotionDispatcher dispatcher(scene, nullptr);
        scene.SetStepMode(random() % 4 == 0);
        scene.SetFiducialPass(random() % 4 == 0);
        std::vector<MotionRecord> records(random() % 300);
        for (MotionRecord& r : records) {
            r.type = random() % 10 == 0 ? static_cast<int>(random()) : 1 + static_cast<int>(random() % 19);
            r.kind = static_cast<int>(random() % 4);
            r.start = {Number(random), Number(random), Number(random)};
            r.end = {Number(random), Number(random), Number(random)};
            r.centreX = Number(random);
            r.centreY = Number(random);
            r.radius = Number(random);
            r.startAngle = Number(random);
            r.endAngle = Number(random);
            r.angleStep = Number(random);
            r.resolutionX = Number(random);
            r.resolutionY = Number(random);
            r.drillX = Number(random);
            r.zTop = Number(random);
            r.diameter = Number(random);
            if (r.type == MotionType::kRasterBegin) {
                r.pixelsPerRow = Count(random);
                r.rows = Count(random);
            }
            if (r.type == MotionType::kRasterRows) {
                // The rows a block hands over hold rows × pixels-per-row bytes of the image they belong to (at
                // most 2000 pixels a row here).
                r.rowCount = std::min(Count(random), static_cast<int>(bytes.size() / 2000));
                r.rowBytes = random() % 10 == 0 ? nullptr : bytes.data();
            }
        }
        MotionBlock block{static_cast<unsigned>(records.size()), records.data()};
        MorphelNotify notify;
        notify.code = random() % 10 == 0 ? MorphelCode::kText : MorphelCode::kMotion;
        notify.subcode = random() % 10 == 0 ? 2000 + static_cast<int>(random() % 12) : MorphelSubcode::kMotion;
        notify.block = &block;
        long result = 0;
        dispatcher.OnMorphelNotify(notify, result);
        // However damaged, an arc is cut into a bounded number of pieces at any scale.
        for (const CPreviewElement& element : scene.Cuts(scene.StepMode()))
            if (element.segmentKind == CPreviewElement::kArc &&
                screen_arcs::SegmentCount(element.parameters[0], screen_arcs::DrawnSweep(element), 1e12) >
                    screen_arcs::kMostSegments)
                std::abort();
        scene.FittedExtents();
    }
    std::printf("SceneFuzz: %ld damaged blocks dispatched\n", iterations);
    return 0;
}
