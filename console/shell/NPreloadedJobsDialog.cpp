/*
 * Holds the shared job list and button column. Subclasses insert their own buttons and react once
 * the names are listed. ShowModal asks the controller for the names on every run before the window
 * appears. A transaction failure becomes a message box and wxID_CANCEL, and the dialog is not
 * shown.
 */
#include "NPreloadedJobsDialog.h"

#include "IPrompt.h"
#include "PJobActions.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace ZEL {

NPreloadedJobsDialog::NPreloadedJobsDialog(wxWindow* parent, const wxString& title, long listStyle,
                                           IJobActionController& controller, platform::IPrompt& prompt)
    : wxDialog(parent, wxID_ANY, title), m_jobs(controller), m_prompt(prompt)
{
    m_list = new wxListBox(this, kJobList, wxDefaultPosition, wxSize(240, 160), 0, nullptr, listStyle);
    m_buttons = new wxBoxSizer(wxVERTICAL);
    m_buttons->Add(new wxButton(this, wxID_OK, "OK"), 0, wxEXPAND | wxBOTTOM, 4);
    m_buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxEXPAND | wxBOTTOM, 4);
    // There are no help files on this system.
    auto* help = new wxButton(this, wxID_HELP, "&Help");
    help->Disable();
    m_buttons->Add(help, 0, wxEXPAND | wxBOTTOM, 4);

    auto* listColumn = new wxBoxSizer(wxVERTICAL);
    listColumn->Add(new wxStaticText(this, wxID_ANY, "Pre-loaded &Jobs:"), 0, wxBOTTOM, 4);
    listColumn->Add(m_list, 1, wxEXPAND);
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(listColumn, 1, wxEXPAND | wxALL, 8);
    sizer->Add(m_buttons, 0, wxTOP | wxRIGHT | wxBOTTOM, 8);
    SetSizerAndFit(sizer);
}

void NPreloadedJobsDialog::AddButton(wxWindow* button)
{
    // Index 2 places the button after OK and Cancel and before Help. A button added later goes
    // above those added earlier. SetSizeHints then refits the dialog's minimum size.
    m_buttons->Insert(2, button, 0, wxEXPAND | wxBOTTOM, 4);
    GetSizer()->SetSizeHints(this);
}

int NPreloadedJobsDialog::ShowModal()
{
    try {
        // The list is cleared first so that a second run does not keep the rows of the first.
        m_list->Clear();
        m_names = m_jobs.ListJobs();
        for (const std::string& name : m_names)
            m_list->Append(wxString(name.c_str(), wxCSConv(wxFONTENCODING_CP1252)));
        // Any failure thrown by a subclass's OnListed request is caught by the same handler and
        // also cancels before the dialog shows.
        OnListed();
    } catch (const NTransactionException& failure) {
        ReportFailure(failure);
        return wxID_CANCEL;
    }
    return wxDialog::ShowModal();
}

void NPreloadedJobsDialog::ReportFailure(const NTransactionException& failure)
{
    // The title is converted back to Windows-1252, so the failure text is built from the same kind
    // of bytes as the controller's names.
    const std::string title(GetTitle().mb_str(wxCSConv(wxFONTENCODING_CP1252)));
    m_prompt.MessageBox(PJobActions::FailureText(title, failure.GetCode(), failure.GetText()), "PanelDeck",
                        platform::MB_OK | platform::MB_ICONSTOP);
}

}  // namespace ZEL
