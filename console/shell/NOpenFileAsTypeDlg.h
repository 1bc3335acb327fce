#pragma once
// "Open File As": the user picks the kind of job a file is opened as, when its extension does not
// tell. The caller adds the templates in order; each is listed by its file-new name.

#include <wx/dialog.h>

#include <vector>

class wxListBox;

namespace ZEL {

class NJobDocTemplate;

class NOpenFileAsTypeDlg final : public wxDialog {
public:
    static constexpr int kTemplateList = 1090;

    explicit NOpenFileAsTypeDlg(wxWindow* parent);

    void AddTemplate(NJobDocTemplate* jobTemplate) { m_templates.push_back(jobTemplate); }
    // Lists the templates that have a file-new name and selects the first.
    bool TransferDataToWindow() override;
    // The selected template; null when none is selected.
    NJobDocTemplate* GetChosenTemplate() const;
    wxListBox* GetList() const { return m_list; }

private:
    std::vector<NJobDocTemplate*> m_templates;
    wxListBox* m_list;
};

}  // namespace ZEL
