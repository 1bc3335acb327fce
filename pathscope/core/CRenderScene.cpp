/*
 * Builds the preview's scene from motion records. Rapid moves go to the slew list, and other
 * segments and arcs go to the cut list. Drills and gang drills go to their own lists, and each
 * raster image is filled row by row between BeginRaster and EndRaster. Cuts, arc boxes, counted
 * drills and finished rasters grow float extents. ResetExtents sets these to an empty box (minimum
 * above maximum), and FittedExtents turns them into the box that is shown. Z is negated for moves,
 * arcs and points but kept as given for drills.
 */
#include "CRenderScene.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <numbers>

namespace {

constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;
// These mark an empty box: any real coordinate lowers the minimum below 1e11 and raises the
// maximum above -1e11.
constexpr float kNoMinimum = 1e11f;
constexpr float kNoMaximum = -1e11f;

// The extents are floats; a coordinate beyond their range stands at its end.
float ToFloat(double value)
{
    constexpr double kLargest = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(value, -kLargest, kLargest));
}

// The names are in ASCII order, which puts "Tool 10" before "Tool 2". A name's index here is its
// slot in m_jobInformation.
constexpr std::array<const char*, CRenderScene::kJobInformationCount> kJobInformationNames = {
    "Author", "Drill 1", "Drill 2", "Notes",  "Thickness", "Tool 1", "Tool 10", "Tool 2", "Tool 3",
    "Tool 4", "Tool 5",  "Tool 6",  "Tool 7", "Tool 8",    "Tool 9", "Type",    "X,Y",
};

}  // namespace

CRenderScene::CRenderScene(RenderSettings settings, Reporter report)
    : m_settings(settings), m_report(std::move(report))
{
    // The scene starts as an empty box, so the first point grown sets both ends of each axis.
    ResetExtents();
}

const std::array<const char*, CRenderScene::kJobInformationCount>& CRenderScene::JobInformationNames()
{
    return kJobInformationNames;
}

std::string* CRenderScene::JobInformation(const std::string& name)
{
    // The match is exact and case-sensitive: "tool 1" finds nothing and gets null.
    for (std::size_t i = 0; i < kJobInformationNames.size(); ++i)
        if (name == kJobInformationNames[i])
            return &m_jobInformation[i];
    return nullptr;
}

void CRenderScene::Grow(double x, double y, double z)
{
    // Each coordinate is clamped to float range before comparing, so a huge double widens the box
    // only as far as the float limit.
    const float point[3] = {ToFloat(x), ToFloat(y), ToFloat(z)};
    for (int axis = 0; axis < 3; ++axis) {
        m_extents.minimum[axis] = std::min(m_extents.minimum[axis], point[axis]);
        m_extents.maximum[axis] = std::max(m_extents.maximum[axis], point[axis]);
    }
}

void CRenderScene::GrowXY(double x, double y)
{
    // Z is left alone: arcs and rasters widen only X and Y.
    const float point[2] = {ToFloat(x), ToFloat(y)};
    for (int axis = 0; axis < 2; ++axis) {
        m_extents.minimum[axis] = std::min(m_extents.minimum[axis], point[axis]);
        m_extents.maximum[axis] = std::max(m_extents.maximum[axis], point[axis]);
    }
}

void CRenderScene::AddSegment(int kind, const double* start, const double* end, int segmentKind)
{
    CPreviewElement element;
    element.kind = kind;
    element.segmentKind = segmentKind;
    for (int axis = 0; axis < 3; ++axis) {
        element.start[axis] = start[axis];
        element.end[axis] = end[axis];
    }
    // Z is negated after the copy, so a record depth of 2 is stored, and grown, as -2.
    element.start[2] = -start[2];
    element.end[2] = -end[2];
    // Rapid moves are stored but never grow the extents, so the fit covers only tool moves.
    if (kind == 0) {
        SlewList().push_back(element);
        return;
    }
    Grow(element.start[0], element.start[1], element.start[2]);
    Grow(element.end[0], element.end[1], element.end[2]);
    CutList().push_back(element);
}

