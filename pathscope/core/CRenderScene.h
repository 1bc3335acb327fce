#pragma once
// The preview's scene, without drawing: the elements that the motion records build (a normal set and a step-mode
// set), the raster images with their RGBA buffers, the extents, the job's statistics and information texts, the
// origin values of the origin-shift mode and the stack of saved views. Filled on the user-interface thread only.

#include "CPreviewElement.h"
#include "CPreviewPoint.h"
#include "CViewState.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct RenderSettings {
    int maxXRastor = 512;  // the raster buffers' width and height in pixels
    int maxYRastor = 512;
    bool verboseDrills = false;  // detail drills and gang drills are drawn
};

// One raster image: its placement and its RGBA buffer of MaxXRastor × MaxYRastor pixels.
struct RasterImage {
    int listId = 0;
    int pixelsPerRow = 0;
    int rows = 0;
    double originX = 0.0, originY = 0.0;
    double resolutionX = 0.0, resolutionY = 0.0;  // pixels per unit
    bool turned = false;
    bool bottomUp = false;
    std::vector<std::uint8_t> rgba;
};

// Per index 0 (the slews) and 1 to the tool count.
struct ToolStatistics {
    int tool = 0;
    int penDowns = 0;
    double seconds = 0.0;
    double distance = 0.0;
};

struct JobStatisticsTable {
    std::vector<ToolStatistics> rows;  // index 0 the slews
    double dwell = 0.0;
    int ToolCount() const { return rows.empty() ? 0 : static_cast<int>(rows.size()) - 1; }
};

struct OriginValues {
    double offsetX = 0.0;   // port 3000
    double offsetY = 0.0;   // port 3001
    double rotation = 0.0;  // port 3008, degrees
    double centreX = 0.0;   // port 3009
    double centreY = 0.0;   // port 3010
};

struct SceneExtents {
    float minimum[3];
    float maximum[3];
};

class CRenderScene {
public:
    static constexpr int kMaxRasterImages = 100;
    static constexpr int kJobInformationCount = 17;
    // The step an arc keeps when its own is none (zero, negative, not a number), and the finest one.
    static constexpr double kFallbackArcStep = 5.0;
    static constexpr double kFinestArcStep = 0.01;

    using Reporter = std::function<void(const std::string& message)>;

    explicit CRenderScene(RenderSettings settings = {}, Reporter report = {});

    const RenderSettings& Settings() const { return m_settings; }
    void SetSettings(const RenderSettings& settings) { m_settings = settings; }
    // The adders fill the step set while the main window is in step mode.
    void SetStepMode(bool on) { m_stepMode = on; }
    bool StepMode() const { return m_stepMode; }
    // Raster images met during a fiducial pass go to the fiducial table.
    void SetFiducialPass(bool on) { m_fiducialPass = on; }

    // Scene building, from the motion records.
    void AddSegment(int kind, const double* start, const double* end, int segmentKind);
    void AddArc(int kind, const double* start, const double* centre, double radius, double startAngle,
                double endAngle, double step);
    void AddPoint(const double* point, int value);
    void AddDrill(double x, double y, double zTop, double zBottom, double diameter, int number, bool counted);
    void AddGangDrill(const double* first, const double* second, double diameter, double zTop, double zBottom);
    void BeginRaster(const double* origin, const double* resolution, int pixelsPerRow, int rows);
    void AddRasterRows(int rows, const std::uint8_t* bytes);
    void EndRaster(bool turned, bool bottomUp);
    void SetJobExtents(const double* point);

    // Scene management.
    void ResetStepScene();
    void ResetExtents();
    void ClearScene();
    void ClearFiducial();

