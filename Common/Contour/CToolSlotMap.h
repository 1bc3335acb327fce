#pragma once
// Tool number to magazine slot, as a machine's tool table assigns them.

#include <utility>
#include <vector>

class CToolSlotMap {
public:
    void Add(int toolNumber, int slot) { m_slots.emplace_back(toolNumber, slot); }
    // The slot of the first entry for the tool, 0 when the tool has none.
    int Lookup(int toolNumber) const;

private:
    std::vector<std::pair<int, int>> m_slots;
};
