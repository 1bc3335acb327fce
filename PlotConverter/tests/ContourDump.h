#pragma once
// A contour list as one line of text per contour, so that a test can state the expected geometry as a table
// row: "T<tool> from x,y,z" then " L x,y,z" per line end and " A(cx,cy r a0>a1 ccw|cw) x,y,z" per arc.

#include "CArcSegment.h"
#include "CContour.h"
#include "CContourList.h"
#include "CToolDefinition.h"

#include <fmt/format.h>

#include <cmath>
#include <string>
#include <vector>

// Rounding noise around zero is shown as 0, not -0.
inline double Shown(double v)
{
    return std::fabs(v) < 5e-6 ? 0.0 : v;
}

inline std::string DumpPoint(const CPoint3D& p)
{
    return fmt::format("{:.5f},{:.5f},{:.5f}", Shown(p.x), Shown(p.y), Shown(p.z));
}

inline std::string DumpContour(CContour& contour)
{
    std::string text = fmt::format("T{} from {}", contour.tools.empty() ? -1 : contour.tools.front()->toolNumber,
                                   DumpPoint(contour.StartPoint()));
    for (CGeomElement* e = contour.First(); e; e = contour.Next()) {
        if (e->GetType() == kGeomArc) {
            auto* arc = static_cast<CArcSegment*>(e);
            text += fmt::format(" A({:.5f},{:.5f} {:.5f} {:.5f}>{:.5f} {}) {}", Shown(arc->Centre().x), Shown(arc->Centre().y),
                                arc->Radius(), arc->StartAngle(), arc->EndAngle(),
                                arc->IsCounterClockwise() ? "ccw" : "cw", DumpPoint(arc->EndPoint()));
        } else if (e->IsContour()) {
            text += " [" + DumpContour(*static_cast<CContour*>(e)) + "]";
        } else {
            text += " L " + DumpPoint(e->EndPoint());
        }
    }
    return text;
}

inline std::vector<std::string> DumpList(CContourList& list)
{
    std::vector<std::string> lines;
    for (CContour* contour = list.First(); contour; contour = list.Next())
        lines.push_back(DumpContour(*contour));
    return lines;
}