    // The lists of the set the mode chooses, and the normal set's.
    const CPreviewElementList& Slews(bool step = false) const { return step ? m_stepSlews : m_slews; }
    const CPreviewElementList& Cuts(bool step = false) const { return step ? m_stepCuts : m_cuts; }
    const CPreviewElementList& Drills(bool step = false) const { return step ? m_stepDrills : m_drills; }
    const CPreviewElementList& GangDrills(bool step = false) const
    {
        return step ? m_stepGangDrills : m_gangDrills;
    }
    const std::vector<CPreviewPoint>& Points() const { return m_points; }
    const std::vector<RasterImage>& RasterImages() const { return m_rasters; }
    const std::vector<RasterImage>& FiducialRasterImages() const { return m_fiducialRasters; }

    const SceneExtents& Extents() const { return m_extents; }
    const double* JobExtents() const { return m_jobExtents; }
    // The extents the display lists are built with: the largest values widened by the job extents, and an axis
    // whose largest value is below its smallest set to 0 at both ends.
    SceneExtents FittedExtents() const;
    int LuminanceMinimum() const { return m_luminanceMinimum; }
    int LuminanceMaximum() const { return m_luminanceMaximum; }

    JobStatisticsTable& Statistics() { return m_statistics; }
    const JobStatisticsTable& Statistics() const { return m_statistics; }
    // Author, Drill 1, Drill 2, Notes, Thickness, Tool 1, Tool 10, Tool 2 to Tool 9, Type, X,Y.
    static const std::array<const char*, kJobInformationCount>& JobInformationNames();
    std::string& JobInformation(int index) { return m_jobInformation.at(static_cast<std::size_t>(index)); }
    std::string* JobInformation(const std::string& name);
    OriginValues& Origin() { return m_origin; }
    bool& JobHasOriginPreamble() { return m_jobHasOriginPreamble; }
    int& CurrentSheet() { return m_currentSheet; }
    int& LastValidSheet() { return m_lastValidSheet; }

    void PushView(const CViewState& state) { m_views.push_back(state); }
    std::optional<CViewState> PopView();
    bool HasPreviousView() const { return !m_views.empty(); }

    // The X and Y box of an arc: the circle's sides where the sweep passes them, else its end points.
    static void ArcBox(double cx, double cy, double radius, double startAngle, double endAngle, double box[4]);
    // The step an arc record carries, kept with the arc (the view cuts arcs for the screen, ScreenArcs.h).
    static double UsableArcStep(double step);

private:
    void Grow(double x, double y, double z);
    void GrowXY(double x, double y);
    CPreviewElementList& SlewList() { return m_stepMode ? m_stepSlews : m_slews; }
    CPreviewElementList& CutList() { return m_stepMode ? m_stepCuts : m_cuts; }
    CPreviewElementList& DrillList() { return m_stepMode ? m_stepDrills : m_drills; }
    CPreviewElementList& GangDrillList() { return m_stepMode ? m_stepGangDrills : m_gangDrills; }
    std::vector<RasterImage>& RasterTable() { return m_fiducialPass ? m_fiducialRasters : m_rasters; }

    RenderSettings m_settings;
    Reporter m_report;
    bool m_stepMode = false;
    bool m_fiducialPass = false;
    CPreviewElementList m_slews, m_cuts, m_drills, m_gangDrills;
    CPreviewElementList m_stepSlews, m_stepCuts, m_stepDrills, m_stepGangDrills;
    std::vector<CPreviewPoint> m_points;
    std::vector<RasterImage> m_rasters, m_fiducialRasters;
    // The image being filled (not yet counted), and where its next row goes.
    std::optional<RasterImage> m_raster;
    long m_rasterWriteIndex = 0;
    long m_rasterRowsWritten = 0;
    SceneExtents m_extents{};
    double m_jobExtents[3] = {-1e11, -1e11, -1e11};
    int m_luminanceMinimum = 255;
    int m_luminanceMaximum = 0;
    JobStatisticsTable m_statistics;
    std::array<std::string, kJobInformationCount> m_jobInformation;
    OriginValues m_origin;
    bool m_jobHasOriginPreamble = false;
    int m_currentSheet = 1;
    int m_lastValidSheet = 1;
    std::vector<CViewState> m_views;
};
