/*
 * Turns contours into job-file text, either G-code or the native dialect. WriteOutputFile drives a
 * JobLineWriter through the header, each top-level contour in the list's First/Next order, and the
 * footer. The contour loop stops at the first refused write. WriteContourGroup does the
 * per-contour work recursively. A shared CWriterState carries the current tool and the last
 * position from one contour to the next, so a repeated tool change or a move to where the tool
 * already is gets left out.
 */
#include "JobFileWriter.h"

#include "CContour.h"
#include "CContourList.h"
#include "CToolDefinition.h"
#include "CWriterState.h"
#include "GeomTolerances.h"
#include "JobLineWriter.h"
#include "JobNumberRange.h"

#include <fmt/format.h>

#include <cmath>
#include <system_error>
#include <vector>

namespace {

CToolDefinition* ContourTool(const CContour& contour)
{
    // Only the first tool counts. With none, no tool change is written and native mode writes no
    // PD/PU lines.
    return contour.tools.empty() ? nullptr : contour.tools.front();
}

void WriteToolChange(std::FILE* file, CToolDefinition& tool, CWriterState& state, bool gcode)
{
    // The state keeps a pointer to the last tool, so that tool must stay alive while the state is
    // used.
    if (state.currentTool && state.currentTool->toolNumber == tool.toolNumber)
        return;
    if (gcode)
        fmt::print(file, "G00 T{}\r\n", tool.toolNumber);
    else
        fmt::print(file, "{} tool_change\r\n", tool.toolNumber);
    state.currentTool = &tool;
}

void WriteMoveToStart(std::FILE* file, const CContour& contour, CWriterState& state, bool gcode)
{
    const CPoint3D& start = contour.StartPoint();
    // Only x and y are compared, z never. Example: last point (10, 5) and start (10.00005, 5)
    // differ by less than kPoint, so no move is written.
    bool moved = !state.positioned || std::fabs(start.x - state.lastPoint.x) >= GeomTol::kPoint ||
                 std::fabs(start.y - state.lastPoint.y) >= GeomTol::kPoint;
    if (moved && gcode)
        fmt::print(file, "G00 X{:.5f} Y{:.5f}\r\n", start.x, start.y);
    else if (moved)
        fmt::print(file, "{:.5f} {:.5f} AC\r\n", start.x, start.y);
    // Updated even when no move was written, so small offsets do not pile up against an old
    // position.
    state.lastPoint.x = start.x;
    state.lastPoint.y = start.y;
    state.positioned = true;
}

}  // namespace

bool WriteOutputFile(std::FILE* file, CContourList* list, int mode, bool invertY, JobLanguageCodes languages,
                     std::string* cause)
{
    if (!file || !list)
        return false;
    JobLineWriter writer(file, mode, invertY, languages);
    writer.WriteHeader();
    // The failure check in the condition stops the walk at the first refused write. The footer
    // call that follows then writes nothing, because JobLineWriter skips every write after a
    // failure.
    for (CContour* contour = list->First(); contour && writer.FailureCause() == 0; contour = list->Next())
        writer.Write(*contour);
    writer.WriteFooter();
    if (writer.FailureCause() == 0)
        return true;
    if (cause)
        *cause = writer.FailureText();
    return false;
}

void WriteContourGroup(std::FILE* file, CContour* contour, CWriterState& state, int mode)
{
    if (!file || !contour)
        return;
    const bool gcode = mode == kGCodeMode;
    // Nested contours are written before their parent, each after its own nested ones, so the
    // innermost comes first.
    for (CContour* child : contour->NestedContours())
        WriteContourGroup(file, child, state, mode);

    CToolDefinition* tool = ContourTool(*contour);
    if (tool)
        WriteToolChange(file, *tool, state, gcode);
    WriteMoveToStart(file, *contour, state, gcode);
    // G-code always brackets the elements with M12/M22. The native dialect writes PD/PU only when
    // there is a tool number to put in front.
    if (gcode)
        std::fputs("M12\r\n", file);
    else if (tool)
        fmt::print(file, "{} PD\r\n", tool->toolNumber);
    contour->ForEachOwnElement([&](CGeomElement& element) {
        if (gcode)
            element.WriteGCode(file, state);
        else
            element.WriteNative(file, state);
    });
    if (gcode)
        std::fputs("M22\r\n", file);
    else if (tool)
        fmt::print(file, "{} PU\r\n", tool->toolNumber);
}

bool InJobRange(const CContour& contour)
{
    const CBounds3D bounds = contour.GetBounds();
    // A contour with no extent has no corner to check, so it counts as in range.
    if (bounds.IsEmpty())
        return true;
    // The minimum and maximum corners hold every x, y and z bound of the box, so checking these
    // two covers all eight corners.
    for (const CPoint3D& corner : {bounds.Min(), bounds.Max()}) {
        if (!IsJobNumber(corner.x) || !IsJobNumber(corner.y) || !IsJobNumber(corner.z))
            return false;
    }
    return true;
}
