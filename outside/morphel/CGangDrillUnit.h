#pragma once
// A gang-drill unit from a drill definition file: drill 1 is the reference drill that the job positions; the others
// stand at their offsets from it. The file is read by the suite's drill file reader: bounded in size, a drill number
// without keys is a gap and a drill with a value that is not a finite number is left out.

#include "DrillDefinitionFile.h"

#include <string>
#include <vector>

class CGangDrillUnit {
public:
    using Drill = DrillDefinitionFile::Drill;
    // Drills numbered above this are not read: a unit has far fewer, and a record carries the number in 16 bits.
    static constexpr int kMaxDrills = 1000;

    // False (and no drills) when the file cannot be read or has no drill 1: without the reference drill the job's
    // positions say nothing about where the others stand.
    bool Load(const std::string& path);
    // Drill 1 first, then the others by number.
    const std::vector<Drill>& Drills() const { return m_drills; }
    bool Empty() const { return m_drills.empty(); }
    double LargestDiameter() const;

private:
    std::vector<Drill> m_drills;
};
