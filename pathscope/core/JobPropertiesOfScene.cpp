#include "JobPropertiesOfScene.h"

#include <cmath>
#include <limits>

namespace {

// Whole seconds toward zero; a time beyond an int's range shows the largest one rather than overflowing.
int WholeSeconds(double seconds)
{
    if (!std::isfinite(seconds))
        return seconds > 0 ? std::numeric_limits<int>::max() : 0;
    if (seconds >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (seconds <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(seconds);
}

}  // namespace

JobPropertiesRecord JobPropertiesOfScene(const std::array<int, JobPropertiesRecord::kCountKinds>& counters,
                                         const CRenderScene& scene)
{
    JobPropertiesRecord record;
    record.counts = counters;
    const SceneExtents& extents = scene.Extents();
    // The box holds the job once anything grew it: a job of no width (one vertical line) or of a single point
    // has extents as well, only a job without elements has none.
    if (extents.maximum[0] >= extents.minimum[0]) {
        record.xMin = extents.minimum[0], record.xMax = extents.maximum[0];
        record.yMin = extents.minimum[1], record.yMax = extents.maximum[1];
        record.zMin = extents.minimum[2], record.zMax = extents.maximum[2];
    }
    if (scene.LuminanceMaximum() > scene.LuminanceMinimum()) {
        record.luminanceMin = scene.LuminanceMinimum();
        record.luminanceMax = scene.LuminanceMaximum();
    }
    const JobStatisticsTable& statistics = scene.Statistics();
    for (const ToolStatistics& row : statistics.rows)
        record.estimates.push_back({row.tool, WholeSeconds(row.seconds), row.distance, row.penDowns});
    record.dwellSeconds = statistics.dwell;
    return record;
}
