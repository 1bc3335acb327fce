/*
 * Holds what every page shares: references to the sheet's parameters and the user interface, the
 * page kind, whether the page has been shown, and an optional help window. Pages call
 * AddHelpDisplay while they are built and ReportFocus for their controls. After that, focus moving
 * into a control shows its topic and focus leaving clears it, but only while the help window is on
 * screen.
 */
#include "CSettingsPageBase.h"

#include "HelpTopics.h"
#include "SettingsControlIds.h"

#include <wx/html/htmlwin.h>
#include <wx/sizer.h>

namespace {

// A face the help's serif text can use: the metric twin of Times New Roman where the fonts are installed.
const char* const kSerifFace = "Liberation Serif";

}  // namespace

CSettingsPageBase::CSettingsPageBase(wxWindow* book, SettingsPage kind, ProjectFileParams& params,
                                     SetupDeskUi& ui)
    : wxPanel(book), m_params(params), m_ui(ui), m_kind(kind)
{
}

void CSettingsPageBase::Activate()
{
    m_shown = true;
}

wxHtmlWindow* CSettingsPageBase::AddHelpDisplay(wxSizer& sizer)
{
    m_help = new wxHtmlWindow(this, SetupDeskIds::kHelpDisplay, wxDefaultPosition, wxSize(-1, 110),
                              wxHW_SCROLLBAR_AUTO | wxBORDER_SUNKEN);
    m_help->SetStandardFonts(10, kSerifFace);
    sizer.Add(m_help, 1, wxEXPAND | wxALL, 6);
    // A page kind with no opening topic starts with an empty help window.
    if (auto opening = SettingsPageHelp::OpeningTopic(m_kind))
        m_help->SetPage(wxString::FromUTF8(HelpTopics::Html(*opening)));
    // On the DXF page, focus moving into the help window itself neither replaces nor clears the
    // topic it shows.
    if (m_kind != SettingsPage::Dxf)
        ReportFocus({m_help});
    return m_help;
}

void CSettingsPageBase::ReportFocus(std::initializer_list<wxWindow*> controls)
{
    for (wxWindow* control : controls) {
        control->Bind(wxEVT_SET_FOCUS, [this, control](wxFocusEvent& event) {
            if (HelpVisible())
                ShowTopic(SettingsPageHelp::TopicFor(m_kind, control->GetId()));
            // Skip lets the control's own focus handling run as well.
            event.Skip();
        });
        control->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
            if (HelpVisible())
                ClearHelp();
            event.Skip();
        });
    }
}

bool CSettingsPageBase::HelpVisible() const
{
    // A page without a help display, or one whose help is hidden, shows no topics.
    return m_help && m_help->IsShownOnScreen();
}

void CSettingsPageBase::ShowTopic(int topic)
{
    if (m_help)
        m_help->SetPage(wxString::FromUTF8(HelpTopics::Html(topic)));
}

void CSettingsPageBase::ClearHelp()
{
    if (m_help)
        m_help->SetPage(wxEmptyString);
}
