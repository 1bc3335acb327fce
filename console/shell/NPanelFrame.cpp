#include "NPanelFrame.h"

#include "DisplaySize.h"
#include "IPanelView.h"
#include "NPanelDoc.h"
#include "NRegistryKey.h"
#include "PPanelPlacement.h"
#include "PanelAccelerators.h"
#include "ShellCommandIds.h"
#include "WxOpeningSize.h"

#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/icon.h>

namespace ZEL {

namespace {

// A small panel: a grey face with a lamp and a knob.
wxIcon PanelIcon()
{
    wxBitmap bitmap(16, 16);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetPen(*wxBLACK_PEN);
        dc.SetBrush(wxBrush(wxColour(192, 192, 192)));
        dc.DrawRectangle(1, 2, 14, 12);
        dc.SetBrush(wxBrush(wxColour(0, 170, 0)));
        dc.DrawCircle(5, 8, 2);
        dc.SetBrush(wxBrush(wxColour(64, 64, 64)));
        dc.DrawCircle(11, 8, 3);
    }
    wxIcon icon;
    icon.CopyFromBitmap(bitmap);
    return icon;
}

}  // namespace

wxBEGIN_EVENT_TABLE(NPanelFrame, wxFrame)
    EVT_ACTIVATE(NPanelFrame::OnActivate)
    EVT_CLOSE(NPanelFrame::OnCloseWindow)
    EVT_MENU(ID_PANEL_SAVE, NPanelFrame::OnSave)
    EVT_UPDATE_UI(ID_PANEL_SAVE, NPanelFrame::OnUpdateSave)
    EVT_MENU(ID_PANEL_SAVE_AS, NPanelFrame::OnSaveAs)
    EVT_UPDATE_UI(ID_PANEL_SAVE_AS, NPanelFrame::OnUpdateAlways)
    EVT_MENU(ID_PANEL_CLOSE, NPanelFrame::OnClose)
    EVT_UPDATE_UI(ID_PANEL_CLOSE, NPanelFrame::OnUpdateAlways)
    EVT_MENU(ID_EDIT_RESTORE, NPanelFrame::OnRestore)
    EVT_UPDATE_UI(ID_EDIT_RESTORE, NPanelFrame::OnUpdateRestore)
    EVT_UPDATE_UI(ID_EDIT_UNDO_ITEM, NPanelFrame::OnUpdateUndoRedo)
    EVT_UPDATE_UI(ID_EDIT_REDO_ITEM, NPanelFrame::OnUpdateUndoRedo)
wxEND_EVENT_TABLE()

NPanelFrame::NPanelFrame(wxWindow* mainWindow, const NRect& rect, std::unique_ptr<NPanelDoc> document,
                         IPanelFrameListener* listener)
    : wxFrame(mainWindow, wxID_ANY, kTitle, wxPoint(rect.left, rect.top), wxSize(rect.Width(), rect.Height()),
              // Owned by the main window: the window manager keeps it above the console and minimises and
              // restores it with the console, so a panel's Stop and Abort never hide behind it.
              wxDEFAULT_FRAME_STYLE | wxFRAME_FLOAT_ON_PARENT),
      m_document(std::move(document)),
      m_listener(listener),
      m_placement(*this),
      m_modalState(*this)
{
    SetIcon(PanelIcon());
    SetAcceleratorTable(CreatePanelAccelerators());
    m_document->SetTitleListener([this](const std::string& title) { UpdateTitle(title); });
}

NPanelFrame::~NPanelFrame()
{
    // The rest of the program must not stay disabled by a panel that is gone.
    m_modalState.End();
    // The items go while their view is still whole; the view goes before its document.
    m_document->SetTitleListener({});
    m_document->OnCloseDocument();
    m_document->SetView(nullptr);
    if (m_viewWindow)
        m_viewWindow->Destroy();
    m_viewWindow = nullptr;
    m_view = nullptr;
    if (m_listener) {
        m_listener->OnPanelFrameActivated(*this, false);
        m_listener->OnPanelFrameDestroyed(*this);
    }
    if (wxWindow* mainWindow = GetParent(); mainWindow && !mainWindow->IsBeingDeleted())
        mainWindow->Raise();
}

