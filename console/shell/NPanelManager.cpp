/*
 * Implements the panel manager's handlers and the callbacks its parts make into it. Menu and
 * update-UI events arrive through the static event table. RouteEvent tries them here first and
 * hands what is left to the current panel frame. Panels open through the template, which reports
 * each frame's activation back through OnPanelFrameActivated. The manager keeps the current frame,
 * an open-panel count, the design, test and lock-tool flags and the current tool number, and
 * passes each change to the views as posted commands. The user session calls LoadUserSet and
 * SaveUserSet, which go through PUserPanelSet and the IPanelSetHost methods, and OpenFrames leaves
 * out frames already queued for deletion.
 */
#include "NPanelManager.h"

#include "ConsoleCaption.h"
#include "ControlNotifyEvent.h"
#include "ControlUpdateUIEvent.h"
#include "IPanelView.h"
#include "IPrompt.h"
#include "IUserDialogs.h"
#include "NDirectoryList.h"
#include "NFileListDialog.h"
#include "NPanelDoc.h"
#include "NPanelFileDialog.h"
#include "NPanelFrame.h"
#include "NRegistryKey.h"
#include "PUserPanelSet.h"
#include "PanelFileFilter.h"
#include "PanelOfPanelButton.h"
#include "PanelJobModeHost.h"
#include "ShellCommandIds.h"
#include "UserKeys.h"

#include <fmt/printf.h>
#include <wx/app.h>

#include <algorithm>
#include <array>

