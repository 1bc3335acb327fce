#pragma once
// What a job document holds: the job text, its title and path, its kind, and the download cursor
// through which a controller pulls the text while the job is sent. The desktop document wraps one
// and shares it with the controller for the length of a download; a copy made for a download has no
// window, and the controller's letting go of it is what deletes it. User-interface thread only.

#include "JobKind.h"
#include "NRollingBuffer.h"

#include <cstddef>
#include <string>
#include <utility>

namespace ZEL {

class NRealKelvane;

enum JobDownloadMode : int {
    kJobRunWhileSending = 0,
    kJobPreloaded = 1,   // stored on the controller
};

enum JobDownloadState : int {
    kJobNeverDownloaded = 0,
    kJobDownloading = 1,
    kJobDownloadDone = 2,
    kJobDownloadAborted = 3,
};

class NJobText {
public:
    explicit NJobText(JobKind kind = JobKind::Unknown) : m_kind(kind) {}

    JobKind GetJobKind() const { return m_kind; }
    int GetJobTypeCode() const { return ZEL::GetJobTypeCode(m_kind); }

    // Reads the file as text: CR LF becomes LF, every other byte (a lone CR too) stays as it is.
    // False when the file cannot be opened (the text stays as it was) or read (the text is emptied), or when it
    // changed each time it was read (another program writing it; ChangedWhileRead says so).
    bool ReadFile(const std::string& path);
    // Why the last read failed when the file kept changing under it; empty otherwise.
    const std::string& ChangedWhileRead() const { return m_changedWhileRead; }
    void DeleteContents() { m_text.Clear(); }
    // The text, the title and the path name of another job; the download cursor stays as it is.
    void CopyFrom(const NJobText& other);
    bool IsSameTitle(const NJobText& other) const { return m_title == other.m_title; }

    const NRollingBuffer& GetText() const { return m_text; }
    // The title as the controller is told it, in its code page (Windows-1252).
    const std::string& GetTitle() const { return m_title; }
    void SetTitle(std::string windows1252);
    // The title as the user wrote it (UTF-8), as the screen shows it. A letter the controller's code page lacks
    // goes to the controller as '?'.
    const std::string& GetShownTitle() const { return m_shownTitle; }
    void SetShownTitle(std::string utf8);
    // Why the controller is not told the title as it was written, naming every letter Windows-1252 lacks
    // ("Windows-1252 has no characters ..."); empty when it is. Once a document: true the first time the user is to be told.
    std::string TitleNotSentAsWritten() const;
    bool TakeTitleNotice() const { return !std::exchange(m_titleNoticeGiven, true); }
    const std::string& GetPathName() const { return m_pathName; }
    void SetPathName(std::string path) { m_pathName = std::move(path); }

    // The download cursor.
    void SetDownloadMode(JobDownloadMode mode) { m_downloadMode = mode; }
    JobDownloadMode GetDownloadMode() const { return m_downloadMode; }
    void StartDownload(NRealKelvane* controller);
    // The next bytes, at most n, from the download offset; empty at the end of the text.
    std::string ReadDownloadChunk(std::size_t n);
    void EndDownload(JobDownloadState finalState);
    std::size_t GetDownloadOffset() const { return m_downloadOffset; }
    std::size_t GetTotalLength() const { return m_text.GetLength(); }
    bool IsTransmitting() const { return m_downloadOffset < GetTotalLength(); }
    JobDownloadState GetDownloadState() const { return m_downloadState; }
    // The controller pulling the text; null when no download runs. Not owned.
    NRealKelvane* GetController() const { return m_controller; }

private:
    NRollingBuffer m_text;
    std::string m_changedWhileRead;
    std::size_t m_downloadOffset = 0;
    JobDownloadMode m_downloadMode = kJobRunWhileSending;
    NRealKelvane* m_controller = nullptr;
    JobDownloadState m_downloadState = kJobNeverDownloaded;
    JobKind m_kind;
    std::string m_title;
    std::string m_shownTitle;
    std::string m_pathName;
    // The user was told that the title has no Windows-1252 form: a note about the document, not its content.
    mutable bool m_titleNoticeGiven = false;
};

}  // namespace ZEL