void CRenderScene::AddArc(int kind, const double* start, const double* centre, double radius, double startAngle,
                          double endAngle, double step)
{
    CPreviewElement element;
    element.kind = kind;
    element.segmentKind = CPreviewElement::kArc;
    element.start[0] = start[0];
    element.start[1] = start[1];
    element.start[2] = -start[2];
    element.end[0] = centre[0];
    element.end[1] = centre[1];
    // The arc is flat: the centre takes the start's negated Z, and only its X-Y bounding rectangle
    // grows the box.
    element.end[2] = -start[2];
    element.parameters[0] = radius;
    element.parameters[1] = startAngle;
    element.parameters[2] = endAngle;
    element.parameters[3] = UsableArcStep(step);
    double box[4];
    ArcBox(centre[0], centre[1], radius, startAngle, endAngle, box);
    GrowXY(box[0], box[1]);
    GrowXY(box[2], box[3]);
    CutList().push_back(element);
}

void CRenderScene::AddPoint(const double* point, int value)
{
    // Points never grow the extents.
    m_points.push_back({value, point[0], point[1], -point[2]});
}

void CRenderScene::AddDrill(double x, double y, double zTop, double zBottom, double diameter, int number,
                            bool counted)
{
    CPreviewElement element;
    element.start[0] = element.end[0] = x;
    element.start[1] = element.end[1] = y;
    element.start[2] = zTop;
    element.end[2] = zBottom;
    // The diameter is halved to a radius. Only counted drills grow the box, by both their top and
    // bottom Z as given.
    element.parameters[0] = diameter / 2.0;
    element.number = number;
    element.counted = counted ? 1 : 0;
    if (counted) {
        Grow(x, y, zTop);
        Grow(x, y, zBottom);
    }
    DrillList().push_back(element);
}

void CRenderScene::AddGangDrill(const double* first, const double* second, double diameter, double zTop,
                                double zBottom)
{
    CPreviewElement element;
    element.start[0] = first[0];
    element.start[1] = first[1];
    element.start[2] = zTop;
    element.end[0] = second[0];
    element.end[1] = second[1];
    element.end[2] = zBottom;
    element.parameters[0] = diameter / 2.0;
    // Gang drills never grow the extents.
    GangDrillList().push_back(element);
}

void CRenderScene::BeginRaster(const double* origin, const double* resolution, int pixelsPerRow, int rows)
{
    // Any image still being filled is dropped, so a BeginRaster without EndRaster discards the
    // previous image.
    m_raster.reset();
    m_rasterWriteIndex = 0;
    m_rasterRowsWritten = 0;
    // Beyond the table's room an image is not shown.
    if (static_cast<int>(RasterTable().size()) >= kMaxRasterImages)
        return;
    RasterImage image;
    image.originX = origin[0];
    image.originY = origin[1];
    image.resolutionX = resolution[0];
    image.resolutionY = resolution[1];
    // Negative sizes become 0.
    image.pixelsPerRow = std::max(pixelsPerRow, 0);
    image.rows = std::max(rows, 0);
    // The buffer is sized by the settings' maximum width and height, not by the image: for 1000 by
    // 500 it holds 1000*500*4 bytes.
    const std::uint64_t width = static_cast<std::uint64_t>(std::max(m_settings.maxXRastor, 0));
    const std::uint64_t height = static_cast<std::uint64_t>(std::max(m_settings.maxYRastor, 0));
    try {
        // Dividing by 8 leaves room for the multiply by 4. An oversized or failed allocation
        // leaves rgba empty and reports once, and EndRaster then discards the image.
        if (width * height > std::numeric_limits<std::size_t>::max() / 8)
            throw std::bad_alloc();
        image.rgba.assign(static_cast<std::size_t>(width * height * 4), 0);
    } catch (const std::bad_alloc&) {
        image.rgba.clear();
        if (m_report)
            m_report("ERROR: Not enough memory to display rastor image");
    }
    m_raster = std::move(image);
}

