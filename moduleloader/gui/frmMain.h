#pragma once
// ModuleLoader's main window: the connection box, the machine information tree, the module grid, the buttons
// and the grid's context menu. It shows what the core holds and passes the user's actions on; the progress
// and completion windows belong to it.

#include "IModuleLoaderView.h"

#include <wx/frame.h>

#include <functional>

class DlgProgress;
class ModuleLoaderCore;
class wxButton;
class wxGrid;
class wxGridEvent;
class wxMenu;
class wxStaticText;
class wxTextCtrl;
class wxTreeCtrl;

class frmMain final : public wxFrame, public IModuleLoaderView {
public:
    static constexpr int MENU_DOWNLOAD_MODULE = wxID_HIGHEST + 37;

    explicit frmMain(const wxString& caption);
    ~frmMain() override;

    void SetCore(ModuleLoaderCore* core) { m_core = core; }
    // Opens the grid's context menu; tests put a recorder in place of the real popup.
    std::function<void(wxMenu&)> openPopup;
    // Runs after each progress value the window took; tests watch the progress window through it.
    std::function<void(int)> onProgressValue;
    // Runs once the window has closed, with the program's exit status.
    std::function<void(int)> onClosed;

    void SetConnectionText(const std::string& text) override;
    void SetBusyPointer(bool busy) override;
    void EnableButtons(bool updateAndConnection, bool exit) override;
    void DisplayChanged() override;
    void ShowProgressWindow() override;
    void HideProgressWindow() override;
    void SetProgressText(const std::string& text) override;
    void ShowProgressBar(bool visible) override;
    void SetProgressValue(int value) override;
    void ShowCompleteWindow() override;
    void CloseMainWindow() override { Close(); }

    // Runs a handler of the core. A close that comes while one runs (an update pumps the window's events
    // while it waits) is kept until the outermost has returned, and then done.
    void RunCore(const std::function<void()>& handler);

    wxTextCtrl* txtConnectionPrompt = nullptr;
    wxTextCtrl* txtConnection = nullptr;
    wxButton* btnSelectConnection = nullptr;
    wxTreeCtrl* treeMachineInfo = nullptr;
    wxGrid* gridModules = nullptr;
    wxButton* btnUpdate = nullptr;
    wxButton* btnExit = nullptr;
    wxButton* btnHelp = nullptr;
    DlgProgress* progress = nullptr;
    // Says that a close asked for during an update waits for its end; hidden otherwise.
    wxStaticText* closeNote = nullptr;

private:
    wxSizer* MakeConnectionRow();
    wxSizer* MakeInformation();
    wxSizer* MakeButtons();
    void ShowTree();
    void ShowGrid();
    void OnGridRightClick(wxGridEvent& event);
    void OnClose(wxCloseEvent& event);
    void CloseAfterCore();
    // Runs a core handler; nothing it throws may leave an event handler.
    void Guarded(const std::function<void()>& handler);

    ModuleLoaderCore* m_core = nullptr;
    bool m_busy = false;
    int m_coreCalls = 0;         // core handlers running, nested ones counted
    bool m_closeWaits = false;   // a close came while a core handler ran
    bool m_closing = false;      // the close has begun: a second request is the same close
};
