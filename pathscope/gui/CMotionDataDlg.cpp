/*
 * Builds the Motion Data dialog: a Save button above a read-only styled text control that fills
 * the rest of the client area and is resized on every size event. Append and Clear lift the
 * read-only flag only for their own edit. Text reads the control back as raw bytes, so
 * SaveMotionText writes exactly what was appended, to a path from the injected chooser.
 */
#include "CMotionDataDlg.h"

#include "PathScopeProfile.h"
#include "TextFileIo.h"
#include "WxFileDialogs.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/stc/stc.h>

#include <filesystem>

namespace {

constexpr int kMargin = 8;

}  // namespace

CMotionDataDlg::CMotionDataDlg(wxWindow* parent, platform::IPrompt& prompt, SavePathChooser chooseSavePath)
    : wxDialog(parent, wxID_ANY, "Motion Data", wxDefaultPosition, wxSize(400, 300),
               wxCAPTION | wxSYSTEM_MENU | wxRESIZE_BORDER | wxCLOSE_BOX),
      m_prompt(prompt),
      m_chooseSavePath(std::move(chooseSavePath))
{
    // The text's top follows the button: with the button at y 4 (half of kMargin), the text starts
    // 4 pixels below the button's bottom edge.
    auto* save = new wxButton(this, kSaveButton, "Save", wxPoint(kMargin, kMargin / 2));
    const int textTop = save->GetRect().GetBottom() + kMargin / 2;
    m_text = new wxStyledTextCtrl(this, kText, wxPoint(kMargin, textTop), wxDefaultSize, wxBORDER_SUNKEN);
    // Single-byte text handled through the raw calls: what the translator sent is what is saved. The control's
    // own setter allows only UTF-8, so the editor is told directly.
    constexpr int kSetCodePage = 2037;
    m_text->SendMsg(kSetCodePage, 0, 0);
    m_text->SetMarginWidth(1, 0);
    m_text->SetUseHorizontalScrollBar(true);
    m_text->SetUseVerticalScrollBar(true);
    m_text->SetWrapMode(wxSTC_WRAP_NONE);
    m_text->SetReadOnly(true);
    LayoutText();
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        LayoutText();
    });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { SaveMotionText(); }, kSaveButton);
    // Closing hides the window; the main window destroys it with the next job or its own end.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
        // A close that cannot be vetoed goes on to the default handling instead of leaving a
        // hidden window.
        if (event.CanVeto())
            Hide();
        else
            event.Skip();
    });
}

void CMotionDataDlg::LayoutText()
{
    if (!m_text)
        return;
    const wxSize client = GetClientSize();
    // For example, a 400 by 300 client area gives a 380 by 255 text control.
    m_text->SetSize(client.x - kWidthMargin, client.y - kHeightMargin);
}

void CMotionDataDlg::Append(std::string_view bytes)
{
    // Between calls the control is read-only, so the flag is lifted only for this insertion; the
    // second DocumentEnd leaves the caret and view on the newly added bytes.
    m_text->SetReadOnly(false);
    m_text->DocumentEnd();
    m_text->AppendTextRaw(bytes.data(), static_cast<int>(bytes.size()));
    m_text->DocumentEnd();
    m_text->SetReadOnly(true);
}

void CMotionDataDlg::Clear()
{
    m_text->SetReadOnly(false);
    m_text->ClearAll();
    m_text->SetReadOnly(true);
    m_text->Update();
}

std::string CMotionDataDlg::Text() const
{
    const int length = m_text->GetLength();
    if (length == 0)
        return {};
    // The raw range returns the stored bytes without conversion, matching what AppendTextRaw put
    // in, so a save writes them unchanged.
    const wxCharBuffer bytes = m_text->GetTextRangeRaw(0, length);
    return std::string(bytes.data(), bytes.length());
}

void CMotionDataDlg::SaveMotionText()
{
    const std::optional<std::string> path = m_chooseSavePath(this);
    if (!path)
        return;
    std::string error;
    // Only failure is reported, with the error text from ReplaceFileContents; a successful save
    // shows nothing.
    if (!ReplaceFileContents(*path, Text(), error))
        m_prompt.MessageBox("Cannot save " + *path + ": " + error, pathscope_profile::kApplication,
                            platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

std::optional<std::string> CMotionDataDlg::ChooseSavePath(wxWindow* parent)
{
    wxFileDialog dialog(parent, "Save Job File", "", "Motion.trj",
                        WxFileDialogs::ToolkitFilter("Tarvo Job Files (*.TRJ)|*.TRJ|All Files (*.*)|*.*||"),
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() != wxID_OK)
        return std::nullopt;
    std::filesystem::path path = dialog.GetPath().utf8_string();
    // The default extension, as a name typed without one gets it.
    if (!path.has_extension())
        path += ".trj";
    return path.string();
}