namespace ZEL {

namespace {

// The design tools in the manager's numbering, from 1.
constexpr std::array kToolCommandsByNumber = {ID_TOOL_SELECT,    ID_TOOL_TEXT,          ID_TOOL_BOX,
                                      ID_TOOL_DYNAMIC,   ID_TOOL_PICTURE,       ID_TOOL_OK_BUTTON,
                                      ID_TOOL_CANCEL_BUTTON, ID_SET_ALIGNMENT_OBJECT};

constexpr const char* kOpenTitle = "Open";
// The title OnSelect gives the panel file prompt.
constexpr const char* kSelectTitle = "Select";
// The user's folder list of the panel open dialog, below the user's key.
constexpr const char* kPanelFoldersKey = "\\Panels";

// A frame counts as closing once wxWidgets has queued it in wxPendingDelete: Destroy on a
// top-level window only queues it, so the frame stays in the template's frame list until idle
// time.
bool IsClosing(const NPanelFrame* frame)
{
    return wxPendingDelete.Member(frame);
}

}  // namespace

// Each tool id maps to the same two handlers, which find the tool's number in
// kToolCommandsByNumber; an id added there also needs its EVT_MENU and EVT_UPDATE_UI lines here.
wxBEGIN_EVENT_TABLE(NPanelManager, wxEvtHandler)
    EVT_MENU(ID_PANEL_OPEN, NPanelManager::OnOpen)
    EVT_UPDATE_UI(ID_PANEL_OPEN, NPanelManager::OnUpdateWithUser)
    EVT_MENU(ID_PANEL_NEW, NPanelManager::OnNew)
    EVT_UPDATE_UI(ID_PANEL_NEW, NPanelManager::OnUpdateNew)
    EVT_MENU(ID_DESIGN_MODE, NPanelManager::OnDesignMode)
    EVT_UPDATE_UI(ID_DESIGN_MODE, NPanelManager::OnUpdateDesignMode)
    EVT_MENU(ID_TEST_PANELS, NPanelManager::OnTestPanels)
    EVT_UPDATE_UI(ID_TEST_PANELS, NPanelManager::OnUpdateTestPanels)
    EVT_MENU(ID_TOOL_SELECT, NPanelManager::OnTool)
    EVT_MENU(ID_TOOL_TEXT, NPanelManager::OnTool)
    EVT_MENU(ID_TOOL_BOX, NPanelManager::OnTool)
    EVT_MENU(ID_TOOL_DYNAMIC, NPanelManager::OnTool)
    EVT_MENU(ID_TOOL_PICTURE, NPanelManager::OnTool)
    EVT_MENU(ID_TOOL_OK_BUTTON, NPanelManager::OnTool)
    EVT_MENU(ID_TOOL_CANCEL_BUTTON, NPanelManager::OnTool)
    EVT_MENU(ID_SET_ALIGNMENT_OBJECT, NPanelManager::OnTool)
    EVT_UPDATE_UI(ID_TOOL_SELECT, NPanelManager::OnUpdateTool)
    EVT_UPDATE_UI(ID_TOOL_TEXT, NPanelManager::OnUpdateTool)
    EVT_UPDATE_UI(ID_TOOL_BOX, NPanelManager::OnUpdateTool)
    EVT_UPDATE_UI(ID_TOOL_DYNAMIC, NPanelManager::OnUpdateTool)
    EVT_UPDATE_UI(ID_TOOL_PICTURE, NPanelManager::OnUpdateTool)
    EVT_UPDATE_UI(ID_TOOL_OK_BUTTON, NPanelManager::OnUpdateTool)
    EVT_UPDATE_UI(ID_TOOL_CANCEL_BUTTON, NPanelManager::OnUpdateTool)
    EVT_UPDATE_UI(ID_SET_ALIGNMENT_OBJECT, NPanelManager::OnUpdateTool)
    EVT_MENU(ID_KEEP_SELECTION, NPanelManager::OnKeepSelection)
    EVT_CONTROL_NOTIFY_ID(ID_CONTROL_OPEN_PANEL, NPanelManager::OnOpenPanelControl)
    EVT_CONTROL_UPDATE_UI_ID(ID_CONTROL_OPEN_PANEL, NPanelManager::OnUpdateOpenPanelControl)
    // The panels as a set, and users.
    EVT_MENU(ID_HIDE_PANELS, NPanelManager::OnHidePanels)
    EVT_MENU(ID_SHOW_PANELS, NPanelManager::OnShowPanels)
    EVT_MENU(ID_PANEL_SELECT, NPanelManager::OnSelect)
    EVT_MENU(ID_PANEL_CLOSE_ALL, NPanelManager::OnCloseAll)
    EVT_UPDATE_UI(ID_HIDE_PANELS, NPanelManager::OnUpdateWithPanels)
    EVT_UPDATE_UI(ID_SHOW_PANELS, NPanelManager::OnUpdateWithPanels)
    EVT_UPDATE_UI(ID_PANEL_SELECT, NPanelManager::OnUpdateWithPanels)
    EVT_UPDATE_UI(ID_PANEL_SAVE_AS, NPanelManager::OnUpdateWithPanels)
    EVT_UPDATE_UI(ID_PANEL_CLOSE, NPanelManager::OnUpdateWithPanels)
    EVT_UPDATE_UI(ID_PANEL_CLOSE_ALL, NPanelManager::OnUpdateWithPanels)
    EVT_MENU(ID_USER_LOG_ON, NPanelManager::OnLogOn)
    EVT_UPDATE_UI(ID_USER_LOG_ON, NPanelManager::OnUpdateEnabled)
    EVT_MENU(ID_USER_LOG_OFF, NPanelManager::OnLogOff)
    EVT_UPDATE_UI(ID_USER_LOG_OFF, NPanelManager::OnUpdateWithUser)
    EVT_MENU(ID_USER_EDIT, NPanelManager::OnEditUsers)
    EVT_UPDATE_UI(ID_USER_EDIT, NPanelManager::OnUpdateEnabled)
    EVT_UPDATE_UI(ID_INDICATOR_USER, NPanelManager::OnUpdateUserPane)
    EVT_CONTROL_NOTIFY_ID(ID_CONTROL_JOB_MODE_SELECT, NPanelManager::OnJobModeSelect)
    EVT_CONTROL_UPDATE_UI_ID(ID_CONTROL_JOB_MODE_SELECT, NPanelManager::OnUpdateJobModeSelect)
wxEND_EVENT_TABLE()

NPanelManager::NPanelManager(Services services)
    : m_services(std::move(services)),
      m_designWindows(m_services.mainWindow),
      m_dialogHost({m_template, [this] { return m_currentFrame; }, [this] { return m_lockTool; },
                    [this](NPanelFrame& frame) {
                        // A panel that the dialog host opens is counted and made current, just as
                        // OpenPanel does for its panels.
                        ++m_openPanelCount;
                        m_currentFrame = &frame;
                    }}),
      m_dialogCommands(m_dialogHost, m_services.prompt),
      m_template({m_services.mainWindow, m_services.prompt, m_services.createView, this,
                  [this](NPanelFrame& frame, bool active) { OnPanelFrameActivated(frame, active); }})
{
}

NPanelManager::~NPanelManager()
{
    // Closing in the destructor body runs while every member is still alive, and before the
    // log-off.
    m_template.CloseAllDocuments();
    m_session.LogOffUser();
}

NPanelDoc* NPanelManager::OpenPanel(const std::string* path)
{
    // With a null path the template makes a new panel; only a panel from a file is fitted to its
    // frame below.
    NPanelDoc* document = m_template.OpenPanel(path, true, nullptr, true);
    if (!document)
        return nullptr;
    NPanelFrame* frame = m_template.FrameOf(*document);
    // Each new view is told the lock-tool state here and the current tool at the end, so it
    // matches the views already open.
    frame->PostToView(m_lockTool ? ID_LOCK_TOOL_ON : ID_LOCK_TOOL_OFF);
    if (path && frame->GetView())
        frame->GetView()->FitFrameToPanel();
    ++m_openPanelCount;
    m_currentFrame = frame;
    // A panel opened in design mode leaves run mode at once, and in test mode it joins the test.
    if (m_designMode)
        document->SetRunMode(false);
    if (m_testMode)
        document->SetTestMode(true);
    // m_currentTool is a number from 1, and ToolCommandOf turns it back into the command the view
    // handles; for example, 3 gives ID_TOOL_BOX.
    frame->PostToView(ToolCommandOf(m_currentTool));
    return document;
}

void NPanelManager::SetLockTool(bool on)
{
    m_lockTool = on;
    PostToAllViews(on ? ID_LOCK_TOOL_ON : ID_LOCK_TOOL_OFF);
}

// Only the flags and the documents change here; the windows and bars follow through
// ShowDesignMode, called by EnterDesignMode and LeaveDesignMode. Leaving design mode also ends
// test mode, both on every document and in m_testMode.
void NPanelManager::SetDesignMode(bool on)
{
    for (NPanelDoc* document : m_template.GetDocuments()) {
        document->SetRunMode(!on);
        if (!on)
            document->SetTestMode(false);
    }
    m_designMode = on;
    if (!on)
        m_testMode = false;
}

void NPanelManager::EnterDesignMode()
{
    SetDesignMode(true);
    ShowDesignMode(true);
}

bool NPanelManager::LeaveDesignMode(bool closing)
{
    // All save questions come before any mode change. A Cancel on the third panel returns false
    // with design mode still on, although the first two panels may already be saved or restored.
    for (NPanelFrame* frame : OpenFrames()) {
        NPanelDoc& document = frame->GetDocument();
        if (!document.SaveModified())
            return false;
        // Answered "No": the panel shows its file again.
        if (document.IsModified() && !closing)
            document.Restore(false);
    }
    // The mode changes only after every panel has answered; when closing, panels answered "No" are
    // left as they are, as they are about to go.
    SetDesignMode(false);
    ShowDesignMode(false);
    if (!closing) {
        // Dialog panels open as ordinary panels only to be designed.
        for (NPanelFrame* frame : OpenFrames()) {
            // Destroy only queues the frame for deletion, so later OpenFrames calls already skip
            // it, while the template still lists it.
            if (frame->GetDocument().GetPanelType() != NPanelDoc::kUserPanel)
                frame->Destroy();
        }
    }
    return true;
}

void NPanelManager::ShowDesignMode(bool on)
{
    if (on)
        m_designWindows.Enter();
    else
        m_designWindows.Leave();
    // The two design bars follow the mode.
    PostToMainWindow(ID_VIEW_CONTROL_TOOLBAR);
    // Both are queued as menu commands on the main window and are handled after this call returns.
    PostToMainWindow(ID_VIEW_ALIGNMENT_TOOLBAR);
}

bool NPanelManager::AskToSaveAll()
{
    // Stops at the first Cancel; panels asked before it keep whatever their answer did.
    for (NPanelFrame* frame : OpenFrames()) {
        if (!frame->GetDocument().SaveModified())
            return false;
    }
    return true;
}

void NPanelManager::LoadUserSet(const std::string& user)
{
    // The stored set is kept whole in m_storedSet so that SaveUserSet can pass it back. Damage and
    // missing files are reported in separate message boxes, damage first.
    const PUserPanelSet::Loaded loaded = PUserPanelSet::Load(user, *this);
    m_lockTool = loaded.lockTool;
    m_directory = loaded.directory;
    m_storedSet = loaded.stored;
    if (!loaded.damage.empty())
        TellAboutStoredSet(loaded.damage);
    if (!loaded.notFound.empty())
        TellAboutStoredSet(PUserPanelSet::NotFoundText(user, loaded.notFound));
}

void NPanelManager::TellAboutStoredSet(const std::string& text)
{
    m_services.prompt.MessageBox(text, kConsoleCaption, platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

void NPanelManager::SaveUserSet(const std::string& user)
{
    // Save returns how many panels it wrote; for example, 3 written plus 1 frame still pending
    // deletion sets the count to 4.
    const int written = PUserPanelSet::Save(user, *this, m_lockTool, m_directory, &m_storedSet);
    // Frames already closing are still counted until they go.
    const auto closing = std::count_if(m_template.GetFrames().begin(), m_template.GetFrames().end(), IsClosing);
    m_openPanelCount = written + static_cast<int>(closing);
}

std::vector<NPanelFrame*> NPanelManager::OpenFrames() const
{
    // A new vector is built on each call, so a caller that hides or destroys frames while looping
    // over it iterates its own copy.
    std::vector<NPanelFrame*> frames;
    for (NPanelFrame* frame : m_template.GetFrames()) {
        if (!IsClosing(frame))
            frames.push_back(frame);
    }
    return frames;
}

std::string NPanelManager::GetPanelFile(std::size_t index) const
{
    // Indexes count only open frames, in the template's frame order, the same order that
    // CountPanels and WritePanelPlacement use; at throws std::out_of_range for an index past the
    // end.
    return OpenFrames().at(index)->GetDocument().GetPathName();
}

void NPanelManager::WritePanelPlacement(std::size_t index, NRegistryKey& key) const
{
    NPanelFrame::WritePlacement(*OpenFrames().at(index), key);
}

NPanelManager::Opening NPanelManager::OpenStoredPanel(const std::string& path, const NRegistryKey& key, bool lockTool)
{
    if (!NPanelDocTemplate::FileExists(path))
        return Opening::NotFound;   // named with the others at the end of the log-on
    NPanelDoc* document = m_template.OpenPanel(&path, true, &key, true);
    if (!document)
        return Opening::NotOpened;
    // The lock-tool state passed in is posted, not m_lockTool. Unlike OpenPanel, the panel is
    // neither made current nor given the current tool.
    m_template.FrameOf(*document)->PostToView(lockTool ? ID_LOCK_TOOL_ON : ID_LOCK_TOOL_OFF);
    ++m_openPanelCount;
    return Opening::Opened;
}

void NPanelManager::OnPanelFrameActivated(NPanelFrame& frame, bool active)
{
    // A call with active false is taken as the frame going: the open-panel count drops by one.
    if (!active) {
        --m_openPanelCount;
        // Only the frame that goes stops being current: another current frame stays the target of commands.
        if (m_currentFrame == &frame)
            m_currentFrame = nullptr;
        return;
    }
    // In design mode only the current panel shows its selection: the previous frame's selection is
    // hidden before the new one's is shown, and a frame activated again while already current
    // keeps it.
    if (m_designMode && m_currentFrame && m_currentFrame != &frame && m_currentFrame->GetView())
        m_currentFrame->GetView()->ShowSelection(false);
    m_currentFrame = &frame;
    if (m_designMode && frame.GetView())
        frame.GetView()->ShowSelection(true);
}

bool NPanelManager::RouteEvent(wxEvent& event)
{
    // The manager's own table is tried first; whatever it leaves goes only to the current frame,
    // not to every panel.
    if (ProcessEventLocally(event))
        return true;
    // The job documents' File Close, Save and Save As never reach a panel.
    const int id = event.GetId();
    if (id == wxID_CLOSE || id == wxID_SAVE || id == wxID_SAVEAS)
        return false;
    if (m_currentFrame)
        return m_currentFrame->RouteCommand(event);
    // Panel > Save with no panel open has nothing to save.
    if (id == ID_PANEL_SAVE && event.GetEventType() == wxEVT_UPDATE_UI) {
        static_cast<wxUpdateUIEvent&>(event).Enable(false);
        return true;
    }
    return false;
}

// The dialogs a controller asks for are the logged-on user's: without a user none is assigned.
bool NPanelManager::OnDialogCommand(NController& controller, NCCPMessage& message)
{
    // The user name is read at each command, so a change of user applies from the next controller
    // command.
    return m_dialogCommands.OnDialogCommand(GetUserName(), controller, message);
}

void NPanelManager::RefreshAllPanels()
{
    // Runs over the template's documents rather than OpenFrames, so no closing-frame check applies
    // here.
    for (NPanelDoc* document : m_template.GetDocuments())
        document->UpdateAllPlacements();
}

// A name without a folder (a new panel's title, Select's empty name) starts in the user's first panel folder
// that can be read while no panel prompt has chosen a folder yet, not in the folder PanelDeck was started from.
std::string NPanelManager::InPanelFolder(const std::string& path) const
{
    // Three cases keep the name as given: it already names a folder, a panel prompt has already
    // chosen a folder, or no user is logged on, so there is no user key to read.
    if (!PanelFileFilter::FolderOf(path).empty() || !NPanelFileDialog::LastPanelFolder().empty() ||
        !IsUserLoggedOn())
        return path;
    NDirectoryList folders;
    folders.Load(NRegistryKey(UserSection(GetUserName()) + kPanelFoldersKey));
    const std::string folder = folders.FirstReadableFolder();
    if (folder.empty())
        return path;
    // A slash is added only when the folder lacks one: folder "/data/panels" and name "new.pdk"
    // give "/data/panels/new.pdk".
    return (folder.ends_with('/') ? folder : folder + "/") + path;
}

bool NPanelManager::PromptPanelFile(std::string& path, const std::string& title, unsigned flags, bool open)
{
    NPanelFileDialog dialog(open, title, InPanelFolder(path), flags, true, kPanelFilter, &m_services.mainWindow,
                            kPanelExtension);
    // On anything but OK, path keeps what the caller put in it.
    if (dialog.ShowModal() != wxID_OK)
        return false;
    path = dialog.GetChosenPath();
    return true;
}

void NPanelManager::PostToAllViews(int commandId)
{
    // Posts to every frame the template holds, including frames queued for deletion, unlike the
    // loops over OpenFrames.
    for (NPanelFrame* frame : m_template.GetFrames())
        frame->PostToView(commandId);
}

void NPanelManager::PostToMainWindow(int commandId)
{
    // The event is queued, not processed now; wxQueueEvent takes ownership of the heap-allocated
    // event.
    wxQueueEvent(m_services.mainWindow.GetEventHandler(), new wxCommandEvent(wxEVT_MENU, commandId));
}

int NPanelManager::ToolNumberOf(int commandId)
{
    // A linear search in which an id missing from the table gives 1, the select tool; for example,
    // ID_TOOL_PICTURE sits at index 4 and gives 5.
    for (std::size_t i = 0; i < kToolCommandsByNumber.size(); ++i) {
        if (kToolCommandsByNumber[i] == commandId)
            return static_cast<int>(i) + 1;
    }
    return 1;
}

// Any number outside the tools counts as the select tool.
int NPanelManager::ToolCommandOf(int toolNumber)
{
    // For example, 0 and 9 both give ID_TOOL_SELECT, and 8 gives ID_SET_ALIGNMENT_OBJECT.
    if (toolNumber < 1 || toolNumber > static_cast<int>(kToolCommandsByNumber.size()))
        return ID_TOOL_SELECT;
    return kToolCommandsByNumber[static_cast<std::size_t>(toolNumber) - 1];
}

// The files of the user's panel folders.
void NPanelManager::OnOpen(wxCommandEvent&)
{
    // Without a user there is no folder list to show, so the command does nothing; the update
    // handler disables the item then as well.
    if (!IsUserLoggedOn())
        return;
    NFileListDialog dialog(UserSection(GetUserName()) + kPanelFoldersKey, kPanelPattern, &m_services.mainWindow);
    // An OK with an empty path opens nothing.
    if (dialog.ShowModal() == wxID_OK && !dialog.GetPath().empty()) {
        const std::string path = dialog.GetPath();
        OpenPanel(&path);
    }
}

void NPanelManager::OnNew(wxCommandEvent&)
{
    // No path, so the template makes a new panel; the command is enabled only in design mode.
    OpenPanel(nullptr);
}

void NPanelManager::OnUpdateNew(wxUpdateUIEvent& event)
{
    event.Enable(m_designMode);
}

void NPanelManager::OnDesignMode(wxCommandEvent&)
{
    // Toggles the mode. Leaving can be cancelled by a save question, and then design mode stays
    // on; entering needs a logged-on user.
    if (m_designMode)
        LeaveDesignMode(false);
    else if (IsUserLoggedOn())
        EnterDesignMode();
}

void NPanelManager::OnUpdateDesignMode(wxUpdateUIEvent& event)
{
    event.Enable(IsUserLoggedOn());
    event.SetText(m_designMode ? "&End Design Mode" : "&Design Mode");
}

void NPanelManager::OnTestPanels(wxCommandEvent&)
{
    // Test mode can be toggled in any mode; each document gets the new flag, and leaving design
    // mode resets it.
    m_testMode = !m_testMode;
    for (NPanelDoc* document : m_template.GetDocuments())
        document->SetTestMode(m_testMode);
}

void NPanelManager::OnUpdateTestPanels(wxUpdateUIEvent& event)
{
    event.Enable(true);
    event.Check(m_testMode);
}

void NPanelManager::OnTool(wxCommandEvent& event)
{
    const int tool = ToolNumberOf(event.GetId());
    // Choosing the tool that is already current posts nothing to the views.
    if (tool == m_currentTool)
        return;
    m_currentTool = tool;
    // The views get the menu id itself, which is what ToolCommandOf would give for the new number.
    PostToAllViews(event.GetId());
}

void NPanelManager::OnUpdateTool(wxUpdateUIEvent& event)
{
    event.Enable(true);
    event.Check(ToolNumberOf(event.GetId()) == m_currentTool);
}

void NPanelManager::OnKeepSelection(wxCommandEvent&)
{
    PostToAllViews(ID_KEEP_SELECTION);
}

void NPanelManager::OnUpdateEnabled(wxUpdateUIEvent& event)
{
    event.Enable(true);
}

// Taken even when the button names no panel it can open, so that it sends nothing to its controller.
void NPanelManager::OnOpenPanelControl(ControlNotifyEvent& event)
{
    // &*path points into the optional, which lives until the end of the if, so OpenPanel receives
    // a valid string.
    if (const std::optional<std::string> path = PanelOfPanelButton(event.GetNotify()))
        OpenPanel(&*path);
}

void NPanelManager::OnUpdateOpenPanelControl(ControlUpdateUIEvent& event)
{
    event.Enable(true);
}

void NPanelManager::OnUpdateWithUser(wxUpdateUIEvent& event)
{
    event.Enable(IsUserLoggedOn());
}

void NPanelManager::OnUpdateWithPanels(wxUpdateUIEvent& event)
{
    // Enabled by m_openPanelCount, not by OpenFrames, so these items follow the count as
    // activation and SaveUserSet keep it.
    event.Enable(m_openPanelCount > 0);
}

void NPanelManager::OnHidePanels(wxCommandEvent&)
{
    // Hidden panels stay open and counted; Show Panels brings back the same frames.
    for (NPanelFrame* frame : OpenFrames())
        frame->Hide();
}

void NPanelManager::OnShowPanels(wxCommandEvent&)
{
    for (NPanelFrame* frame : OpenFrames())
        frame->Show();
}

// Another file in the current panel's frame, after its save question.
void NPanelManager::OnSelect(wxCommandEvent&)
{
    std::string path;
    if (!PromptPanelFile(path, kSelectTitle, kPanelFileMustExist | kPanelFileHideReadOnly, true))
        return;
    // After the prompt, the current frame must be one of the open frames; a null or closing
    // current frame ends the command.
    const std::vector<NPanelFrame*> frames = OpenFrames();
    if (std::find(frames.begin(), frames.end(), m_currentFrame) == frames.end())
        return;
    // A file that cannot be read is refused as Open refuses it, before the save question.
    std::string reason;
    if (!NPanelDoc::CanReadPanelFile(path, &reason)) {
        m_services.prompt.MessageBox(fmt::sprintf(NPanelDoc::kCannotOpenText, path, reason), kConsoleCaption,
                                     platform::MB_OK | platform::MB_ICONSTOP);
        return;
    }
    NPanelDoc& document = m_currentFrame->GetDocument();
    // Reload runs only when the save question was not cancelled, and a failed reload shows the
    // same message as an unreadable file.
    if (document.SaveModified() && !document.Reload(path, &reason))
        m_services.prompt.MessageBox(fmt::sprintf(NPanelDoc::kCannotOpenText, path, reason), kConsoleCaption,
                                     platform::MB_OK | platform::MB_ICONSTOP);
}

// In design mode a panel's design must not be lost unasked: every modified panel's save question comes
// first, and Cancel keeps all panels open.
void NPanelManager::OnCloseAll(wxCommandEvent&)
{
    // Outside design mode, the panels close with no save question.
    if (m_designMode && !AskToSaveAll())
        return;
    m_template.CloseAllDocuments();
}

void NPanelManager::OnLogOn(wxCommandEvent&)
{
    m_session.LogOnChosen(m_services.userDialogs.ChooseUser());
}

void NPanelManager::OnLogOff(wxCommandEvent&)
{
    m_session.LogOffIfAllowed();
}

void NPanelManager::OnEditUsers(wxCommandEvent&)
{
    m_services.userDialogs.EditUsers(GetUserName());
}

void NPanelManager::OnUpdateUserPane(wxUpdateUIEvent& event)
{
    event.Enable(true);
    // The status pane shows the user name, converted from UTF-8, or the fixed no-user text.
    event.SetText(IsUserLoggedOn() ? wxString::FromUTF8(GetUserName()) : wxString(kNoUserText));
}

void NPanelManager::OnJobModeSelect(ControlNotifyEvent& event)
{
    // The job mode runs with the notifying controller and the current user name, which may be
    // empty.
    PanelJobModeHost::Run(*this, m_services.mainWindow, GetUserName(), event.GetNotify().controller);
}

void NPanelManager::OnUpdateJobModeSelect(ControlUpdateUIEvent& event)
{
    event.Enable(true);
}

}  // namespace ZEL
