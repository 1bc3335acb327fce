#pragma once
// PathScope's one window: the toolbar, the top bar (display boxes and the sheet selector) and the error list's bar
// as docked panes, the status bar with its progress gauge, and a splitter with the source view on the left and
// the render view on the right. It is the document's host and the frame core's bars, dialogs and windows; the
// commands of its menus and toolbar go to the core, the document and the views.

#include "CJobSheetCommands.h"
#include "CMainFrameCore.h"
#include "CPathScopeDoc.h"
#include "IFileDialogs.h"
#include "IFrameBars.h"
#include "IFrameDialogs.h"
#include "IMotionDataWindow.h"
#include "IPathScopeDocHost.h"
#include "IRenderViewFrame.h"
#include "WxFileDialogs.h"
#include "WxUiThread.h"

#include <wx/accel.h>
#include <wx/frame.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CAppProfile;
class CPreviewReBar;
class CRenderView;
class CSourceView;
class wxCheckBox;
class wxGauge;
class wxSpinButton;
class wxSpinEvent;
class wxSplitterWindow;
class wxStaticText;
class wxTextCtrl;
namespace platform {
class IPrompt;
}

// What the program around the window gives it. The hooks may be empty: the command then does nothing.
struct CMainFrameServices {
    CPathScopeAppState& app;
    CAppProfile& profile;
    platform::IPrompt& prompt;
    // Open Project, Save As and the fiducial file; the toolkit's dialogs when none.
    IFileDialogs* fileDialogs = nullptr;
    // The project editor's sheet; SetupDesk's when empty.
    std::function<void(const std::string& projectFile)> editProjectFile;
    // "Found point at location ..."; the Found Breakpoint dialog when empty.
    std::function<IStepModeHost::Answer(wxWindow* parent, double x, double y)> askFoundBreakpoint;
    // A job was opened or saved under a new name: the recent-file list takes it.
    std::function<void(const std::string& path)> addRecentFile;
    // Program Settings: runs the dialog and writes what it changed; true on OK. The window then applies the new
    // formatting and settings to its views and reloads the job.
    std::function<bool(wxWindow& parent)> programSettings;
    // The Motion Data window of a /M run, placed over the render view.
    std::function<std::unique_ptr<IMotionDataWindow>(wxWindow& renderView)> createMotionData;
    // Job Information, Job Properties, the printer and page set-up; the toolkit's where empty.
    JobSheetServices jobSheet;
    // A close was asked about and decided, either way (AskingToClose is false again, Closing tells which).
    std::function<void()> closeDecided;
};

