#include "NJobTextDoc.h"

#include "FileFailureReason.h"
#include "IPrompt.h"
#include "NJobDocTemplate.h"

#include <wx/filename.h>

namespace ZEL {

namespace {

constexpr const char* kFailedToOpenText = "Failed to open document.";

}  // namespace

// File Close reaches the document of the job window in front.
wxBEGIN_EVENT_TABLE(NJobTextDoc, wxDocument)
    EVT_MENU(wxID_CLOSE, NJobTextDoc::OnFileClose)
    EVT_UPDATE_UI(wxID_CLOSE, NJobTextDoc::OnUpdateFileClose)
wxEND_EVENT_TABLE()

NJobTextDoc::NJobTextDoc(JobKind kind) : m_job(std::make_shared<NJobText>(kind))
{
}

bool NJobTextDoc::OnOpenDocument(const wxString& path)
{
    if (!m_job->ReadFile(std::string(path.utf8_str()))) {
        ReportLoadFailure(path);
        return false;
    }
    return true;
}

// The file and the system's reason follow, so that a recent file that has gone or a share not mounted is told
// apart from a damaged job.
void NJobTextDoc::ReportLoadFailure(const wxString& path)
{
    const auto* jobTemplate = dynamic_cast<const NJobDocTemplate*>(GetDocumentTemplate());
    // A file that kept changing while it was read is told as such: looked at afterwards it may read well.
    const std::string& changing = m_job->ChangedWhileRead();
    const std::string text = std::string(kFailedToOpenText) + "\n\n" + std::string(path.utf8_str()) + ": " +
                             (changing.empty() ? FileReadFailureReason(std::string(path.utf8_str())) : changing);
    if (jobTemplate && jobTemplate->GetPrompt())
        jobTemplate->GetPrompt()->MessageBox(text, std::string(wxTheApp->GetAppName().utf8_str()),
                                             platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

bool NJobTextDoc::DeleteContents()
{
    m_job->DeleteContents();
    return wxDocument::DeleteContents();
}

void NJobTextDoc::CopyFrom(const NJobTextDoc& other)
{
    m_job->CopyFrom(*other.m_job);
    SetTitle(other.GetTitle());
    SetFilename(other.GetFilename());
}

void NJobTextDoc::SetPathName(const std::string& path, bool addToRecent)
{
    const wxString wxPath = wxString::FromUTF8(path);
    const wxString name = wxFileName(wxPath).GetFullName();
    SetTitle(name);
    // Shown as written; the controller is told its Windows-1252 form.
    m_job->SetShownTitle(std::string(name.utf8_str()));
    m_job->SetPathName(path);
    SetFilename(wxPath, true);
    if (addToRecent && GetDocumentManager())
        GetDocumentManager()->AddFileToHistory(wxPath);
}

void NJobTextDoc::OnFileClose(wxCommandEvent&)
{
    if (GetDocumentManager())
        GetDocumentManager()->CloseDocument(this);
}

void NJobTextDoc::OnUpdateFileClose(wxUpdateUIEvent& event)
{
    event.Enable(true);
}

void NJobTextDoc::EndDownload(JobDownloadState finalState)
{
    m_job->EndDownload(finalState);
    if (GetViewsVector().empty())
        delete this;
}

}  // namespace ZEL
