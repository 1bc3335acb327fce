#pragma once
// The base of the three job templates (HPGL, G&M code, ESSI): which files a template takes by their
// extension, and opening a job file as a document of this template. A file is opened as a new
// document every time, even when it is already open: the user may want a second look at it.

#include "JobKind.h"

#include <wx/docview.h>

#include <string>

namespace platform {
class IPrompt;
}

namespace ZEL {

class NJobTextDoc;

class NJobDocTemplate : public wxDocTemplate {
public:
    // How well a template suits a file.
    enum Confidence { kNoAttempt = 0, kYesAttemptNative = 4, kYesAlreadyOpen = 5 };
    // The fields of the document string, separated by line feeds.
    enum DocStringIndex { kWindowTitle, kDocName, kFileNewName, kFilterName, kFilterExt, kTypeId, kTypeName };

    // Registers itself with the manager, which owns it from then on. prompt: where failures are told.
    NJobDocTemplate(wxDocManager* manager, JobKind kind, const wxString& docString, platform::IPrompt* prompt);

    JobKind GetJobKind() const { return m_kind; }
    wxString GetDocString(DocStringIndex index) const;
    platform::IPrompt* GetPrompt() const { return m_prompt; }
    void SetPrompt(platform::IPrompt* prompt) { m_prompt = prompt; }

    // kYesAlreadyOpen (match: that document) when a document of this template has exactly this path;
    // else kYesAttemptNative when the template takes the path's extension, else kNoAttempt.
    Confidence MatchDocType(const std::string& path, wxDocument*& match);
    // extension: lower-cased, from the last '.' (see JobExtensionOf).
    virtual bool AcceptsExtension(const std::string& extension) const;

    // A new document of this template read from the file; null when it cannot be read. With frame:
    // in a new window, the file put on the recent-file list. Without: a document with no view.
    NJobTextDoc* OpenJobDocument(const std::string& path, bool withFrame);

private:
    NJobTextDoc* OpenInFrame(NJobTextDoc* document, const std::string& path);
    NJobTextDoc* OpenWithoutFrame(NJobTextDoc* document, const std::string& path);

    JobKind m_kind;
    wxString m_docString;
    platform::IPrompt* m_prompt;
};

}  // namespace ZEL
