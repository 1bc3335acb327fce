/*
 * Builds wx document templates for job files from a line-feed-separated doc string, and opens job
 * files as new documents. The constructor passes the filter name, extension and document name
 * fields on to wxDocTemplate, and MatchDocType first looks for an open document of this template
 * with the same path. OpenJobDocument creates the document through the subclass's
 * DoCreateDocument, then either lets wx make a view and frame or only registers it with the
 * manager. Both paths read the file under a busy cursor and set the path only after a successful
 * read.
 */
#include "NJobDocTemplate.h"

#include "IPrompt.h"
#include "NJobTextDoc.h"
#include "NJobTextView.h"

#include <wx/tokenzr.h>
#include <wx/utils.h>

namespace ZEL {

namespace {

constexpr const char* kFailedToCreateText = "Failed to create empty document.";

// Fields are counted from zero, and an index past the last field gives an empty string; the
// leading line feed of a doc string makes field 0, the window title, empty.
wxString Field(const wxString& docString, int index)
{
    const wxArrayString fields = wxSplit(docString, '\n', 0);
    return index < int(fields.size()) ? fields[index] : wxString();
}

}  // namespace

// With a kFilterExt field of ".*", the file filter becomes "*.*"; the default directory is left
// empty.
NJobDocTemplate::NJobDocTemplate(wxDocManager* manager, JobKind kind, const wxString& docString,
                                 platform::IPrompt* prompt)
    : wxDocTemplate(manager, Field(docString, kFilterName), "*" + Field(docString, kFilterExt), "",
                    Field(docString, kFilterExt), Field(docString, kDocName), Field(docString, kDocName)),
      m_kind(kind), m_docString(docString), m_prompt(prompt)
{
}

wxString NJobDocTemplate::GetDocString(DocStringIndex index) const
{
    return Field(m_docString, index);
}

NJobDocTemplate::Confidence NJobDocTemplate::MatchDocType(const std::string& path, wxDocument*& match)
{
    match = nullptr;
    const wxString wxPath = wxString::FromUTF8(path);
    // Only documents of this very template count, so a file that is open as another job kind is
    // not reported as already open.
    for (wxDocument* document : GetDocumentManager()->GetDocumentsVector()) {
        if (document->GetDocumentTemplate() == this && document->GetFilename() == wxPath) {
            match = document;
            return kYesAlreadyOpen;
        }
    }
    // Paths are compared as exact strings, so a different spelling of the same file falls through
    // to the extension test.
    return AcceptsExtension(JobExtensionOf(path)) ? kYesAttemptNative : kNoAttempt;
}

bool NJobDocTemplate::AcceptsExtension(const std::string& extension) const
{
    return ZEL::AcceptsExtension(m_kind, extension);
}

NJobTextDoc* NJobDocTemplate::OpenJobDocument(const std::string& path, bool withFrame)
{
    // A null result, or one that is not an NJobTextDoc, fails here; the user is told only when a
    // prompt is set.
    auto* document = dynamic_cast<NJobTextDoc*>(DoCreateDocument());
    if (!document) {
        if (m_prompt)
            m_prompt->MessageBox(kFailedToCreateText, std::string(wxTheApp->GetAppName().utf8_str()),
                                 platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return nullptr;
    }
    return withFrame ? OpenInFrame(document, path) : OpenWithoutFrame(document, path);
}

NJobTextDoc* NJobDocTemplate::OpenInFrame(NJobTextDoc* document, const std::string& path)
{
    // Makes the view and its window; on failure wx has deleted the document.
    if (!InitDocument(document, wxString::FromUTF8(path)))
        return nullptr;
    bool read = false;
    {
        wxBusyCursor wait;
        read = document->OnOpenDocument(wxString::FromUTF8(path));
    }
    if (!read) {
        document->DeleteAllViews();   // the last view gone takes the document and its window along
        return nullptr;
    }
    // The path is set only after a good read, so a file that failed never gets a title or reaches
    // the recent-file list.
    document->SetPathName(path, true);
    // Views get their initial update only now, because the text exists only after the read; each
    // frame is shown after its view is set up.
    for (wxView* view : document->GetViewsVector()) {
        if (auto* jobView = dynamic_cast<NJobTextView*>(view))
            jobView->OnInitialUpdate();
        if (view->GetFrame())
            view->GetFrame()->Show();
    }
    document->Activate();
    return document;
}

NJobTextDoc* NJobDocTemplate::OpenWithoutFrame(NJobTextDoc* document, const std::string& path)
{
    // No view is made on this path, so the template and the manager's document list are set by
    // hand.
    document->SetDocumentTemplate(this);
    GetDocumentManager()->AddDocument(document);
    bool read = false;
    {
        wxBusyCursor wait;
        read = document->OnOpenDocument(wxString::FromUTF8(path));
    }
    if (!read) {
        delete document;   // leaves the manager's list as it goes
        return nullptr;
    }
    // A document opened without a frame does not go on the recent-file list.
    document->SetPathName(path, false);
    return document;
}

}  // namespace ZEL
