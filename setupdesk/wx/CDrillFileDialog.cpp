/*
 * Shows a modal open dialog that pairs a file chooser with an optional OpenGL drill preview.
 * Changing the selection reloads the preview and its notice text. OK or activating a file accepts
 * only an existing regular file: TryAccept stores it in m_path and ends the dialog with wxID_OK.
 * Paths pass between wxString and std::string in the file-name encoding, both ways.
 */
#include "CDrillFileDialog.h"

#include "CDrillPreviewWnd.h"

#include <wx/button.h>
#include <wx/filectrl.h>
#include <wx/filename.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <filesystem>

namespace {

// Converts to bytes in the file-name encoding, the reverse of the wxConvFileName decoding in the
// constructor.
std::string PathBytes(const wxString& path)
{
    return std::string(path.fn_str());
}

}  // namespace

CDrillFileDialog::CDrillFileDialog(wxWindow* parent, const std::string& currentPath)
    : wxDialog(parent, wxID_ANY, "Open", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    const wxFileName current(wxString(currentPath.c_str(), *wxConvFileName));
    wxString folder = current.GetPath();
    // If the current path has no folder, or its folder is gone, the chooser starts in the working
    // directory instead.
    if (folder.empty() || !wxFileName::DirExists(folder))
        folder = wxFileName::GetCwd();
    m_files = new wxFileCtrl(this, wxID_ANY, folder, current.GetFullName(), kFilter, wxFC_OPEN, wxDefaultPosition,
                             wxSize(520, 360));

    auto* previewColumn = new wxBoxSizer(wxVERTICAL);
    previewColumn->Add(new wxStaticText(this, wxID_ANY, "Drill Preview:"), 0, wxBOTTOM, 4);
    // Without OpenGL on the display the dialog works without the preview.
    if (platform::COpenGLWnd::IsOpenGLAvailable()) {
        const wxSize size(kPreviewWidth, kPreviewHeight);
        m_preview = new CDrillPreviewWnd(this, kPreviewId, wxDefaultPosition, size, wxBORDER_SIMPLE, "Drill Preview");
        m_preview->SetMinSize(size);
        m_preview->SetMaxSize(size);
        previewColumn->Add(m_preview);
        m_notice = new wxStaticText(this, wxID_ANY, "", wxDefaultPosition, wxSize(kPreviewWidth, -1));
        previewColumn->Add(m_notice, 0, wxTOP, 4);
    }

    auto* body = new wxBoxSizer(wxHORIZONTAL);
    body->Add(m_files, 1, wxEXPAND | wxALL, 8);
    body->Add(previewColumn, 0, wxTOP | wxRIGHT | wxBOTTOM, 8);
    auto* page = new wxBoxSizer(wxVERTICAL);
    page->Add(body, 1, wxEXPAND);
    page->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(page);

    m_files->Bind(wxEVT_FILECTRL_SELECTIONCHANGED, &CDrillFileDialog::SelectionChanged, this);
    m_files->Bind(wxEVT_FILECTRL_FILEACTIVATED, [this](wxFileCtrlEvent&) { TryAccept(); });
    // Handling wxID_OK here means the OK button closes the dialog only through TryAccept's
    // existence check.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { TryAccept(); }, wxID_OK);
    // m_preview stays null when OpenGL is unavailable, and ShowPreviewOf dereferences it and
    // m_notice, so every caller checks for the preview first.
    if (m_preview && current.FileExists())
        ShowPreviewOf(currentPath);
}

void CDrillFileDialog::ShowPreviewOf(const std::string& path)
{
    m_preview->LoadDrillFile(path);
    m_notice->SetLabel(wxString::FromUTF8(m_preview->Notice()));
    // Wrapping to the preview width keeps a long notice from widening the preview column.
    m_notice->Wrap(kPreviewWidth);
}

void CDrillFileDialog::SelectionChanged(wxFileCtrlEvent&)
{
    // Between two files the chooser reports an empty selection: the preview keeps the last file.
    const wxString path = m_files->GetPath();
    if (path.empty() || !m_preview)
        return;
    ShowPreviewOf(PathBytes(path));
}

void CDrillFileDialog::TryAccept()
{
    // The file must exist; otherwise the dialog stays open, as the desktop's open dialog does.
    const std::string path = PathBytes(m_files->GetPath());
    std::error_code error;
    // The error_code overload does not throw, so an unreadable path counts as missing. Directories
    // also fail is_regular_file, so they are rejected.
    if (path.empty() || !std::filesystem::is_regular_file(path, error)) {
        wxBell();
        return;
    }
    m_path = path;
    EndModal(wxID_OK);
}
