#pragma once
// The module version grid as plain data: three texts a row. Row 0 holds the titles, row 1 the family codes,
// row 2 the firmware, rows 3 and on the modules (name and number in column 0). Row 1 is marked when the
// machine's family code differs from the file's.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

class ModuleGrid {
public:
    using Row = std::array<std::string, 3>;
    static constexpr std::size_t kFamilyRow = 1;
    static constexpr std::size_t kFirmwareRow = 2;
    static constexpr std::size_t kFirstModuleRow = 3;
    static constexpr std::size_t kMachineColumn = 1;
    static constexpr std::size_t kLocalColumn = 2;
    // Background of the marked row's cells, as red, green, blue.
    static constexpr unsigned char kMismatchRed = 255, kMismatchGreen = 150, kMismatchBlue = 150;
    static constexpr const char* kMissing = "???";

    ModuleGrid() { Reset(); }

    // Titles, "FAMILY CODE" and "FIRMWARE" with missing values; no marking, row 1 current.
    void Reset();

    std::size_t RowCount() const { return m_rows.size(); }
    const Row& RowAt(std::size_t row) const { return m_rows.at(row); }
    const std::string& Cell(std::size_t row, std::size_t column) const { return m_rows.at(row).at(column); }
    void SetCell(std::size_t row, std::size_t column, std::string text) { m_rows.at(row).at(column) = std::move(text); }
    void AppendRow(Row row) { m_rows.push_back(std::move(row)); }
    // The first row from row 1 down whose column 0 is exactly `text`.
    std::optional<std::size_t> FindRow(const std::string& text) const;

    bool FamilyRowMarked() const { return m_familyMarked; }
    void MarkFamilyRow() { m_familyMarked = true; }
    std::size_t CurrentRow() const { return m_currentRow; }
    void SetCurrentRow(std::size_t row) { m_currentRow = row; }

private:
    std::vector<Row> m_rows;
    bool m_familyMarked = false;
    std::size_t m_currentRow = kFamilyRow;
};
