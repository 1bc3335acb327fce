#pragma once
// A gang-drill unit from a drill definition file ([DRILLS] Num_Drills, Drill<n>_X, _Y, _Diameter): drill 1 is the
// reference drill that the job positions; the others stand at their offsets from it.

#include <string>
#include <vector>

class CGangDrillUnit {
public:
    struct Drill {
        double x = 0.0;
        double y = 0.0;
        double diameter = 0.0;
    };
    // More drills than a unit has are not read (a damaged count would otherwise read for ever).
    static constexpr int kMaxDrills = 1000;

    // False (and no drills) when the file cannot be read or has none.
    bool Load(const std::string& path);
    const std::vector<Drill>& Drills() const { return m_drills; }
    bool Empty() const { return m_drills.empty(); }
    double LargestDiameter() const;

private:
    std::vector<Drill> m_drills;
};
