#pragma once
// The frame of one open panel: a top-level window of its own beside the main window (its parent and owner),
// without menu, with the panel windows' keys. It owns the panel's document and shows its view as its only
// child; it keeps its placement for the user's panel set and tells its template when it becomes active and
// when it goes.
//
// Commands reach the view first, then the document's own: Save, Save As, Close, Restore, and Undo and Redo
// (disabled while panels keep no edit history).

#include "FrameModalState.h"
#include "IPlacedWindow.h"
#include "NRect.h"
#include "WxPlacedWindow.h"

#include <wx/frame.h>

#include <memory>

namespace ZEL {

class IPanelView;
class NPanelDoc;
class NPanelFrame;
class NRegistryKey;

// Who learns of a panel frame's activation and end: the panel template.
class IPanelFrameListener {
public:
    virtual ~IPanelFrameListener() = default;
    virtual void OnPanelFrameActivated(NPanelFrame& frame, bool active) = 0;
    // The frame is being deleted; its document goes with it.
    virtual void OnPanelFrameDestroyed(NPanelFrame& frame) = 0;
};

class NPanelFrame final : public wxFrame {
public:
    static constexpr const char* kTitle = "Control Panel";

    // Created hidden at the rectangle (screen pixels) with the main window as parent; owns the document.
    NPanelFrame(wxWindow* mainWindow, const NRect& rect, std::unique_ptr<NPanelDoc> document,
                IPanelFrameListener* listener);
    ~NPanelFrame() override;

    NPanelDoc& GetDocument() const { return *m_document; }
    // The view, a child window of this frame that is also the document's view.
    void SetView(wxWindow* window, IPanelView* view);
    IPanelView* GetView() const { return m_view; }
    wxWindow* GetViewWindow() const { return m_viewWindow; }
    // Queues a command to the view, handled after the caller returns.
    void PostToView(int commandId);
    // The view's first update (the items get their windows), then shown when asked.
    void InitialUpdateFrame(bool makeVisible);
    // Its template is gone (the program closes): nothing is told any more.
    void DetachListener() { m_listener = nullptr; }

    // The stored placement of a panel, kept on the screen.
    static void ReadPlacement(const NRegistryKey& key, NRect& rect);
    // The normal rectangle, show state, minimised position and the panel's zoom.
    static void WritePlacement(NPanelFrame& frame, NRegistryKey& key);
    IPlacedWindow& GetPlacedWindow() { return m_placement; }

    // Held by a dialog panel while it waits for the operator or for its controller; ends when the frame goes.
    FrameModalState& GetModalState() { return m_modalState; }

    // A command or command-UI event from the panel manager's routing: the view, then this frame.
    bool RouteCommand(wxEvent& event);

protected:
    bool TryBefore(wxEvent& event) override;

private:
    void UpdateTitle(const std::string& documentTitle);
    void OnActivate(wxActivateEvent& event);
    void OnCloseWindow(wxCloseEvent& event);
    void OnSave(wxCommandEvent& event);
    void OnUpdateSave(wxUpdateUIEvent& event);
    void OnSaveAs(wxCommandEvent& event);
    void OnClose(wxCommandEvent& event);
    void OnRestore(wxCommandEvent& event);
    void OnUpdateRestore(wxUpdateUIEvent& event);
    void OnUpdateUndoRedo(wxUpdateUIEvent& event);
    void OnUpdateAlways(wxUpdateUIEvent& event);

    std::unique_ptr<NPanelDoc> m_document;
    IPanelFrameListener* m_listener;
    wxWindow* m_viewWindow = nullptr;
    IPanelView* m_view = nullptr;
    WxPlacedWindow m_placement;
    FrameModalState m_modalState;

    wxDECLARE_EVENT_TABLE();
};

}  // namespace ZEL
