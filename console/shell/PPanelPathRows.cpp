/*
 * Keeps the rows of a path page as "name = path" texts in case-blind sorted order and moves one
 * selected row in and out of the name and path fields. Fill builds the rows from paired lists,
 * Select splits a row into the fields, PathEdited or PathChosen puts an edited row back, and
 * TakeLists splits every row again. A replaced row is erased and re-inserted at its sorted place,
 * so its index changes and the selection is dropped each time.
 */
#include "PPanelPathRows.h"

#include "Cp1252Text.h"
#include "PPathStore.h"

#include <algorithm>

namespace ZEL {

namespace {

// A sorted list box orders its rows without regard to letter case.
bool SortsBefore(const std::string& a, const std::string& b)
{
    // Each byte goes through ToLower1252 and is compared as unsigned, so bytes above 127 sort
    // after every ASCII letter; "abc = x" goes before "ABD = y" because 'c' < 'd'.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) {
                                            return static_cast<unsigned char>(ToLower1252(x)) <
                                                   static_cast<unsigned char>(ToLower1252(y));
                                        });
}

}  // namespace

void PPanelPathRows::Fill(const std::vector<std::string>& names, const std::vector<std::string>& paths)
{
    m_rows.clear();
    // Names and paths are taken in pairs; with 3 names and 2 paths only 2 rows are made.
    for (std::size_t i = 0; i < names.size() && i < paths.size(); ++i)
        Insert(Row(names[i], paths[i]));
    // Any old selection index would point into the rebuilt rows, so it goes along with the fields.
    m_selection.reset();
    m_nameField.clear();
    m_pathField.clear();
    m_pathEnabled = false;
}

void PPanelPathRows::Select(std::size_t row)
{
    // An index past the rows is ignored and leaves the current selection and fields as they were.
    if (row >= m_rows.size())
        return;
    m_selection = row;
    Split(m_rows[row], m_nameField, m_pathField);
    m_pathEnabled = true;
}

void PPanelPathRows::PathEdited(const std::string& pathField)
{
    // The field keeps the text even with no row selected, and keeps it empty where the row gets
    // "<Not Assigned>".
    m_pathField = pathField;
    if (!m_selection)
        return;
    ReplaceSelected(m_nameField, pathField.empty() ? PPathStore::kNotAssigned : pathField);
    // The replaced row moved to its sorted place, so the old index no longer names it.
    m_selection.reset();
}

std::string PPanelPathRows::BrowseStart() const
{
    // Browse gets an empty start rather than the placeholder text, which is no folder.
    return m_pathField == PPathStore::kNotAssigned ? std::string() : m_pathField;
}

void PPanelPathRows::PathChosen(const std::string& path)
{
    if (m_selection) {
        ReplaceSelected(m_nameField, path);
        m_selection.reset();
    }
    // The field follows the choice even with no row selected; the path is stored as chosen, empty
    // included.
    m_pathField = path;
}

void PPanelPathRows::TakeLists(std::vector<std::string>& names, std::vector<std::string>& paths) const
{
    names.clear();
    paths.clear();
    // Rows are in sorted order, so the lists come out sorted, not in the order Fill got them.
    for (const std::string& row : m_rows) {
        std::string name;
        std::string path;
        Split(row, name, path);
        names.push_back(std::move(name));
        paths.push_back(std::move(path));
    }
}

std::string PPanelPathRows::Row(const std::string& name, const std::string& path)
{
    return name + " = " + path;
}

void PPanelPathRows::Split(const std::string& row, std::string& name, std::string& path)
{
    // Only the first '=' splits: "Feed = C:\a=b" gives name "Feed" and path "C:\a=b"; a row
    // without '=' is all name and an empty path.
    const std::size_t equals = row.find('=');
    name = row.substr(0, equals);
    path = equals == std::string::npos ? std::string() : row.substr(equals + 1);
    // For a name of blanks only, find_last_not_of gives npos and npos + 1 wraps to 0, so the whole
    // name is erased.
    name.erase(name.find_last_not_of(" \t") + 1);
    // For a path of blanks only, npos is clamped to the size, so the whole path is erased.
    path.erase(0, std::min(path.find_first_not_of(" \t"), path.size()));
}

void PPanelPathRows::Insert(std::string row)
{
    // upper_bound puts a row after any rows that compare equal to it, so rows equal apart from
    // case keep their insertion order.
    m_rows.insert(std::upper_bound(m_rows.begin(), m_rows.end(), row, SortsBefore), std::move(row));
}

void PPanelPathRows::ReplaceSelected(const std::string& name, const std::string& path)
{
    // A selection must be set here; the row is erased before re-inserting so the rows stay sorted.
    m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(*m_selection));
    Insert(Row(name, path));
}

}  // namespace ZEL
