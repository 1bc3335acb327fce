#pragma once
// The item property sheet on the screen: a notebook of pages without Apply, OK and Cancel, and the sheet's
// own buttons. Every page change, OK and sheet button goes through the sheet's run, so only the pages the user
// opened are checked and take their fields; a field that fails shows its message, and its page stays with the
// field selected. The controllers are polled while it waits, as the console's other modal dialogs do.

#include "NControlProperties.h"

#include <wx/propdlg.h>

#include <vector>

namespace platform {
class IPrompt;
}

class wxBookCtrlEvent;

namespace ZEL {

class IPageServices;
class NPicPreview;
class WxPropertyPage;

class WxPropertySheet : public wxPropertySheetDialog {
public:
    WxPropertySheet(wxWindow* parent, NControlProperties& sheet, IPageServices& services, platform::IPrompt& prompt);

    int ShowModal() override;

    WxPropertyPage* GetPageWindow(std::size_t index) const { return m_pages.at(index); }
    // The preview of the shown page.
    NPicPreview* FindPreview(int previewId) const;

private:
    void AddSheetButtons();
    void OnPageChanging(wxBookCtrlEvent& event);
    void OnOk(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnSheetButton(int buttonId);
    void OnIdle(wxIdleEvent& event);
    // Shows the failure and keeps its page; true when there was one.
    bool Refused(const PageCheck& failure);
    void EndWhenDone();

    NControlProperties& m_sheet;
    IPageServices& m_services;
    platform::IPrompt& m_prompt;
    std::vector<WxPropertyPage*> m_pages;
    int m_idleCount = 0;
};

}  // namespace ZEL
