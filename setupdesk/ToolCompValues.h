#pragma once
// The ten fields of the tool compensation dialog and the table they make: an entry "%02d%f" for every tool
// whose offset is not zero, tools 1 to 10 in order.

#include <array>
#include <string>
#include <vector>

class ToolCompValues {
public:
    static constexpr int kTools = 10;

    // The field texts for a stored table: "0" for a tool without an entry, else the entry's text after its
    // two-digit tool number, as stored. Entries for tools outside 1 to 10 are left out.
    static std::array<std::string, kTools> FieldTexts(const std::vector<std::string>& entries);

    // The table for the fields' values (tool 1 first).
    static std::vector<std::string> Entries(const std::array<double, kTools>& offsets);
};
