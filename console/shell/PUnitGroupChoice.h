#pragma once
// The choice of one unit group on the Units page: the group's name and code, its units in list order with
// their codes, and which of them is chosen.

#include <string>
#include <utility>
#include <vector>

namespace ZEL {

struct PUnitGroupChoice {
    std::string name;
    int group = 0;
    std::vector<std::pair<std::string, int>> units;  // name and unit code
    std::size_t chosen = 0;

    int ChosenUnit() const { return units.at(chosen).second; }
};

}  // namespace ZEL
