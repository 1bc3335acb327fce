#pragma once
// A panel view for design tests: a main window standing in for the console's (it sends the select tool back
// to the view, as the panel manager does), a panel frame with the view over a real panel document opened
// from a file, and the mouse as the desktop delivers it: every event queued, so that a drag's nested loop
// receives the events that follow the press.

#include "FakePanelHost.h"
#include "NPanelDoc.h"
#include "NPanelView.h"
#include "NoPropertySheetRunner.h"
#include "ScriptedPrompt.h"
#include "ShellCommandIds.h"
#include "TempFolder.h"
#include "WxMessagePoster.h"
#include "WxTestLoop.h"

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/weakref.h>

#include <fstream>
#include <string>

namespace ZEL::test {

// Three labels in a row, a divider box below them and a fourth label inside the box.
inline const char* const kDesignPanel = R"(
[Panel]
Type = User

[Content]
Controls = 5

[Control 1]
Text = One
Position = RECT(20,20,100,50)
Type = 102

[Control 2]
Text = Two
Position = RECT(140,20,220,50)
Type = 102

[Control 3]
Text = Three
Position = RECT(260,20,340,50)
Type = 102

[Control 4]
Text = Box
Position = RECT(20,100,340,220)
Type = 101

[Control 5]
Text = Four
Position = RECT(40,140,120,170)
Type = 102
)";

// Where a click lands in the middle of an item.
inline wxPoint CentreOf(const NRect& rect)
{
    return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

class PanelViewTestPanel {
    platform::WxTestLoop& m_loop;

public:
    // sheets: the items' property sheets; none: every sheet is cancelled.
    explicit PanelViewTestPanel(platform::WxTestLoop& loop, const char* panelText = kDesignPanel,
                                IPropertySheetRunner* sheets = nullptr)
        : m_loop(loop),
          document(NPanelDoc::Services{prompt, [] { return NSize{1024, 768}; },
                                       [](NPanelDoc::PropertiesRequest&) { return false; }})
    {
        const std::string path = folder / "design.pdk";
        std::ofstream(path) << panelText;
        mainWindow = new wxFrame(nullptr, wxID_ANY, "main", wxPoint(0, 0), wxSize(200, 100));
        mainWindow->Bind(
            wxEVT_MENU,
            [this](wxCommandEvent& event) {
                wxCommandEvent forwarded(wxEVT_MENU, event.GetId());
                if (view)
                    view->ProcessWindowEvent(forwarded);
            },
            ID_TOOL_SELECT);
        frame = new wxFrame(mainWindow, wxID_ANY, "panel", wxPoint(220, 0), wxSize(500, 400));
        view = new NPanelView(frame, document,
                              NPanelViewServices{poster, controllers, router, sheets ? *sheets : propertySheets});
        document.SetView(view);
        opened = document.OnOpenDocument(path);
        view->OnInitialUpdate();
        mainWindow->Show();
        frame->Show();
        loop.PumpUntil([this] { return view->IsShownOnScreen(); });
    }

    ~PanelViewTestPanel()
    {
        if (frame)
            frame->Destroy();
        m_loop.PumpUntil([this] { return !frame; });
        mainWindow->Destroy();
    }

    void EnterDesignMode()
    {
        document.SetRunMode(false);
        m_loop.Pump();
    }

    NWidget& Item(int index) const { return *document.GetItems().at(index); }

    // Mouse events at a point of the view (device units), queued as the desktop would deliver them.
    void Queue(wxEventType type, wxPoint point, int flags = 0)
    {
        auto* event = new wxMouseEvent(type);
        event->SetPosition(point);
        event->SetEventObject(view);
        event->SetId(view->GetId());
        event->SetShiftDown((flags & kShift) != 0);
        event->SetControlDown((flags & kCtrl) != 0);
        event->SetLeftDown(type == wxEVT_LEFT_DOWN || type == wxEVT_MOTION);
        wxQueueEvent(view->GetEventHandler(), event);
    }

    // A press, moves in steps of at most 4 pixels, and a release; pumped until the release was handled.
    void Drag(wxPoint from, wxPoint to, int flags = 0)
    {
        Queue(wxEVT_LEFT_DOWN, from, flags);
        const wxPoint distance = to - from;
        const int steps = std::max({1, std::abs(distance.x) / 4, std::abs(distance.y) / 4});
        for (int i = 1; i <= steps; ++i)
            Queue(wxEVT_MOTION, from + wxPoint(distance.x * i / steps, distance.y * i / steps), flags);
        Queue(wxEVT_LEFT_UP, to, flags);
        Settle();
    }

    void Click(wxPoint at, int flags = 0) { Drag(at, at, flags); }

    // Every queued event handled, including what the handlers post in turn, and no drag running.
    void Settle()
    {
        for (int round = 0; round < 2; ++round) {
            bool done = false;
            view->CallAfter([&done] { done = true; });
            m_loop.PumpUntil([&] {
                return done && !wxTheApp->HasPendingEvents() &&
                       !view->GetMarks().dragOutline.has_value();
            });
        }
    }

    void Command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        view->ProcessWindowEvent(event);
        Settle();
    }

    // What the screen shows of the view's client area.
    wxImage Grab() const
    {
        const wxSize size = view->GetClientSize();
        wxClientDC client(view);
        wxBitmap bitmap(size);
        wxMemoryDC memory(bitmap);
        memory.Blit(0, 0, size.x, size.y, &client, 0, 0);
        memory.SelectObject(wxNullBitmap);
        return bitmap.ConvertToImage();
    }

    // Black pixels on the screen in the band of a tracker's border left of the rectangle (device units).
    int MarkPixelsLeftOf(const NRect& rect) const
    {
        const wxImage screen = Grab();
        int black = 0;
        for (int x = std::max(rect.left - 8, 0); x < rect.left; ++x)
            for (int y = std::max(rect.top, 0); y < std::min(rect.bottom, screen.GetHeight()); ++y)
                black += screen.GetRed(x, y) == 0 && screen.GetGreen(x, y) == 0 && screen.GetBlue(x, y) == 0;
        return black;
    }

    static constexpr int kShift = 1;
    static constexpr int kCtrl = 2;

    TempFolder folder;
    platform::ScriptedPrompt prompt;
    platform::WxMessagePoster poster;
    NamedControllers controllers;
    RecordingRouter router;
    NoPropertySheetRunner propertySheets;
    NPanelDoc document;
    wxFrame* mainWindow = nullptr;
    wxWeakRef<wxFrame> frame;
    NPanelView* view = nullptr;
    bool opened = false;

};

}  // namespace ZEL::test
