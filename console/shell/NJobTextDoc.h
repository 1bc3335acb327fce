#pragma once
// A job file opened as a document: the wx side of a job text. The text, its title and path and the
// download cursor live in the NJobText it holds; a controller sending the job shares that text
// with the document, so either may go first.

#include "NJobText.h"

#include <wx/docview.h>

#include <memory>
#include <string>

namespace ZEL {

class NJobTextDoc : public wxDocument {
public:
    explicit NJobTextDoc(JobKind kind = JobKind::Unknown);

    JobKind GetJobKind() const { return m_job->GetJobKind(); }
    int GetJobTypeCode() const { return m_job->GetJobTypeCode(); }
    const std::shared_ptr<NJobText>& GetJob() const { return m_job; }

    // Reads the whole file; a file that cannot be opened or read is reported and not opened.
    bool OnOpenDocument(const wxString& path) override;
    bool DeleteContents() override;
    // Nothing is ever changed in a job document, so there is nothing to ask on closing.
    bool OnSaveModified() override { return true; }

    // The text, the title and the path of another job document; the download cursor stays.
    void CopyFrom(const NJobTextDoc& other);
    bool IsSameTitle(const NJobTextDoc& other) const { return m_job->IsSameTitle(*other.m_job); }
    // The path, with the file's name as the title.
    void SetPathName(const std::string& path, bool addToRecent);

    // The download cursor.
    void SetDownloadMode(JobDownloadMode mode) { m_job->SetDownloadMode(mode); }
    void StartDownload(NRealKelvane* controller) { m_job->StartDownload(controller); }
    std::string ReadDownloadChunk(std::size_t n) { return m_job->ReadDownloadChunk(n); }
    // Ends the download; a document that no window shows is deleted with it.
    void EndDownload(JobDownloadState finalState);

private:
    void ReportLoadFailure(const wxString& path);
    void OnFileClose(wxCommandEvent& event);
    void OnUpdateFileClose(wxUpdateUIEvent& event);

    std::shared_ptr<NJobText> m_job;

    wxDECLARE_EVENT_TABLE();
};

}  // namespace ZEL
