#pragma once
// The rows of the M-code definitions dialog. Each row is the 42-character text the list shows,
// "%7s%12s%15s%8s" of "M" and the M number, the device id, "Active  "/"Inactive" and "Yes"/"No ", and it is
// read back only from its fixed positions (M number 5-6, device 16-18, state letter 26, graphics letter 39).
// Rows stay in text order, which is M-number order.

#include "ProjectFileParams.h"

#include <string>
#include <vector>

class MCodeDefinitions {
public:
    using Entry = ProjectFileParams::MCodeEntry;

    // The fields the Modify MCode dialog accepts: a wider M number or device id would break the row and the
    // seven-character entry; device -1 is the current tool.
    static constexpr int kLowestMCode = 0, kHighestMCode = 99;
    static constexpr int kLowestDevice = -1, kHighestDevice = 999;

    // Rows for the stored entries, taken apart by character position as they are.
    explicit MCodeDefinitions(const std::vector<std::string>& entries);

    const std::vector<std::string>& Rows() const { return m_rows; }

    static std::string RowOf(const Entry& entry);
    static Entry EntryOfRow(const std::string& row);

    // A new definition; one for the same M number is replaced where it stands. The row's index.
    size_t Add(const Entry& entry);
    // Replaces the row: a row of the new M number (the last one) is replaced where it stands, else the
    // definition is sorted in. The row's new index.
    size_t Edit(size_t row, const Entry& entry);
    void Delete(size_t row);

    // The table in row order.
    std::vector<std::string> Entries() const;

private:
    size_t Place(std::string row);

    std::vector<std::string> m_rows;
};
