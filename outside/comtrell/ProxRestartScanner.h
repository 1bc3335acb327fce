#pragma once
// Restarting a Tarvo job near a point: finds the first motion whose end point lies within the tolerance of
// (x, y) and builds the job that carries on from there: the header lines, the last tool change before it, a
// move to that point, the pen state there, then every line after it.
//
// Tarvo line forms read: "start_plot ..." and "<n> lang" (header), "<n> tool_change", "<x> <y> AC" (move),
// "<n> PD" / "<n> PU" (pen down / up), "<cx> <cy> <r> <a0> <a1> R" (arc, angles in degrees). Other lines are
// carried along unchanged.

#include <optional>
#include <string>

class ProxRestartScanner {
public:
    // The restart job, or nothing when no end point is near, or the text is no Tarvo job (binary, no header).
    static std::optional<std::string> BuildRestart(const std::string& job, double x, double y, double tolerance);
};
