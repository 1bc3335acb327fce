#pragma once
// "Dialog Paths" and "Panel Paths": the rows "name = path" of one path store, the selected row's name and
// path, and Browse for a panel file. The lists come in before the sheet runs and go out after OK; a page
// never shown gives back what it was given.

#include "PPanelPathRows.h"

#include <wx/panel.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class wxButton;
class wxListBox;
class wxTextCtrl;

namespace ZEL {

struct FileDialogRequest;

class NPanelPathsDlg : public wxPanel {
public:
    static constexpr int kRows = 1113;
    static constexpr int kName = 1110;
    static constexpr int kPath = 1111;
    static constexpr int kBrowse = 1112;

    using FileChooser = std::function<std::optional<std::string>(wxWindow* parent, const FileDialogRequest&)>;

    NPanelPathsDlg(wxWindow* parent, FileChooser chooseFile);

    void SetLists(std::vector<std::string> names, std::vector<std::string> paths);
    const std::vector<std::string>& GetNames() const { return m_names; }
    const std::vector<std::string>& GetPaths() const { return m_paths; }

    // When the page is first shown: the rows from the lists.
    void Initialise();
    // The OK step: both lists from the rows.
    void Apply();

    wxListBox* GetRowList() const { return m_rows; }
    wxTextCtrl* GetPathField() const { return m_path; }
    wxButton* GetBrowseButton() const { return m_browse; }
    // The path field's text taken as when it loses the focus.
    void TakePathField();

private:
    void ShowRows();
    void ShowFields();
    void OnBrowse();

    FileChooser m_chooseFile;
    std::vector<std::string> m_names;
    std::vector<std::string> m_paths;
    PPanelPathRows m_model;
    wxListBox* m_rows = nullptr;
    wxTextCtrl* m_name = nullptr;
    wxTextCtrl* m_path = nullptr;
    wxButton* m_browse = nullptr;
};

}  // namespace ZEL
