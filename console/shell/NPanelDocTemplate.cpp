/*
 * Builds the panel frames and keeps track of them. OpenPanel checks the file, then CreateNewFrame
 * wraps a fresh document from CreateDocument in a frame placed from m_openingKey or at the default
 * rectangle, and OpenFile loads the document into it. m_frames holds raw pointers, and each frame
 * removes itself through OnPanelFrameDestroyed when it is deleted, so the code that destroys
 * frames walks a copy of the list. m_openingKey is set only while OpenPanel runs, which lets
 * CreateNewFrame read the stored placement without taking it as a parameter.
 */
#include "NPanelDocTemplate.h"

#include "ConsoleCaption.h"
#include "DisplaySize.h"
#include "FileFailureReason.h"
#include "IPanelView.h"
#include "IPrompt.h"
#include "NIniFile.h"
#include "NPanelProperties.h"
#include "NRegistryKey.h"
#include "PPanelPlacement.h"

#include <wx/display.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <fmt/printf.h>

#include <algorithm>
#include <cstdio>
#include <sys/stat.h>

namespace ZEL {

NPanelDocTemplate::NPanelDocTemplate(Services services) : m_services(std::move(services)) {}

NPanelDocTemplate::~NPanelDocTemplate()
{
    // The list is copied and cleared first because each deletion calls back into
    // OnPanelFrameDestroyed. The listener is detached so no frame calls into this template while
    // it is being destroyed.
    const std::vector<NPanelFrame*> frames = m_frames;
    m_frames.clear();
    for (NPanelFrame* frame : frames) {
        frame->DetachListener();
        DestroyNow(*frame);
    }
}

// A frame that is already on its way out (closed and waiting for idle time) is left to that.
void NPanelDocTemplate::DestroyNow(NPanelFrame& frame)
{
    // Calling wxWindowBase::Destroy skips the top-level window's deferred deletion, so the frame
    // is deleted now. A frame already on wxPendingDelete is left for idle time to delete.
    if (!wxPendingDelete.Member(&frame))
        frame.wxWindowBase::Destroy();
}

std::unique_ptr<NPanelDoc> NPanelDocTemplate::CreateDocument()
{
    // The sheet belongs to the panel's own frame, known once the document is made.
    auto self = std::make_shared<const NPanelDoc*>(nullptr);
    NPanelDoc::Services services{m_services.prompt, [] { return DisplaySize(); },
                                 [this, self](NPanelDoc::PropertiesRequest& request) {
                                     // Until the cell is filled after construction, or when the
                                     // document has no frame in m_frames, the properties sheet's
                                     // parent is the main window.
                                     wxWindow* parent = *self ? FrameOf(**self) : nullptr;
                                     return NPanelProperties::Run(parent ? parent : &m_services.mainWindow, request);
                                 }};
    auto document = std::make_unique<NPanelDoc>(std::move(services));
    *self = document.get();
    document->SetPanelManager(m_services.fileChooser);
    return document;
}

NPanelDoc* NPanelDocTemplate::OpenPanel(const std::string* path, bool askIfDialog, const NRegistryKey* key,
                                        bool makeVisible)
{
    // ForgetKey resets m_openingKey on every return, including the early ones. Later
    // CreateNewFrame calls then fall back to the default rectangle.
    m_openingKey = key;
    struct ForgetKey {
        const NRegistryKey*& key;
        ~ForgetKey() { key = nullptr; }
    } forget{m_openingKey};

    if (path) {
        // Panel sets may name files that are gone: a missing file opens nothing, without a word.
        if (!FileExists(*path)) {
            // A missing file is reported only on stderr, with no message box.
            std::fprintf(stderr, "Panel file %s not found\n", path->c_str());
            return nullptr;
        }
        // The file exists but did not load; the reason comes from FileReadFailureReason, which is
        // bounded by kMaxFileBytes.
        if (const NIniFile probe(*path, NIniFile::kReadMode); !probe.IsLoaded()) {
            ShowCannotOpen(*path, FileReadFailureReason(*path, NIniFile::kMaxFileBytes));
            return nullptr;
        }
        if (askIfDialog && !ConfirmDialogPanel(*path))
            return nullptr;
    }

    // CreateNewFrame reads m_openingKey here to choose the frame's rectangle.
    NPanelFrame* frame = CreateNewFrame(CreateDocument());
    if (!frame) {
        m_services.prompt.MessageBox(kCreateFailedText, kConsoleCaption,
                                     platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return nullptr;
    }
    NPanelDoc& document = frame->GetDocument();
    if (!path) {
        // Untitled panels are numbered 1, 2, 3 in the order they are opened; the count never goes
        // back when one closes.
        document.SetDefaultTitle(++m_untitledCount);
        document.OnNewDocument();
    } else if (!OpenFile(*frame, *path, key)) {
        DestroyNow(*frame);
        return nullptr;
    }
    // The view gets its first update only after the document has loaded.
    frame->InitialUpdateFrame(makeVisible);
    return &document;
}

bool NPanelDocTemplate::OpenFile(NPanelFrame& frame, const std::string& path, const NRegistryKey* key)
{
    NPanelDoc& document = frame.GetDocument();
    wxBusyCursor wait;
    std::string reason;
    if (!document.OnOpenDocument(path, &reason)) {
        ShowCannotOpen(path, reason);
        return false;
    }
    // Named before its zoom is read, so that a damaged zoom is said of this panel.
    document.SetPathName(path);
    document.LoadScale(key);
    NRect bounds;
    // With no key, the frame is centred at a size of left plus right by top plus bottom. For
    // example, bounds of 10..310 by 20..220 give 320 by 240. The sums use 64 bits and are
    // saturated to int so they cannot overflow.
    if (!key && document.GetItemBounds(bounds))
        CentreFrame(frame, {SaturateToInt(std::int64_t{bounds.left} + bounds.right),
                            SaturateToInt(std::int64_t{bounds.top} + bounds.bottom)});
    return true;
}

void NPanelDocTemplate::ShowCannotOpen(const std::string& path, const std::string& reason)
{
    m_services.prompt.MessageBox(fmt::sprintf(NPanelDoc::kCannotOpenText, path, reason), kConsoleCaption,
                                 platform::MB_OK | platform::MB_ICONSTOP);
}

NPanelFrame* NPanelDocTemplate::CreateNewFrame(std::unique_ptr<NPanelDoc> document)
{
    NRect rect;
    if (m_openingKey)
        NPanelFrame::ReadPlacement(*m_openingKey, rect);
    else
        rect = PPanelPlacement::DefaultFrameRect(DisplaySize());
    // This template is the frame's listener, so the frame reports its activation and its deletion
    // back here.
    auto* frame = new NPanelFrame(&m_services.mainWindow, rect, std::move(document), this);
    m_frames.push_back(frame);
    if (m_services.createView) {
        // The factory may return null, which leaves the frame without a view. The view must also
        // be a wxWindow for the window pointer to be non-null.
        if (IPanelView* view = m_services.createView(*frame, frame->GetDocument()))
            frame->SetView(dynamic_cast<wxWindow*>(view), view);
    }
    return frame;
}

bool NPanelDocTemplate::FindPanelByPath(const std::string& path, NPanelDoc*& document) const
{
    for (NPanelFrame* frame : m_frames) {
        // The comparison is exact, so the same file reached by a different spelling of its path is
        // not found.
        if (frame->GetDocument().GetPathName() == path) {
            document = &frame->GetDocument();
            return true;
        }
    }
    return false;
}

bool NPanelDocTemplate::FileExists(const std::string& path)
{
    struct stat info {};
    // Any existing entry counts, a folder included.
    return ::stat(path.c_str(), &info) == 0;
}

bool NPanelDocTemplate::ConfirmDialogPanel(const std::string& path)
{
    const NIniFile store(path, NIniFile::kReadMode);
    if (!store.IsLoaded())
        return false;
    std::string type;
    // A missing Type key reads as "User", so such files open without the question.
    store.GetString(NPanelDoc::kPanelSection, NPanelDoc::kTypeKey, type, "User");
    if (type == "User")
        return true;
    // MB_DEFBUTTON2 makes Cancel the default button; only OK opens the panel.
    return m_services.prompt.MessageBox(fmt::sprintf(kDialogQuestion, path), kConsoleCaption,
                                        platform::MB_OKCANCEL | platform::MB_ICONQUESTION |
                                            platform::MB_DEFBUTTON2) == platform::IDOK;
}

void NPanelDocTemplate::CentreFrame(NPanelFrame& frame, NSize size)
{
    const NRect rect = PPanelPlacement::CentredRect(DisplaySize(), size);
    PWindowPlacement placement = frame.GetPlacedWindow().GetPlacement();
    placement.normal = {rect.left, rect.top, rect.right, rect.bottom};
    // A shown frame is moved through its placement, which keeps its show state; a hidden frame is
    // simply sized.
    if (frame.IsShown()) {
        frame.GetPlacedWindow().SetPlacement(placement);
    } else {
        // Placed without being shown: the frame appears there at its initial update.
        frame.SetSize(rect.left, rect.top, rect.Width(), rect.Height());
    }
}

std::vector<NPanelDoc*> NPanelDocTemplate::GetDocuments() const
{
    std::vector<NPanelDoc*> documents;
    for (NPanelFrame* frame : m_frames)
        documents.push_back(&frame->GetDocument());
    return documents;
}

NPanelFrame* NPanelDocTemplate::FrameOf(const NPanelDoc& document) const
{
    for (NPanelFrame* frame : m_frames) {
        if (&frame->GetDocument() == &document)
            return frame;
    }
    return nullptr;
}

void NPanelDocTemplate::CloseAllDocuments()
{
    // Destroy sends no close event, so no save question is asked. Each frame leaves m_frames from
    // its destructor, hence the copy.
    for (NPanelFrame* frame : std::vector<NPanelFrame*>(m_frames))
        frame->Destroy();
}

void NPanelDocTemplate::OnPanelFrameActivated(NPanelFrame& frame, bool active)
{
    if (m_services.onActivated)
        m_services.onActivated(frame, active);
}

void NPanelDocTemplate::OnPanelFrameDestroyed(NPanelFrame& frame)
{
    // Removes every entry for this frame.
    m_frames.erase(std::remove(m_frames.begin(), m_frames.end(), &frame), m_frames.end());
}

}  // namespace ZEL
