/*
 * Keeps the M-code list as formatted row text in sorted order, and converts between that text, the
 * seven-character stored entries and Entry values. The constructor formats and sorts the stored
 * entries. Add and Edit format an Entry and pass the row to Place, which overwrites the last row
 * with the same M number or inserts it by text order. Entries reads the fixed positions back into
 * stored form, and Slice and CharAt turn any read past the end into empty text or a NUL.
 */
#include "MCodeDefinitions.h"

#include "NumberText.h"

#include <fmt/format.h>

#include <algorithm>

namespace {

// These offsets follow from FormatRow's widths: "M05" right-aligned in 7 starts at 5, the device
// right-aligned in the next 12 starts at 16, the eight-letter state in 15 starts at 26, and "Yes"
// in 8 starts at 39.
constexpr size_t kMNumberAt = 5, kDeviceAt = 16, kStateAt = 26, kGraphicsAt = 39;

std::string_view Slice(std::string_view text, size_t from, size_t count)
{
    return from < text.size() ? text.substr(from, count) : std::string_view();
}

char CharAt(std::string_view text, size_t at)
{
    return at < text.size() ? text[at] : '\0';
}

std::string FormatRow(std::string_view mNumber, std::string_view device, bool active, bool graphics)
{
    return fmt::format("{:>7}{:>12}{:>15}{:>8}", fmt::format("M{}", mNumber), device,
                       active ? "Active  " : "Inactive", graphics ? "Yes" : "No ");
}

std::string_view MNumberOf(const std::string& row)
{
    return Slice(row, kMNumberAt, 2);
}

}  // namespace

MCodeDefinitions::MCodeDefinitions(const std::vector<std::string>& entries)
{
    for (const std::string& entry : entries)
        m_rows.push_back(FormatRow(Slice(entry, 0, 2), Slice(entry, 2, 3), CharAt(entry, 5) == '1',
                                   CharAt(entry, 6) == '1'));
    // The sort is stable, so stored entries with identical row text keep their stored order.
    std::stable_sort(m_rows.begin(), m_rows.end());
}

std::string MCodeDefinitions::RowOf(const Entry& entry)
{
    return FormatRow(fmt::format("{:02}", entry.mNumber), fmt::format("{:03}", entry.deviceId), entry.deviceActive,
                     entry.previewGraphics);
}

MCodeDefinitions::Entry MCodeDefinitions::EntryOfRow(const std::string& row)
{
    Entry entry;
    entry.mNumber = ParseIntLikeAtoi(Slice(row, kMNumberAt, 2));
    entry.deviceId = ParseIntLikeAtoi(Slice(row, kDeviceAt, 3));
    entry.deviceActive = CharAt(row, kStateAt) == 'A';
    entry.previewGraphics = CharAt(row, kGraphicsAt) == 'Y';
    return entry;
}

size_t MCodeDefinitions::Place(std::string row)
{
    auto sameNumber = std::find_if(m_rows.rbegin(), m_rows.rend(),
                                   [&](const std::string& r) { return MNumberOf(r) == MNumberOf(row); });
    if (sameNumber != m_rows.rend()) {
        *sameNumber = std::move(row);
        // This turns the reverse iterator into a forward index: a match on the last of three rows
        // gives 3 - 1 = 2.
        return static_cast<size_t>(m_rows.rend() - sameNumber) - 1;
    }
    // The new row goes after any rows with equal text.
    auto at = std::upper_bound(m_rows.begin(), m_rows.end(), row);
    return static_cast<size_t>(m_rows.insert(at, std::move(row)) - m_rows.begin());
}

size_t MCodeDefinitions::Add(const Entry& entry)
{
    return Place(RowOf(entry));
}

size_t MCodeDefinitions::Edit(size_t row, const Entry& entry)
{
    // The old row is erased first, so Place can never match it and the returned index counts
    // without it; an index past the end erases nothing, and the call then acts as Add.
    if (row < m_rows.size())
        m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(row));
    return Place(RowOf(entry));
}

void MCodeDefinitions::Delete(size_t row)
{
    if (row < m_rows.size())
        m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(row));
}

std::vector<std::string> MCodeDefinitions::Entries() const
{
    std::vector<std::string> entries;
    for (const std::string& row : m_rows)
        entries.push_back(fmt::format("{}{}{}{}", Slice(row, kMNumberAt, 2), Slice(row, kDeviceAt, 3),
                                      CharAt(row, kStateAt) == 'A' ? '1' : '0',
                                      CharAt(row, kGraphicsAt) == 'Y' ? '1' : '0'));
    return entries;
}
