/*
 * Keeps fixture rows as the texts they were stored with and formats numbers only when a row is
 * added or edited; the constructor parses and sorts entries, Add and Edit refuse a number text
 * another row holds.
 */
#include "FixtureTable.h"

#include "NumberText.h"

#include <algorithm>

const char* const FixtureTable::kDuplicateMessage =
    "There is already a fixture with this number defined (no changes made)";

namespace {

// Plain string comparison: "10" sorts before "2", and "2" before "20".
bool ByNumberText(const FixtureTable::Row& a, const FixtureTable::Row& b)
{
    return a.number < b.number;
}

FixtureTable::Row RowOf(int number, double x, double y)
{
    return {FormatIntLikePrintf(number), FormatDoubleLikePrintf(x), FormatDoubleLikePrintf(y)};
}

}  // namespace

FixtureTable::FixtureTable(const std::vector<std::string>& entries)
{
    for (const std::string& entry : entries) {
        size_t first = entry.find(',');
        // "5,1.5,2" gives number "5", x "1.5", y "2"; "7,3" leaves y empty; "1,2,3,4" gives y
        // "3,4".
        size_t second = first == std::string::npos ? std::string::npos : entry.find(',', first + 1);
        Row row;
        row.number = entry.substr(0, first);
        if (first != std::string::npos)
            row.x = entry.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
        if (second != std::string::npos)
            row.y = entry.substr(second + 1);
        m_rows.push_back(std::move(row));
    }
    // Stable, so rows from the file with equal number texts keep their stored order.
    std::stable_sort(m_rows.begin(), m_rows.end(), ByNumberText);
}

bool FixtureTable::HasNumber(const std::string& number, size_t except) const
{
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (i != except && m_rows[i].number == number)
            return true;
    return false;
}

bool FixtureTable::Add(int number, double x, double y)
{
    Row row = RowOf(number, x, y);
    // The row count as except excludes no row, so every existing row is checked.
    if (HasNumber(row.number, m_rows.size()))
        return false;
    m_rows.insert(std::upper_bound(m_rows.begin(), m_rows.end(), row, ByNumberText), std::move(row));
    return true;
}

bool FixtureTable::Edit(size_t row, int number, double x, double y)
{
    if (row >= m_rows.size())
        return false;
    Row edited = RowOf(number, x, y);
    if (HasNumber(edited.number, row))
        return false;
    m_rows[row] = std::move(edited);
    return true;
}

void FixtureTable::Delete(size_t row)
{
    if (row < m_rows.size())
        m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(row));
}

std::vector<std::string> FixtureTable::Entries() const
{
    std::vector<std::string> entries;
    for (const Row& row : m_rows)
        entries.push_back(row.number + "," + row.x + "," + row.y);
    return entries;
}
