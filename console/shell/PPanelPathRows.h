#pragma once
// The model of a path page of the Options sheet: one sorted row "name = path" per entry of a path store, the
// selected row split into the name and path fields, and the lists rebuilt from the rows on OK. A path field
// left empty stands for "<Not Assigned>".

#include <optional>
#include <string>
#include <vector>

namespace ZEL {

class PPanelPathRows {
public:
    // The rows of both lists, sorted; nothing selected, the path field and Browse disabled.
    void Fill(const std::vector<std::string>& names, const std::vector<std::string>& paths);

    const std::vector<std::string>& GetRows() const { return m_rows; }
    std::optional<std::size_t> GetSelection() const { return m_selection; }
    // The selected row split at its first "=" into the two fields; the path field and Browse are enabled.
    void Select(std::size_t row);
    const std::string& GetNameField() const { return m_nameField; }
    const std::string& GetPathField() const { return m_pathField; }
    bool IsPathEnabled() const { return m_pathEnabled; }

    // The path field lost the focus holding this text: with a row selected, the row is replaced by the
    // name and the text (sorted into place, no longer selected).
    void PathEdited(const std::string& pathField);
    // The text Browse starts from ("<Not Assigned>" counts as empty).
    std::string BrowseStart() const;
    // Browse chose a path: it replaces the selected row's path (the row is then no longer selected) and fills
    // the path field.
    void PathChosen(const std::string& path);

    // Both lists rebuilt from all rows in row order.
    void TakeLists(std::vector<std::string>& names, std::vector<std::string>& paths) const;

    static std::string Row(const std::string& name, const std::string& path);
    // A row split at its first "=": the name without trailing blanks, the path without leading blanks.
    static void Split(const std::string& row, std::string& name, std::string& path);

private:
    void Insert(std::string row);
    void ReplaceSelected(const std::string& name, const std::string& path);

    std::vector<std::string> m_rows;
    std::optional<std::size_t> m_selection;
    std::string m_nameField;
    std::string m_pathField;
    bool m_pathEnabled = false;
};

}  // namespace ZEL