void CRenderScene::AddRasterRows(int rows, const std::uint8_t* bytes)
{
    // Rows arriving with no image, or with an image whose buffer is empty, are ignored.
    if (!m_raster || m_raster->rgba.empty() || bytes == nullptr || rows <= 0)
        return;
    const long width = m_settings.maxXRastor;
    const long height = m_settings.maxYRastor;
    const long pixels = m_raster->pixelsPerRow;
    for (long row = 0; row < rows; ++row) {
        // Rows past the buffer's height and pixels past its width are dropped.
        if (m_rasterRowsWritten >= height)
            return;
        // Each input row is pixelsPerRow bytes long. A wider row is cut at the buffer width, and a
        // narrower one leaves the rest of its buffer row at zero, which is transparent.
        const std::uint8_t* source = bytes + row * pixels;
        for (long pixel = 0; pixel < pixels && pixel < width; ++pixel) {
            const std::uint8_t v = source[pixel];
            std::uint8_t* target = m_raster->rgba.data() + (m_rasterWriteIndex + pixel) * 4;
            // A byte v becomes grey 255-v with alpha v: 0 is transparent white and 255 is opaque
            // black. The luminance range tracks the raw bytes.
            target[0] = target[1] = target[2] = static_cast<std::uint8_t>(255 - v);
            target[3] = v;
            m_luminanceMinimum = std::min<int>(m_luminanceMinimum, v);
            m_luminanceMaximum = std::max<int>(m_luminanceMaximum, v);
        }
        // The write index moves one full buffer width per row, whatever pixelsPerRow is, so rows
        // stay aligned.
        m_rasterWriteIndex += width;
        ++m_rasterRowsWritten;
    }
}

void CRenderScene::EndRaster(bool turned, bool bottomUp)
{
    if (!m_raster)
        return;
    RasterImage image = std::move(*m_raster);
    m_raster.reset();
    // An image without pixels is not counted: the next one takes its entry.
    if (image.rgba.empty())
        return;
    image.turned = turned;
    image.bottomUp = bottomUp;
    // The size in work units is the pixel count over the resolution: 200 pixels at 100 per unit
    // make 2. A zero resolution gives infinity, and the box is then left unchanged.
    const double w = image.pixelsPerRow / image.resolutionX;
    const double h = image.rows / image.resolutionY;
    if (std::isfinite(w) && std::isfinite(h) && std::isfinite(image.originX) && std::isfinite(image.originY)) {
        // A turned image swaps width and height and extends up and right from its origin. An
        // unturned one hangs down from its origin, which is its top-left corner.
        if (turned) {
            GrowXY(image.originX, image.originY);
            GrowXY(image.originX + h, image.originY + w);
        } else {
            GrowXY(image.originX, image.originY - h);
            GrowXY(image.originX + w, image.originY);
        }
    }
    RasterTable().push_back(std::move(image));
}

void CRenderScene::SetJobExtents(const double* point)
{
    // FittedExtents uses these values only to raise the maximum.
    for (int axis = 0; axis < 3; ++axis)
        m_jobExtents[axis] = point[axis];
}

void CRenderScene::ResetStepScene()
{
    // In step mode only the step lists are emptied and the points stay. Otherwise the normal lists
    // and the points go. Either way the extents, job extents and luminance range restart.
    if (m_stepMode) {
        m_stepSlews.clear();
        m_stepCuts.clear();
        m_stepDrills.clear();
        m_stepGangDrills.clear();
    } else {
        m_slews.clear();
        m_cuts.clear();
        m_drills.clear();
        m_gangDrills.clear();
        m_points.clear();
    }
    ResetExtents();
}

