#include "CGangDrillUnit.h"

#include "CIniFile.h"

#include <algorithm>
#include <fmt/format.h>

bool CGangDrillUnit::Load(const std::string& path)
{
    m_drills.clear();
    CIniFile file([](const std::string&) {});
    if (path.empty() || !file.Load(path))
        return false;
    const int count = std::min(file.GetInt("DRILLS", "Num_Drills", 0), kMaxDrills);
    for (int n = 1; n <= count; ++n) {
        Drill drill;
        drill.x = file.GetDouble("DRILLS", fmt::format("Drill{}_X", n), 0.0);
        drill.y = file.GetDouble("DRILLS", fmt::format("Drill{}_Y", n), 0.0);
        drill.diameter = file.GetDouble("DRILLS", fmt::format("Drill{}_Diameter", n), 0.0);
        m_drills.push_back(drill);
    }
    return !m_drills.empty();
}

double CGangDrillUnit::LargestDiameter() const
{
    double largest = 0.0;
    for (const Drill& drill : m_drills)
        largest = std::max(largest, drill.diameter);
    return largest;
}
