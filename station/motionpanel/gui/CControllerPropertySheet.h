#pragma once
// The connection sheet: one page, "Connection", that edits a serial or network connection of a workspace
// (subkey "NEW" for a new one). OK writes it; Cancel leaves the store as it was.

#include "AppletContext.h"
#include "ConnectionPageModel.h"

#include <wx/panel.h>
#include <wx/propdlg.h>

class wxChoice;
class wxListBox;
class wxStaticBitmap;
class wxStaticText;
class wxTextCtrl;

namespace motionpanel {

class CControllerPropertyPage1 final : public wxPanel {
public:
    enum Id { IDC_PORT = 1003, IDC_DESCRIPTION = 1015, IDC_BAUD = 1029, IDC_PARITY = 1030, IDC_IP = 1031,
              IDC_IP_PORT = 1032, IDC_FIRST_PROMPT = 1033, IDC_SECOND_PROMPT = 1034, IDC_VERIFY = 1036,
              IDC_ICON = 1037 };

    CControllerPropertyPage1(wxWindow* parent, ConnectionPageModel& model, AppletContext& context);

    // Shows the stored connection; false when its type is unknown (the sheet then closes).
    bool Open();
    // A port entry chosen: the icon, prompts and fields of a serial or a network entry.
    void SelectPort(int index);
    // OK: the fields into the model and the store; false, after the user is told why, when they are refused
    // (the sheet then stays open).
    bool Accept();
    void Verify();

private:
    void TakeFields();

    ConnectionPageModel& m_model;
    AppletContext& m_context;
    wxStaticBitmap* m_icon;
    wxListBox* m_ports;
    wxChoice* m_baud;
    wxChoice* m_parity;
    wxTextCtrl* m_ip;
    wxTextCtrl* m_ipPort;
    wxStaticText* m_firstPrompt;
    wxStaticText* m_secondPrompt;
    wxTextCtrl* m_description;
};

class CControllerPropertySheet final : public wxPropertySheetDialog {
public:
    // The caption is string 105 until the caller sets another.
    CControllerPropertySheet(wxWindow* parent, const std::string& workspace, AppletContext& context,
                             const std::string& subkey, const std::string& description);

    CControllerPropertyPage1& Page() { return *m_page; }
    ConnectionPageModel& Model() { return m_model; }
    void Accept();

private:
    ConnectionPageModel m_model;
    CControllerPropertyPage1* m_page;
};

}  // namespace motionpanel
