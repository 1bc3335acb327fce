/*
 * Shows WorkHost's status on the desktop either as a taskbar icon or as a small frame, chosen once
 * at construction. Both pass their mouse actions through one lambda that adds the id from the
 * latest icon record. NotifyIcon sets the icon and tip, or on Delete removes the tray icon or
 * hides the frame. PopupMenu opens the menu on whichever of the two exists.
 */
#include "WxTrayShell.h"

#include "WxTrayIcons.h"

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/taskbar.h>

class WxTaskBar final : public wxTaskBarIcon {
public:
    explicit WxTaskBar(std::function<void(TrayMouse)> onMouse) : m_onMouse(std::move(onMouse))
    {
        Bind(wxEVT_TASKBAR_LEFT_UP, [this](wxTaskBarIconEvent&) { m_onMouse(TrayMouse::LeftButtonUp); });
        Bind(wxEVT_TASKBAR_RIGHT_UP, [this](wxTaskBarIconEvent&) { m_onMouse(TrayMouse::RightButtonUp); });
        Bind(wxEVT_TASKBAR_LEFT_DCLICK, [this](wxTaskBarIconEvent&) { m_onMouse(TrayMouse::LeftDoubleClick); });
    }

private:
    std::function<void(TrayMouse)> m_onMouse;
};

class WxStatusWindow final : public wxFrame {
public:
    explicit WxStatusWindow(std::function<void(TrayMouse)> onMouse)
        : wxFrame(nullptr, wxID_ANY, "WorkHost", wxDefaultPosition, wxDefaultSize,
                  wxDEFAULT_FRAME_STYLE & ~(wxMAXIMIZE_BOX | wxRESIZE_BORDER)),
          m_onMouse(std::move(onMouse))
    {
        auto* panel = new wxPanel(this);
        m_bitmap = new wxStaticBitmap(panel, wxID_ANY, wxBitmap(32, 32));
        m_text = new wxStaticText(panel, wxID_ANY, "WorkHost");
        auto* menu = new wxButton(panel, wxID_ANY, "Menu");
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(m_bitmap, 0, wxALL | wxALIGN_CENTER_VERTICAL, 8);
        row->Add(m_text, 1, wxALL | wxALIGN_CENTER_VERTICAL, 8);
        row->Add(menu, 0, wxALL | wxALIGN_CENTER_VERTICAL, 8);
        panel->SetSizer(row);
        auto* frame = new wxBoxSizer(wxVERTICAL);
        frame->Add(panel, 1, wxEXPAND);
        SetSizer(frame);
        SetClientSize(wxSize(420, 56));
        menu->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_onMouse(TrayMouse::RightButtonUp); });
        // Mouse events do not travel up to the parent, so the panel and each child are bound, or
        // clicks on the bitmap or text would be lost.
        for (wxWindow* w : {static_cast<wxWindow*>(panel), static_cast<wxWindow*>(m_bitmap), static_cast<wxWindow*>(m_text)}) {
            w->Bind(wxEVT_RIGHT_UP, [this](wxMouseEvent&) { m_onMouse(TrayMouse::RightButtonUp); });
            w->Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent&) { m_onMouse(TrayMouse::LeftDoubleClick); });
        }
        // Closing only iconifies: WorkHost ends through its Exit command.
        Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
            // A close the window manager may veto only iconifies. Remove sets m_destroying and
            // calls Close(true), which cannot be vetoed, so only that path destroys the frame.
            if (event.CanVeto() && !m_destroying) {
                event.Veto();
                Iconize(true);
            } else {
                Destroy();
            }
        });
    }

    void ShowStatus(TrayIconHandle icon, const std::string& tip)
    {
        const wxIcon image = WxTrayIcons::Make(icon);
        SetIcon(image);
        m_bitmap->SetBitmap(wxBitmap(image));
        // The tip's bytes are read as CP1252 before they become the title and the text.
        SetTitle(wxString(tip.c_str(), wxCSConv(wxFONTENCODING_CP1252)));
        m_text->SetLabel(GetTitle());
        // The first status shows the frame, and later ones only update it.
        if (!IsShown())
            wxFrame::Show(true);
        Layout();
    }

    void Remove()
    {
        m_destroying = true;
        Close(true);
    }

private:
    std::function<void(TrayMouse)> m_onMouse;
    wxStaticBitmap* m_bitmap = nullptr;
    wxStaticText* m_text = nullptr;
    bool m_destroying = false;
};

WxTrayShell::WxTrayShell(MouseHandler onMouse, bool useTray) : m_onMouse(std::move(onMouse))
{
    // m_id is read at each event rather than captured, so every event carries the id of the most
    // recent record.
    auto forward = [this](TrayMouse mouse) { m_onMouse(m_id, mouse); };
    if (useTray)
        m_taskBar = std::make_unique<WxTaskBar>(forward);
    else
        m_window = new WxStatusWindow(forward);
}

WxTrayShell::~WxTrayShell()
{
    if (m_taskBar)
        m_taskBar->RemoveIcon();
    if (m_window)
        m_window->Remove();
}

bool WxTrayShell::NotifyIcon(TrayOperation operation, const TrayIconRecord& record)
{
    // It is stored before the Delete branch, so a Delete also changes the id sent with later mouse
    // events.
    m_id = record.id;
    if (operation == TrayOperation::Delete) {
        if (m_taskBar)
            m_taskBar->RemoveIcon();
        if (m_window)
            m_window->Hide();
        return true;
    }
    if (m_taskBar)
        return m_taskBar->SetIcon(WxTrayIcons::Make(record.icon), wxString(record.tip.c_str(), wxCSConv(wxFONTENCODING_CP1252)));
    m_window->ShowStatus(record.icon, record.tip);
    return true;
}

void WxTrayShell::PopupMenu(wxMenu& menu)
{
    if (m_taskBar)
        m_taskBar->PopupMenu(&menu);
    else
        m_window->PopupMenu(&menu);
}

wxFrame* WxTrayShell::StatusWindow() const
{
    return m_window;
}
