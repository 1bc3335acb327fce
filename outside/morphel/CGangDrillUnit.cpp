/*
 * Keeps the file's drills numbered up to kMaxDrills, and rejects the unit unless the first kept
 * drill is number 1.
 */
#include "CGangDrillUnit.h"

#include <algorithm>

bool CGangDrillUnit::Load(const std::string& path)
{
    m_drills.clear();
    DrillDefinitionFile file;
    file.Load(path);
    for (const Drill& drill : file.Drills())
        if (drill.number <= kMaxDrills)
            m_drills.push_back(drill);
    if (m_drills.empty() || m_drills.front().number != 1)
        m_drills.clear();
    return !m_drills.empty();
}

double CGangDrillUnit::LargestDiameter() const
{
    // Zero when no drills are loaded.
    double largest = 0.0;
    for (const Drill& drill : m_drills)
        largest = std::max(largest, drill.diameter);
    return largest;
}
