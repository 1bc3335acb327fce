#pragma once
// What the Job Properties dialog lists, as rows of cell texts: the job's element counts, its extents and the
// estimated distance, time and pen-downs per tool. The dialog only puts these rows into its three lists.

#include <array>
#include <string>
#include <vector>

// The dialog's input record; zero unless the Job Properties command fills it.
struct JobPropertiesRecord {
    static constexpr int kCountKinds = 10;
    // Slew moves, lines, arcs, arc segments, 3-D arc segments, peck drills, helix, spline and Bezier segments,
    // miscellaneous or unknown elements.
    std::array<int, kCountKinds> counts{};
    float xMax = 0, xMin = 0, yMax = 0, yMin = 0, zMax = 0, zMin = 0;
    int luminanceMax = 0, luminanceMin = 0;
    // Per tool, index 0 the slew moves; the tool count N is the size less one.
    struct Estimate {
        int tool = 0;
        int seconds = 0;
        double distance = 0.0;
        int penDowns = 0;
    };
    std::vector<Estimate> estimates;
    double dwellSeconds = 0.0;

    int ToolCount() const { return estimates.empty() ? 0 : static_cast<int>(estimates.size()) - 1; }
};

using JobPropertiesRow = std::vector<std::string>;

// "Job Demographics": label and count, for each kind counted at least once.
std::vector<JobPropertiesRow> DemographicsRows(const JobPropertiesRecord& record);
// "Job Extents": label, minimum, maximum.
std::vector<JobPropertiesRow> ExtentsRows(const JobPropertiesRecord& record);
// "Job Estimates": label, distance, time, pen-downs.
std::vector<JobPropertiesRow> EstimatesRows(const JobPropertiesRecord& record);

// A time in whole seconds as hours, minutes and seconds; the hours are shown whole (25:00:00 for 90000 s).
std::string FormatEstimateTime(int seconds);