void CRenderScene::ResetExtents()
{
    for (int axis = 0; axis < 3; ++axis) {
        m_extents.minimum[axis] = kNoMinimum;
        m_extents.maximum[axis] = kNoMaximum;
        m_jobExtents[axis] = -1e11;
    }
    m_luminanceMinimum = 255;
    m_luminanceMaximum = 0;
}

void CRenderScene::ClearScene()
{
    // The fiducial rasters and the extents are not touched here.
    for (auto* list : {&m_slews, &m_cuts, &m_drills, &m_gangDrills, &m_stepSlews, &m_stepCuts, &m_stepDrills,
                       &m_stepGangDrills})
        list->clear();
    m_points.clear();
    m_rasters.clear();
    m_raster.reset();
    m_views.clear();
    m_statistics = {};
}

void CRenderScene::ClearFiducial() { m_fiducialRasters.clear(); }

SceneExtents CRenderScene::FittedExtents() const
{
    SceneExtents fitted = m_extents;
    for (int axis = 0; axis < 3; ++axis) {
        // Job extents can only raise the maximum. An axis with nothing grown and no job extent
        // keeps 1e11 above -1e11, so it collapses to 0..0.
        fitted.maximum[axis] = std::max<double>(fitted.maximum[axis], m_jobExtents[axis]);
        if (fitted.maximum[axis] < fitted.minimum[axis])
            fitted.minimum[axis] = fitted.maximum[axis] = 0.0f;
    }
    return fitted;
}

std::optional<CViewState> CRenderScene::PopView()
{
    // Views come back last pushed first. An empty stack gives nullopt.
    if (m_views.empty())
        return std::nullopt;
    CViewState state = m_views.back();
    m_views.pop_back();
    return state;
}

void CRenderScene::ArcBox(double cx, double cy, double radius, double startAngle, double endAngle, double box[4])
{
    // box: smallest X, smallest Y, largest X, largest Y.
    box[0] = cx - radius;
    box[1] = cy - radius;
    box[2] = cx + radius;
    box[3] = cy + radius;
    const double sweep = endAngle - startAngle;
    // A sweep of 360 degrees or more, or a NaN sweep, keeps the full circle's box.
    if (!(std::fabs(sweep) < 360.0))
        return;
    const double sx = cx + radius * std::cos(startAngle * kRadiansPerDegree);
    const double sy = cy + radius * std::sin(startAngle * kRadiansPerDegree);
    const double ex = cx + radius * std::cos(endAngle * kRadiansPerDegree);
    const double ey = cy + radius * std::sin(endAngle * kRadiansPerDegree);
    // The start angle is normalised so that swept can test each axis direction at d and at d+360.
    // For example, start -90 with sweep 90 becomes 270..360, so 0 (as 360) and 270 count as swept.
    double a0 = std::fmod(startAngle, 360.0);
    if (a0 < -80.0)
        a0 += 360.0;
    if (a0 + sweep < -80.0)
        a0 += 360.0;
    const double low = sweep >= 0.0 ? a0 : a0 + sweep;
    const double high = sweep >= 0.0 ? a0 + sweep : a0;
    auto swept = [&](double direction) {
        return (direction >= low && direction <= high) || (direction + 360.0 >= low && direction + 360.0 <= high);
    };
    // For an axis direction the arc does not pass, the box edge is the farther of the two end
    // points instead of the full radius. For start 10 and sweep 20, box[2] is the start point's X.
    if (!swept(0.0))
        box[2] = std::max(sx, ex);
    if (!swept(90.0))
        box[3] = std::max(sy, ey);
    if (!swept(180.0))
        box[0] = std::min(sx, ex);
    if (!swept(270.0))
        box[1] = std::min(sy, ey);
}

double CRenderScene::UsableArcStep(double step)
{
    // A zero, negative, NaN or infinite step falls back to kFallbackArcStep. A positive step below
    // kFinestArcStep is raised to it.
    if (!(step > 0.0) || !std::isfinite(step))
        return kFallbackArcStep;
    return step < kFinestArcStep ? kFinestArcStep : step;
}
