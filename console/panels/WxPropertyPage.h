#pragma once
// One page of the property sheet on the screen, built from the page's control descriptions and laid out with
// sizers. It mirrors the page's fields: into the controls when the page is shown, back from them before the
// page checks or handles a button; typing and clicks reach the page as they happen.

#include "NPropertyPage.h"

#include <wx/panel.h>

#include <map>

class wxChoice;
class wxRadioButton;
class wxSpinButton;
class wxSpinEvent;
class wxTextCtrl;

namespace ZEL {

class IPageServices;
class NPicPreview;

class WxPropertyPage : public wxPanel {
public:
    WxPropertyPage(wxWindow* parent, NPropertyPage& page, IPageServices& services);

    NPropertyPage& GetPage() const { return m_page; }
    // The page's fields into the controls.
    void ShowFields();
    // The controls' texts into the page's fields.
    void TakeTexts();
    // Selects a field's whole text and gives it the focus (after a failed check).
    void SelectField(int fieldId);
    NPicPreview* FindPreview(int previewId) const;

private:
    void AddControl(wxSizer& sizer, const PageControl& control);
    void AddEdit(wxSizer& sizer, const PageControl& control);
    void AddRadioGroup(wxSizer& sizer, const PageControl& control);
    void AddDropList(wxSizer& sizer, const PageControl& control);
    void OnText(int fieldId);
    void OnButton(int buttonId);

    NPropertyPage& m_page;
    IPageServices& m_services;
    std::map<int, wxTextCtrl*> m_texts;
    std::map<int, wxSpinButton*> m_spins;
    std::map<int, wxChoice*> m_lists;
    // Each group's buttons after a hidden first one, checked while the group's index is -1 (none).
    std::map<int, std::vector<wxRadioButton*>> m_radios;
    std::map<int, NPicPreview*> m_previews;
    bool m_showing = false;
};

}  // namespace ZEL
