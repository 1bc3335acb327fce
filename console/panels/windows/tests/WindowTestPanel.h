#pragma once
// A panel view for window tests: a frame with the view window, the real poster the windows register with,
// the host and both factories, and the panel's side for controls with a router that records and answers.

#include "FakePanelHost.h"
#include "PanelWindowHost.h"
#include "RecordingControl.h"
#include "WxControlWindowFactory.h"
#include "WxItemWindowFactory.h"
#include "WxMessagePoster.h"

#include <wx/frame.h>
#include <wx/panel.h>

#include <memory>
#include <vector>

namespace ZEL::test {

class WindowTestPanel final : public IPanelHost {
public:
    WindowTestPanel()
        : frame(new wxFrame(nullptr, wxID_ANY, "panel", wxPoint(0, 0), wxSize(900, 600))),
          view(new wxPanel(frame, wxID_ANY)),
          host(*view, poster),
          controlWindows(host),
          itemWindows(host)
    {
        frame->Show();
    }
    ~WindowTestPanel() override
    {
        controls.clear();
        frame->Destroy();
    }

    // A control of the window kind placed on the view at the rectangle.
    RecordingControl& Place(WindowKind kind, const NRect& rect, int dynamicTypeId = 1, unsigned commandId = 0xFFFF,
                            bool subscribes = false)
    {
        controls.push_back(std::make_unique<RecordingControl>(kind, dynamicTypeId, commandId));
        RecordingControl& control = *controls.back();
        control.subscribes = subscribes;
        control.CreateWindow(rect, *this);
        return control;
    }

    bool IsDialogPanel() const override { return false; }
    bool HasItemType3Control() const override { return false; }
    void SetDialogInputActive(bool) override {}
    void EndDialogInputIfIdle() override {}
    std::string GetControllerName(bool) const override { return ""; }
    const IControllerFinder& GetControllers() const override { return finder ? *finder : controllers; }
    IControlCommandRouter& GetCommandRouter() override { return router; }
    IControlWindowFactory& GetControlWindowFactory() override { return controlWindows; }
    bool RunEditTypeDialog(int&, int&) override { return false; }
    void ShowFocusRect(const NRect&) override {}
    void HideFocusRect() override {}
    std::optional<std::string> RunKeyPad(const std::string&, const std::string&) override { return std::nullopt; }
    void ClosePanelFrame() override { ++closeRequests; }
    platform::IPrompt& GetPrompt() override { return prompt; }

    platform::WxMessagePoster poster;
    wxFrame* frame;
    wxPanel* view;
    PanelWindowHost host;
    WxControlWindowFactory controlWindows;
    WxItemWindowFactory itemWindows;
    NamedControllers controllers;
    const IControllerFinder* finder = nullptr;  // in place of the named controllers when set
    RecordingRouter router;
    platform::ScriptedPrompt prompt;
    std::vector<std::unique_ptr<RecordingControl>> controls;
    int closeRequests = 0;
};

}  // namespace ZEL::test