void NPanelFrame::SetView(wxWindow* window, IPanelView* view)
{
    m_viewWindow = window;
    m_view = view;
    m_document->SetView(view);
}

void NPanelFrame::PostToView(int commandId)
{
    if (m_viewWindow)
        wxQueueEvent(m_viewWindow->GetEventHandler(), new wxCommandEvent(wxEVT_MENU, commandId));
}

void NPanelFrame::InitialUpdateFrame(bool makeVisible)
{
    if (m_view)
        m_view->OnInitialUpdate();
    if (makeVisible) {
        // Laid out at its own size at once, not at the stand-in size wx gives it until the window manager
        // answers: a panel larger than the frame has scroll bars that need the room.
        platform::GiveOpeningSize(*this);
        Show();
    }
}

void NPanelFrame::UpdateTitle(const std::string& documentTitle)
{
    wxString title = kTitle;
    if (!documentTitle.empty())
        title += " - " + wxString::FromUTF8(documentTitle.c_str());
    if (GetTitle() != title)
        SetTitle(title);
}

void NPanelFrame::ReadPlacement(const NRegistryKey& key, NRect& rect)
{
    rect = PPanelPlacement::ReadPlacement(key, DisplaySize());
}

void NPanelFrame::WritePlacement(NPanelFrame& frame, NRegistryKey& key)
{
    PPanelPlacement::WritePlacement(key, frame.GetPlacedWindow().GetPlacement());
    frame.GetDocument().SaveScale(key);
}

bool NPanelFrame::TryBefore(wxEvent& event)
{
    // The view sees commands before the frame, as its own handlers come first; an event that has come up
    // from the view has been there already.
    const wxEventType type = event.GetEventType();
    if (m_viewWindow && (type == wxEVT_MENU || type == wxEVT_UPDATE_UI) &&
        event.GetPropagatedFrom() != static_cast<wxEvtHandler*>(m_viewWindow) &&
        m_viewWindow->GetEventHandler()->ProcessEventLocally(event))
        return true;
    return wxFrame::TryBefore(event);
}

bool NPanelFrame::RouteCommand(wxEvent& event)
{
    // Locally: this frame's handlers, the view's first (TryBefore); never on to the application.
    return GetEventHandler()->ProcessEventLocally(event);
}

void NPanelFrame::OnActivate(wxActivateEvent& event)
{
    if (event.GetActive() && m_listener)
        m_listener->OnPanelFrameActivated(*this, true);
    event.Skip();
}

// The frame's own close box and File Close: the save question first.
void NPanelFrame::OnCloseWindow(wxCloseEvent& event)
{
    if (event.CanVeto() && !m_document->SaveModified()) {
        event.Veto();
        return;
    }
    Destroy();
}

void NPanelFrame::OnSave(wxCommandEvent&)
{
    m_document->DoFileSave();
}

void NPanelFrame::OnUpdateSave(wxUpdateUIEvent& event)
{
    event.Enable(m_document->IsModified());
}

void NPanelFrame::OnSaveAs(wxCommandEvent&)
{
    m_document->DoSave("", true);
}

void NPanelFrame::OnClose(wxCommandEvent&)
{
    Close();
}

void NPanelFrame::OnRestore(wxCommandEvent&)
{
    m_document->Restore(true);
}

void NPanelFrame::OnUpdateRestore(wxUpdateUIEvent& event)
{
    event.Enable(m_document->IsModified());
}

// Undo and Redo wait for the edit history.
void NPanelFrame::OnUpdateUndoRedo(wxUpdateUIEvent& event)
{
    event.Enable(event.GetId() == ID_EDIT_UNDO_ITEM ? m_document->CanUndo() : m_document->CanRedo());
}

void NPanelFrame::OnUpdateAlways(wxUpdateUIEvent& event)
{
    event.Enable(true);
}

}  // namespace ZEL
