#include "DrillScene.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kArrowBaseFactor = 1.75;
constexpr double kTickBaseFactor = 2.5;
constexpr double kTickLength = 0.09;
constexpr double kLowestTick = -1000;
constexpr double kHighestTick = 1000;

}  // namespace

DrillScene::DrillScene(const std::vector<DrillDefinitionFile::Drill>& drills)
{
    for (const auto& drill : drills)
        if (Widen(drill))
            AddFigure(drill);
    BuildAxes();
}

// Takes the drill into the extents (the whole diameter as margin; X high also takes Y + D, as the preview
// always has). False, with the extents unchanged, when the drill would carry them out of the drawable range.
bool DrillScene::Widen(const DrillDefinitionFile::Drill& d)
{
    if (!std::isfinite(d.x) || !std::isfinite(d.y) || !std::isfinite(d.diameter))
        return false;
    Extents wider{std::min(m_extents.xLow, d.x - d.diameter), std::max({m_extents.xHigh, d.x + d.diameter, d.y + d.diameter}),
                  std::min(m_extents.yLow, d.y - d.diameter), std::max(m_extents.yHigh, d.y + d.diameter)};
    for (double value : {wider.xLow, wider.xHigh, wider.yLow, wider.yHigh})
        if (!(std::fabs(value) <= kMaxExtent))
            return false;
    m_extents = wider;
    return true;
}

void DrillScene::AddFigure(const DrillDefinitionFile::Drill& d)
{
    const double r = d.diameter / 2;
    DrillFigure figure{d.number, d.number == 1 ? kReferenceDrillColour : kDrillColour,
                       {Point{d.x, d.y + r}, Point{d.x, d.y - r}, Point{d.x - r, d.y}, Point{d.x + r, d.y}},
                       {}};
    figure.circle.reserve(724);
    figure.circle.push_back({d.x + r, d.y});
    for (double a = 0; a < 2 * std::numbers::pi; a += kCircleStep)
        figure.circle.push_back({d.x + r * std::cos(a), d.y + r * std::sin(a)});
    figure.circle.push_back({d.x + r * std::cos(2 * std::numbers::pi), d.y + r * std::sin(2 * std::numbers::pi)});
    m_drills.push_back(std::move(figure));
}

void DrillScene::BuildAxes()
{
    const Extents& e = m_extents;
    const double spanX = std::fabs(e.xLow) + e.xHigh, spanY = std::fabs(e.yLow) + e.yHigh;
    const double span = std::max(spanX, spanY);
    const double s = m_shaftRadius = span / 275;
    const double m = m_margin = span / 60;

    m_shafts = {Shaft{{e.xHigh + m, 0}, Direction::MinusX, spanX + 2 * m, s},
                Shaft{{0, e.yHigh + m}, Direction::MinusY, spanY + 2 * m, s}};
    const double arrowBase = kArrowBaseFactor * s;
    m_arrows = {Cone{{e.xHigh + m, 0}, Direction::PlusX, arrowBase, m},
                Cone{{e.xLow - m, 0}, Direction::MinusX, arrowBase, m},
                Cone{{0, e.yHigh + m}, Direction::PlusY, arrowBase, m},
                Cone{{0, e.yLow - m}, Direction::MinusY, arrowBase, m}};

    if (e.xHigh < kTickLimit && e.yHigh < kTickLimit) {
        AddTicks(e.xLow, e.xHigh, Direction::MinusX, Direction::PlusX, true);
        AddTicks(e.yLow, e.yHigh, Direction::MinusY, Direction::PlusY, false);
    }

    const double h = (e.yHigh - e.yLow) * 0.11;
    m_labels = {Label{'X', {e.xHigh + 3 * m, -h / 2}, h}, Label{'Y', {0, e.yHigh + 3 * m}, h}};
}

// A tick cone at every whole unit, pointing away from the origin: from the low extent (truncated towards
// zero, not below -1000) to -1, and from 1 to below the high extent (at most 1000).
void DrillScene::AddTicks(double low, double high, Direction minus, Direction plus, bool alongX)
{
    const double base = kTickBaseFactor * m_shaftRadius;
    auto at = [&](double i) { return alongX ? Point{i, 0} : Point{0, i}; };
    for (double i = std::max(std::trunc(low), kLowestTick); i <= -1; ++i)
        m_ticks.push_back(Cone{at(i), minus, base, kTickLength});
    for (double i = 1; i < std::min(high, kHighestTick); ++i)
        m_ticks.push_back(Cone{at(i), plus, base, kTickLength});
}
