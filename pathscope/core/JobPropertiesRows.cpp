/*
 * Turns the Job Properties record into the dialog's three lists of cell texts: the element kinds
 * counted, the axis ranges with their spans, and the per-tool estimates ending in a totals row.
 * Lengths print eight wide with three decimals, and times use the job host's duration form.
 */
#include "JobPropertiesRows.h"

#include "CJobHistoryDatabase.h"

#include <fmt/format.h>

#include <cmath>

namespace {

// One label per counter, in the order of the record's counts array.
constexpr const char* kCountLabels[JobPropertiesRecord::kCountKinds] = {
    "Slew Moves",     "Lines",       "Arcs",           "Arc Segments",    "3D Arc Segments",
    "Peck Drills",    "Helix Segments", "Spline Segments", "Bezier Segments", "Misc/Unknown",
};

// Rounded to three decimals: 12.3456 prints as "  12.346", and -0.0004 prints as "   0.000".
std::string Length(double value)
{
    // A length that rounds to nothing has no sign: the preview keeps a cut's Z negated, so a job at Z 0 would
    // show -0.000.
    return fmt::format("{:8.3f}", std::fabs(value) < 0.0005 ? 0.0 : value);
}

}  // namespace

std::string FormatEstimateTime(int seconds)
{
    // As the job host shows durations, so a long job's estimate is not shown modulo a day.
    return CJobHistoryDatabase::FormatDuration(seconds);
}

std::vector<JobPropertiesRow> DemographicsRows(const JobPropertiesRecord& record)
{
    std::vector<JobPropertiesRow> rows;
    // Kinds never counted are left out, so a job without elements lists nothing.
    for (int i = 0; i < JobPropertiesRecord::kCountKinds; ++i)
        if (record.counts[i] > 0)
            rows.push_back({kCountLabels[i], std::to_string(record.counts[i])});
    return rows;
}

std::vector<JobPropertiesRow> ExtentsRows(const JobPropertiesRecord& record)
{
    std::vector<JobPropertiesRow> rows;
    // The row shows only for a positive maximum; JobPropertiesOfScene leaves both values at zero
    // when the scene's luminance range is empty.
    if (record.luminanceMax > 0)
        rows.push_back(
            {"Luminance", std::to_string(record.luminanceMin), std::to_string(record.luminanceMax)});
    rows.push_back({"X Axis", Length(record.xMin), Length(record.xMax)});
    rows.push_back({"Y Axis", Length(record.yMin), Length(record.yMax)});
    rows.push_back({"Z Axis", Length(record.zMin), Length(record.zMax)});
    // The differences are taken in single precision, as the extents are kept.
    rows.push_back({"Total Width", "", Length(record.xMax - record.xMin)});
    rows.push_back({"Total Height", "", Length(record.yMax - record.yMin)});
    rows.push_back({"Total Depth", "", Length(record.zMax - record.zMin)});
    return rows;
}

std::vector<JobPropertiesRow> EstimatesRows(const JobPropertiesRecord& record)
{
    std::vector<JobPropertiesRow> rows;
    // Truncated toward zero: a dwell of 12.9 s shows as 12.
    const int dwell = static_cast<int>(record.dwellSeconds);
    rows.push_back({"Dwell Time", "", FormatEstimateTime(dwell), ""});
    // With no estimates, the slew row and the totals read as zeros.
    const JobPropertiesRecord::Estimate slews = record.estimates.empty() ? JobPropertiesRecord::Estimate{}
                                                                         : record.estimates[0];
    rows.push_back({"Slew Moves", Length(slews.distance), FormatEstimateTime(slews.seconds), ""});
    float totalDistance = static_cast<float>(slews.distance);
    // Slew time and dwell are added as doubles before truncating: 10 s and 2.6 s give 12.
    int totalSeconds = static_cast<int>(slews.seconds + record.dwellSeconds);
    int totalPenDowns = slews.penDowns;
    // Tools sit at indices 1 to ToolCount, and ToolCount is 0 for an empty list, so the loop never
    // indexes it.
    for (int i = 1; i <= record.ToolCount(); ++i) {
        const JobPropertiesRecord::Estimate& tool = record.estimates[i];
        rows.push_back({fmt::format("Tool #{}", tool.tool), Length(tool.distance), FormatEstimateTime(tool.seconds),
                        std::to_string(tool.penDowns)});
        // Each addition is rounded back to float, as the running total is kept.
        totalDistance = static_cast<float>(totalDistance + tool.distance);
        totalSeconds += tool.seconds;
        totalPenDowns += tool.penDowns;
    }
    // A blank row sets the totals apart.
    rows.push_back({"", "", "", ""});
    // The count names only the tools, not the slew entry at index 0.
    rows.push_back({fmt::format("Totals for {} tools", record.ToolCount()), Length(totalDistance),
                    FormatEstimateTime(totalSeconds), std::to_string(totalPenDowns)});
    return rows;
}