class CMainFrame : public wxFrame,
                   public IFrameBars,
                   public IFrameDialogs,
                   public IPathScopeDocHost,
                   public IRenderViewFrame {
public:
    explicit CMainFrame(const CMainFrameServices& services);
    ~CMainFrame() override;

    // Opens a job as the application does: "Save Changes?" for edited text, the sheet field back to 1 without a
    // read, then the document's open. False when nothing was opened, also once the window is going.
    bool OpenDocumentFile(const std::string& path);
    // Whether an open asks the user something before the job is read: "Save Changes?" about edited text, or the
    // fiducial file of the /F mode.
    bool OpenAsksFirst() const;
    // Whether a close is being asked about ("Save Changes?", and the save a Yes starts): the window may stay.
    bool AskingToClose() const;
    // Whether the window is going: its close was decided.
    bool Closing() const;
    // A drop of files on the window or the source view, the desktop's URI list in bytes: the first file opens
    // once the drop is over; one that is not on this computer is refused with a message naming it.
    void OpenDroppedFile(const std::string& uriList);

    CMainFrameCore& Core() { return *m_core; }
    CPathScopeDoc& Document() { return m_document; }
    CSourceView& SourceView() { return *m_source; }
    CRenderView& RenderView() { return *m_render; }
    CPreviewReBar& ReBar() { return *m_rebar; }
    CJobSheetCommands& JobSheet() { return *m_jobSheet; }
    wxMenu* FileMenu() const { return m_fileMenu; }
    wxTextCtrl& ErrorList() { return *m_errorList; }
    wxTextCtrl& SheetFieldControl() { return *m_sheetField; }
    wxGauge& Progress() { return *m_progress; }
    wxCheckBox& ShowBox(int boxId) { return *m_boxes.at(boxId); }
    // While a job is read, the menus' and toolbar's states are brought up to date at most this often (ms).
    static constexpr long kReadingUpdateInterval = 250;

    // Runs a command of the menus, toolbar or accelerators as they would.
    void RunCommand(int wxId);
    // The command's state as its menu entry shows it after the update.
    bool IsCommandEnabled(int wxId);
    bool IsCommandChecked(int wxId);

    // The error list's handling of a double click at a client point; true when it selected a source line.
    bool ErrorListDoubleClick(const wxPoint& point);

    // IFrameBars
    void ShowProgress(bool shown) override;
    void SetProgress(int percent) override;
    void SetPaneText(int pane, const std::string& text) override;
    void SetSheetField(const std::string& text) override;
    std::string SheetField() const override;
    void SetSheetCountText(const std::string& text) override;
    void SetLastSheet(int sheet) override;
    bool IsShowChecked(int boxId) const override;
    void SetShowChecked(int boxId, bool checked) override;
    void ShowErrorList(bool shown) override;
    void SetErrorListText(const std::string& text) override;
    void SetWaitCursor(bool on) override;
    void SetReading(bool reading) override;

    // IFrameDialogs
    IStepModeHost::Answer AskFoundBreakpoint(double x, double y) override;
    std::optional<std::string> ChooseSaveAsPath(const std::string& initialPath) override;
    void SavedAs(const std::string& path) override;

    // IPathScopeDocHost
    bool OpenBase(const std::string& path) override;
    void UpdateAllViews(int hint) override;
    std::optional<std::string> ChooseFiducialFile() override;
    bool IsModified() const override;
    bool SaveSource() override;

    // IRenderViewFrame: the render view's requests go to the core.
    bool IsDisplayBoxChecked(int boxId) const override;
    void SetInfoText(const std::string& text) override;
    bool IsStepMode() const override;
    void PostBreakpointSearch(double x, double y, double tolerance) override;
    void StartReRender() override;
    bool IsClosing() const override { return Closing(); }

private:
    void CreateMenus();
    void CreateAccelerators();
    static std::vector<wxAcceleratorEntry> TableKeys();
    // Every key of the window's commands: the menus' and the table's.
    std::vector<wxAcceleratorEntry> AcceleratorKeys() const;
    void OnCharHook(wxKeyEvent& event);
    wxWindow* MakeToolBar();
    wxWindow* MakeTopBar();
    wxWindow* CreateErrorBar();
    void CreateStatusPanes();
    wxWindow* CreateViews();
    void BindCommands();
    void PlaceProgress();
    void UpdateCommandStates();
    void RestoreUpdateInterval();
    void SetJobTitle(const std::string& title);
    bool HasEditsToConfirm() const;
    bool ConfirmDiscardEdits();

    void OnCommand(wxCommandEvent& event);
    void OnUpdateCommand(wxUpdateUIEvent& event);
    void OnShowBox(wxCommandEvent& event);
    void OnSheetText(wxCommandEvent& event);
    void OnSheetSpin(wxSpinEvent& event);
    void OnErrorListDoubleClick(wxMouseEvent& event);
    void OnClose(wxCloseEvent& event);

    void OpenProject();
    void ProjectSettings();
    void ProgramSettings();
    void Properties();
    void RestorePrevious();
    void SetInteraction(int mode);
    void NextPane();

    CMainFrameServices m_services;
    CPathScopeAppState& m_app;
    CAppProfile& m_profile;
    WxFileDialogs m_wxFileDialogs;
    IFileDialogs& m_fileDialogs;
    WxUiThread m_ui;
    CPathScopeDoc m_document;

    wxMenu* m_fileMenu = nullptr;
    std::unique_ptr<CPreviewReBar> m_rebar;
    std::map<int, wxCheckBox*> m_boxes;
    wxTextCtrl* m_sheetField = nullptr;
    wxSpinButton* m_sheetSpin = nullptr;
    wxStaticText* m_sheetCount = nullptr;
    wxTextCtrl* m_errorList = nullptr;
    wxGauge* m_progress = nullptr;
    wxSplitterWindow* m_splitter = nullptr;
    CSourceView* m_source = nullptr;
    CRenderView* m_render = nullptr;
    std::unique_ptr<IMotionDataWindow> m_motionData;
    std::unique_ptr<CMainFrameCore> m_core;
    std::unique_ptr<CJobSheetCommands> m_jobSheet;  // reads the core's counters
    int m_waitCursors = 0;
    wxWindow* m_toolBar = nullptr;
    std::optional<long> m_updateIntervalBeforeRead;  // set while a read is under way
    std::vector<wxAcceleratorEntry> m_keys;  // the window's command keys, menus' and table's
    bool m_closing = false;
};
