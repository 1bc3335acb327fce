#pragma once
// "Job Information": the material, ten tools, two drills, author and notes that a job sheet prints, with named
// templates of them (CJobInfoTemplates). Choosing a template fills every field from its file; "Save" writes the
// fields under the name typed in the template box. OK hands the texts to the caller; Cancel leaves them.

#include "CJobInfoTemplates.h"

#include <wx/dialog.h>

#include <array>
#include <string>

class wxComboBox;
class wxTextCtrl;

class CJobInfoDlg : public wxDialog {
public:
    static constexpr int kTemplateList = 1033;
    static constexpr int kSaveButton = 1034;
    // The fields' ids in the order of CJobInfoTemplates::Keys().
    static const std::array<int, CJobInfoTemplates::kKeyCount>& FieldIds();

    CJobInfoDlg(wxWindow* parent, CJobInfoTemplates templates = {});

    // The texts, in the order of CJobInfoTemplates::Keys(); empty at construction.
    CJobInfoTemplates::Values texts;
    std::string templateName;

    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    void SaveTemplate();
    void LoadTemplate();

    wxTextCtrl* Field(int id) const;
    wxComboBox* TemplateList() const { return m_templates; }

private:
    wxSizer* MaterialGroup();
    wxSizer* ToolGroup();
    wxSizer* AuthorGroup();
    void AddField(wxWindow* parent, wxSizer* grid, int id, const char* label, int width);

    CJobInfoTemplates m_store;
    wxComboBox* m_templates = nullptr;
    std::array<wxTextCtrl*, CJobInfoTemplates::kKeyCount> m_fields{};
};
