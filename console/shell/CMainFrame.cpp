/*
 * Builds the console's main MDI window: its menus, five status panes, three dockable toolbars and
 * a first-start size wide enough for each toolbar row. Menu, update-UI and control events that the
 * frame's table and base class leave alone go to the panel manager, and listed commands that
 * nobody takes are shown disabled. Posted messages feed controller transactions, connection
 * changes and job news, and the status line's text and tip are shown in the message pane. The
 * constructor hooks the frame into the poster, the panel events and the prompt, and the destructor
 * unhooks them. Closing asks whether the session may end, then shuts the documents and controllers
 * down and saves the placement and bar layout.
 */
#include "CMainFrame.h"

#include "ChoosePanelFile.h"
#include "ConsoleCaption.h"
#include "ControlNotifyEvent.h"
#include "ControlUpdateUIEvent.h"
#include "MainFrameJobActions.h"
#include "NJobTextDoc.h"
#include "NControllerDirectory.h"
#include "NFolderDialog.h"
#include "NPreferencesDlg.h"
#include "NRealKelvane.h"
#include "NRegistryKey.h"
#include "NTransactionException.h"
#include "NPanelManager.h"
#include "PConfigurationSender.h"
#include "NUnitTable.h"
#include "PJobInTransit.h"
#include "PPathStore.h"
#include "PTransactionTable.h"
#include "PWindowPlacement.h"
#include "PanelDeckDocManager.h"
#include "PanelEventsRelay.h"
#include "ShellCommandIds.h"
#include "ToolBarBuilder.h"
#include "WxLockKeys.h"
#include "WxPrompt.h"

#include <wx/display.h>
#include <wx/filedlg.h>
#include <wx/utils.h>
#include <wx/wx.h>

#include <fmt/core.h>

#include <algorithm>
#include <array>
#include <map>

namespace ZEL {

namespace {

// These names are also the AUI pane names, so a stored layout string finds its panes by them; a
// changed name would leave that bar's stored settings unused.
constexpr const char* kStandardBar = "Standard";
constexpr const char* kControlsBar = "Controls";
constexpr const char* kAlignmentBar = "Alignment";

// The pane order in the status bar; kPaneCount (5) sizes both the widths array and the status bar
// itself.
enum StatusPane { kMessagePane, kUserPane, kCapsPane, kNumPane, kScrollPane, kPaneCount };

// Commands that only the panel manager (or a job document) handles: while nobody does, they are
// shown disabled, as the framework shows a command without a handler.
constexpr std::array kDisabledWhenUnhandled = {
    int(wxID_CLOSE), ID_DESIGN_MODE, ID_HIDE_PANELS, ID_SHOW_PANELS, ID_PANEL_OPEN, ID_PANEL_SELECT,
    ID_PANEL_CLOSE, ID_PANEL_CLOSE_ALL, ID_FIT_TO_WINDOW, ID_USER_LOG_ON, ID_USER_LOG_OFF, ID_USER_EDIT,
    ID_TOOL_SELECT, ID_TOOL_TEXT, ID_TOOL_BOX, ID_TOOL_DYNAMIC, ID_TOOL_PICTURE, ID_TOOL_OK_BUTTON,
    ID_TOOL_CANCEL_BUTTON, ID_EDIT_DELETE_ITEM, ID_EDIT_PROPERTIES, ID_EDIT_TYPE, ID_FIT_TO_HEIGHT,
    ID_SIZE_TO_CONTENT, ID_KEEP_SELECTION, ID_EDIT_RESTORE, ID_EDIT_UNDO_ITEM, ID_EDIT_REDO_ITEM,
    ID_TEST_PANELS, ID_TOGGLE_VALUE, ID_ALIGN_LEFT, ID_ALIGN_RIGHT, ID_ALIGN_CENTRE, ID_ALIGN_TOP,
    ID_ALIGN_MIDDLE, ID_ALIGN_BOTTOM, ID_SAME_WIDTH, ID_SAME_HEIGHT, ID_SAME_SIZE, ID_SPACE_ACROSS,
    ID_SPACE_DOWN, ID_SET_ALIGNMENT_OBJECT,
};

// Called from TryAfter for an update-UI event that no handler took, as a linear search of the list
// above.
bool IsDisabledWhenUnhandled(int id)
{
    return std::find(kDisabledWhenUnhandled.begin(), kDisabledWhenUnhandled.end(), id) != kDisabledWhenUnhandled.end();
}

}  // namespace

// Commands without an entry here are tried by TryAfter, which hands them to the panel manager.
wxBEGIN_EVENT_TABLE(CMainFrame, wxAuiMDIParentFrame)
    EVT_CLOSE(CMainFrame::OnClose)
    EVT_ACTIVATE(CMainFrame::OnActivate)
    EVT_SHOW(CMainFrame::OnShow)
    EVT_IDLE(CMainFrame::OnIdle)
    EVT_MENU(wxID_EXIT, CMainFrame::OnExit)
    EVT_MENU(wxID_OPEN, CMainFrame::OnFileOpen)
    EVT_MENU_RANGE(wxID_FILE1, wxID_FILE9, CMainFrame::OnRecentFile)
    EVT_MENU(ID_LOAD_CONFIGURATION, CMainFrame::OnLoadConfiguration)
    EVT_UPDATE_UI(ID_LOAD_CONFIGURATION, CMainFrame::OnUpdateLoadConfiguration)
    EVT_UPDATE_UI(wxID_OPEN, CMainFrame::OnUpdateFileOpen)
    EVT_MENU(ID_OPTIONS, CMainFrame::OnOptions)
    // There are no help files on this system.
    EVT_UPDATE_UI(wxID_HELP_CONTENTS, CMainFrame::OnUpdateDisabled)
    EVT_UPDATE_UI(wxID_HELP, CMainFrame::OnUpdateDisabled)
    EVT_UPDATE_UI(wxID_CONTEXT_HELP, CMainFrame::OnUpdateDisabled)
    EVT_MENU(ID_VIEW_TOOLBAR, CMainFrame::OnViewStandardBar)
    EVT_UPDATE_UI(ID_VIEW_TOOLBAR, CMainFrame::OnUpdateViewStandardBar)
    EVT_MENU(ID_VIEW_STATUS_BAR, CMainFrame::OnViewStatusBar)
    EVT_UPDATE_UI(ID_VIEW_STATUS_BAR, CMainFrame::OnUpdateViewStatusBar)
    EVT_MENU(ID_VIEW_CONTROL_TOOLBAR, CMainFrame::OnDesignBar)
    EVT_MENU(ID_VIEW_ALIGNMENT_TOOLBAR, CMainFrame::OnDesignBar)
    EVT_UPDATE_UI(ID_VIEW_CONTROL_TOOLBAR, CMainFrame::OnUpdateDesignBar)
    EVT_UPDATE_UI(ID_VIEW_ALIGNMENT_TOOLBAR, CMainFrame::OnUpdateDesignBar)
    // The job actions; Job Mode Select is the panel manager's.
    EVT_CONTROL_NOTIFY_ID(ID_CONTROL_RUN_JOB, CMainFrame::OnJobActionNotify)
    EVT_CONTROL_NOTIFY_ID(ID_CONTROL_SELECT_PRELOADED_JOB, CMainFrame::OnJobActionNotify)
    EVT_CONTROL_NOTIFY_ID(ID_CONTROL_DELETE_PRELOADED_JOB, CMainFrame::OnJobActionNotify)
    EVT_CONTROL_NOTIFY_ID(ID_CONTROL_PRELOADED_JOB, CMainFrame::OnJobActionNotify)
    EVT_CONTROL_NOTIFY_RANGE(ID_CONTROL_JOB_MODE_TOGGLE, ID_CONTROL_CANCEL_JOB_DOWNLOAD, CMainFrame::OnJobActionNotify)
    EVT_CONTROL_NOTIFY_ID(ID_CONTROL_RUN_SELECTED_JOB, CMainFrame::OnJobActionNotify)
    EVT_CONTROL_UPDATE_UI_ID(ID_CONTROL_RUN_JOB, CMainFrame::OnUpdateJobAction)
    EVT_CONTROL_UPDATE_UI_ID(ID_CONTROL_RUN_SELECTED_JOB, CMainFrame::OnUpdateJobAction)
    EVT_CONTROL_UPDATE_UI_ID(ID_CONTROL_PRELOADED_JOB, CMainFrame::OnUpdateJobAction)
    EVT_CONTROL_UPDATE_UI_ID(ID_CONTROL_JOB_MODE_TOGGLE, CMainFrame::OnUpdateJobAction)
wxEND_EVENT_TABLE()

CMainFrame::CMainFrame(const CMainFrameServices& services)
    : m_services(services), m_userDialogs(*this, m_services.prompt),
      m_statusLine([this](std::intptr_t id) { return dynamic_cast<NRealKelvane*>(m_services.directory.FindById(id)); },
                   [this] { return m_services.directory.Controllers().size(); }),
      m_placement(*this)
{
    // Create comes first: the status panes measure text with this window, the bars are managed on
    // it, and the panel manager and job actions are given the frame itself.
    Create(nullptr, wxID_ANY, kConsoleCaption, wxDefaultPosition, wxSize(800, 600));
    m_panelManager = std::make_unique<NPanelManager>(
        NPanelManager::Services{*this, m_services.prompt, m_services.createPanelView, m_userDialogs});
    // The active job document is looked up at each call, so the job actions follow whichever tab
    // is in front.
    m_jobActions = std::make_unique<MainFrameJobActions>(*this, m_services.prompt,
                                                         [this] { return GetActiveJobDocument(); },
                                                         MainFrameJobActions::PromptThrough(m_services.docManager));
    // The main menu has no Window menu; the job documents' menus bring their own.
    SetWindowMenu(nullptr);
    CreateMenus();
    // The status panes must exist before CreateBars, whose LoadBarState shows or hides the status
    // bar.
    CreateStatusPanes();
    CreateBars();
    // Needs the toolbar panes from CreateBars, since it sizes the frame to their widest row.
    PlaceForFirstStart();
    // The returned target is kept so that the destructor can unregister exactly this frame.
    m_postTarget = m_services.poster.Register(*this);
    // Panel events go to the panel manager; SetPanelManager re-points them at any replacement.
    m_services.panelEvents.SetTarget(m_panelManager.get());
    // The shared prompt's boxes get this frame as their parent until the destructor resets it.
    m_services.prompt.SetParent(this);
}

// The directory may be gone by now (a start that failed is cleaned up after the application's exit):
// only what the application keeps to its end is touched here.
CMainFrame::~CMainFrame()
{
    // Each hook the constructor set on the long-lived services is undone here, so that none keeps
    // pointing at a destroyed frame.
    m_services.poster.Unregister(m_postTarget);
    m_services.panelEvents.SetTarget(nullptr);
    m_services.prompt.SetParent(nullptr);
    // The AUI manager lets go of the frame before the frame is destroyed.
    m_bars.UnInit();
}

void CMainFrame::SetPanelManager(std::unique_ptr<IPanelManager> manager)
{
    // The manager made in the constructor is destroyed by this assignment, so the panel events are
    // re-pointed at once.
    m_panelManager = std::move(manager);
    m_services.panelEvents.SetTarget(m_panelManager.get());
}

void CMainFrame::CreateMenus()
{
    // Kept as a member because RefreshRecentFiles inserts and removes the recent-file items in
    // this menu.
    m_fileMenu = new wxMenu;
    m_fileMenu->Append(wxID_OPEN, "&Open...\tCtrl+O");
    // Close has no entry in this frame's table; TryAfter gives it to the panel manager or shows it
    // disabled.
    m_fileMenu->Append(wxID_CLOSE, "&Close");
    m_fileMenu->AppendSeparator();
    m_fileMenu->Append(ID_LOAD_CONFIGURATION, "&Load Configuration...");
    m_fileMenu->AppendSeparator();
    m_fileMenu->Append(wxID_EXIT, "E&xit");

    auto* edit = new wxMenu;
    edit->Append(ID_OPTIONS, "&Options...");

    auto* view = new wxMenu;
    view->AppendCheckItem(ID_VIEW_TOOLBAR, "Standard &Toolbar");
    view->AppendCheckItem(ID_VIEW_STATUS_BAR, "&Status Bar");

    auto* panel = new wxMenu;
    panel->Append(ID_PANEL_OPEN, "&Open");
    panel->Append(ID_PANEL_CLOSE, "&Close");
    panel->Append(ID_PANEL_CLOSE_ALL, "Close All");
    panel->Append(ID_PANEL_SELECT, "Se&lect...");
    panel->Append(ID_FIT_TO_WINDOW, "&Fit to Window");
    panel->Append(ID_SHOW_PANELS, "Sho&w Panels");
    panel->Append(ID_HIDE_PANELS, "&Hide Panels");
    panel->Append(ID_DESIGN_MODE, "&Design Mode");

    auto* users = new wxMenu;
    users->Append(ID_USER_LOG_ON, "Log On...");
    users->Append(ID_USER_LOG_OFF, "Log Off");
    users->Append(ID_USER_EDIT, "Edit Users...");

    auto* help = new wxMenu;
    help->Append(wxID_HELP_CONTENTS, "&Help Topics");
    help->AppendSeparator();
    help->Append(wxID_ABOUT, "&About PanelDeck...");

    auto* bar = new wxMenuBar;
    bar->Append(m_fileMenu, "&File");
    bar->Append(edit, "&Edit");
    bar->Append(view, "&View");
    bar->Append(panel, "&Panel");
    bar->Append(users, "&Users");
    bar->Append(help, "&Help");
    SetMenuBar(bar);

    // F1 and Shift+F1 send the help ids, which the table's update handlers always disable.
    wxAcceleratorEntry keys[] = {
        {wxACCEL_NORMAL, WXK_F1, wxID_HELP},
        {wxACCEL_SHIFT, WXK_F1, wxID_CONTEXT_HELP},
    };
    SetAcceleratorTable(wxAcceleratorTable(std::size(keys), keys));
    // Runs after Exit is appended, since the recent files are inserted just above it.
    RefreshRecentFiles();
}

void CMainFrame::CreateStatusPanes()
{
    // Five panes with tooltips off; ShowStatusLine sets its own tip on the bar instead.
    CreateStatusBar(kPaneCount, wxSTB_DEFAULT_STYLE & ~wxSTB_SHOW_TIPS);
    // Each fixed pane is as wide as its longest text plus 12 pixels, e.g. a "CAP" 30 pixels wide
    // gives a 42-pixel pane.
    const auto width = [this](const char* text) { return GetTextExtent(text).x + 12; };
    // The message pane's -1 makes it take whatever width the fixed panes leave.
    const int widths[kPaneCount] = {-1, width("No User Logged On"), width("CAP"), width("NUM"), width("SCRL")};
    SetStatusWidths(kPaneCount, widths);
    SetStatusText(PStatusLine::kReady, kMessagePane);
}

void CMainFrame::CreateBars()
{
    // The client window holding the job tabs is the centre pane, so the toolbars dock around it
    // and never over it.
    m_bars.SetManagedWindow(this);
    m_bars.AddPane(GetClientWindow(), wxAuiPaneInfo().Name("Client").CenterPane().PaneBorder(false));

    wxAuiToolBar* standard = ToolBarBuilder::Build(this, {
        {wxID_OPEN, "Open", wxART_FILE_OPEN},
        {},
        {ID_FIT_TO_WINDOW, "Fit to Window"},
        {ID_HIDE_PANELS, "Hide Panels"},
        {ID_SHOW_PANELS, "Show Panels"},
        {},
        {wxID_ABOUT, "About PanelDeck", wxART_INFORMATION},
        {wxID_CONTEXT_HELP, "Context Help", wxART_HELP},
    });
    wxAuiToolBar* controls = ToolBarBuilder::Build(this, {
        {ID_TOOL_SELECT, "Select"},
        {ID_TOOL_TEXT, "Text"},
        {ID_TOOL_BOX, "Box"},
        {ID_TOOL_DYNAMIC, "Dynamic Control"},
        {ID_TOOL_PICTURE, "Picture"},
        {ID_TOOL_OK_BUTTON, "Ok Button"},
        {ID_TOOL_CANCEL_BUTTON, "Cancel Button"},
        {},
        {ID_EDIT_DELETE_ITEM, "Delete", wxART_DELETE},
        {ID_EDIT_PROPERTIES, "Properties"},
        {ID_EDIT_TYPE, "Edit Type"},
        {ID_FIT_TO_HEIGHT, "Fit To Height"},
        {ID_SIZE_TO_CONTENT, "Size To Content"},
        {ID_KEEP_SELECTION, "Keep Current Selection"},
        {},
        {ID_EDIT_RESTORE, "Restore"},
        {ID_EDIT_UNDO_ITEM, "Undo", wxART_UNDO},
        {ID_EDIT_REDO_ITEM, "Redo", wxART_REDO},
        {},
        {ID_TEST_PANELS, "Test Panels"},
        {ID_TOGGLE_VALUE, "Toggle Value"},
    });
    wxAuiToolBar* alignment = ToolBarBuilder::Build(this, {
        {ID_ALIGN_LEFT, "Align Left"},
        {ID_ALIGN_CENTRE, "Align Centre"},
        {ID_ALIGN_RIGHT, "Align Right"},
        {ID_ALIGN_TOP, "Align Top"},
        {ID_ALIGN_MIDDLE, "Align Middle"},
        {ID_ALIGN_BOTTOM, "Align Bottom"},
        {ID_SAME_WIDTH, "Make Same Width"},
        {ID_SAME_HEIGHT, "Make Same Height"},
        {ID_SAME_SIZE, "Make Same Size"},
        {ID_SPACE_ACROSS, "Space Evenly Across"},
        {ID_SPACE_DOWN, "Space Evenly Down"},
        {ID_SET_ALIGNMENT_OBJECT, "Set Alignment Object"},
    });
    // The design bars share a row of their own, so that a window of ordinary width shows every tool.
    m_bars.AddPane(standard, wxAuiPaneInfo().Name(kStandardBar).Caption(kStandardBar).ToolbarPane().Top().Row(0));
    // Within row 1 the Controls bar takes position 0 and the Alignment bar position 1.
    int position = 0;
    for (auto [bar, name] : {std::pair{controls, kControlsBar}, {alignment, kAlignmentBar}})
        m_bars.AddPane(bar, wxAuiPaneInfo().Name(name).Caption(name).ToolbarPane().Top().Row(1).Position(position++));

    // A stored layout may bring back any bar that was shown at the last exit, and it also sets the
    // status bar's visibility.
    LoadBarState();
    // The design bars appear with design mode only.
    m_bars.GetPane(kControlsBar).Hide();
    // Both design bars are hidden after the stored layout is read, so a start never shows them
    // before design mode.
    m_bars.GetPane(kAlignmentBar).Hide();
    // One Update applies the loaded layout and the hides together.
    m_bars.Update();
}

// The width is the larger of 800 and the widest toolbar row, each bar counting its best width plus
// 16; e.g. design bars 500 and 420 wide make row 1 (500+16)+(420+16) = 952, so the frame asks for
// 952 by 600.
void CMainFrame::PlaceForFirstStart()
{
    constexpr int kDefaultWidth = 800;
    constexpr int kDefaultHeight = 600;
    constexpr int kRowMargin = 16;
    std::map<int, int> rowWidths;
    wxAuiPaneInfoArray& panes = m_bars.GetAllPanes();
    for (size_t i = 0; i < panes.GetCount(); ++i) {
        // Only toolbar panes count; the client centre pane is left out.
        if (panes[i].IsToolbar())
            rowWidths[panes[i].dock_row] += panes[i].window->GetBestSize().x + kRowMargin;
    }
    int width = kDefaultWidth;
    for (const auto& [row, rowWidth] : rowWidths)
        width = std::max(width, rowWidth);
    // The opening rectangle is fitted into the first display's client area.
    const wxRect area = wxDisplay(0u).GetClientArea();
    const PWindowPlacement::Rect rect = PWindowPlacement::OpeningRect(
        {area.GetLeft(), area.GetTop(), area.GetRight() + 1, area.GetBottom() + 1}, width, kDefaultHeight);
    // The rectangle's edges are turned back into a position and a size.
    SetSize(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

namespace {

// Whether the bar manager reads a stored bar layout without stopping: "layout2", then panes of "key=value;" items
// whose keys it knows (it stops the program with an assertion at any other key), or dock sizes.
bool IsReadableBarState(const wxString& state)
{
    // The pane keys the manager accepts, built once; the lookup below compares lowercased keys
    // against them.
    static const wxArrayString kKeys = wxSplit(
        "name caption tooltip state dir layer row pos prop bestw besth minw minh maxw maxh floatx floaty floatw floath",
        ' ', '\0');
    // A '\0' escape turns escaping off, so every '|' splits.
    const wxArrayString parts = wxSplit(state, '|', '\0');
    // The first part, trimmed on both ends, must be exactly "layout2".
    if (parts.empty() || wxString(parts[0]).Trim().Trim(false) != "layout2")
        return false;
    for (size_t i = 1; i < parts.size(); ++i) {
        const wxString part = wxString(parts[i]).Trim();
        if (part.empty())
            break;   // where the manager stops reading
        // Dock sizes are not key=value pane items, so they pass without checks.
        if (part.Left(9) == "dock_size")
            continue;
        for (const wxString& item : wxSplit(part, ';', '\0')) {
            // Keys are matched lowercased and trimmed, e.g. " Name =Standard" gives "name".
            const wxString key = item.BeforeFirst('=').Lower().Trim().Trim(false);
            // An empty key, as from a trailing ';', ends the check of that part.
            if (key.empty())
                break;
            // One unknown key rejects the whole layout, e.g. "name=Standard;colour=red" returns
            // false.
            if (kKeys.Index(key) == wxNOT_FOUND)
                return false;
        }
    }
    return true;
}

}  // namespace

void CMainFrame::LoadBarState()
{
    const NRegistryKey key(kSection);
    const std::string state = key.GetString(kBarStateValue, "");
    const wxString layout = wxString::FromUTF8(state);
    // LoadPerspective runs only on a non-empty layout that passed the check, and without its own
    // update, since CreateBars updates after hiding the design bars.
    const bool loaded = !state.empty() && IsReadableBarState(layout) && m_bars.LoadPerspective(layout, false);
    // Only a stored layout that failed is reported; an empty value keeps the default layout
    // silently.
    if (!loaded && !state.empty()) {
        fmt::print(stderr, "PanelDeck: the stored toolbar layout (\"{}\" in \"{}\") is damaged; the default layout is "
                           "used\n",
                   kBarStateValue, kSection);
    }
    // The status bar stays shown unless a 0 was stored; a missing value reads as 1.
    GetStatusBar()->Show(key.GetDword(kStatusBarValue, 1) != 0);
}

void CMainFrame::SaveBarState()
{
    // Written on close: the layout as a UTF-8 string and the status bar's visibility as 1 or 0,
    // the pair that LoadBarState reads.
    NRegistryKey key(kSection);
    key.SetString(kBarStateValue, std::string(m_bars.SavePerspective().utf8_str()));
    key.SetDword(kStatusBarValue, GetStatusBar()->IsShown() ? 1 : 0);
}

void CMainFrame::ShowBar(const char* name, bool show)
{
    // The pane is found by its name, and Update redraws the layout at once.
    m_bars.GetPane(name).Show(show);
    m_bars.Update();
}

bool CMainFrame::IsBarShown(const char* name)
{
    return m_bars.GetPane(name).IsShown();
}

void CMainFrame::RefreshRecentFiles()
{
    // Every recent-file item is dropped first, whichever of the nine ids the last refresh used.
    for (int id = wxID_FILE1; id <= wxID_FILE9; ++id) {
        if (m_fileMenu->FindChildItem(id))
            m_fileMenu->Destroy(id);
    }
    // The separator under the list is dropped and forgotten as well, so a list emptied since then
    // leaves no stray separator.
    if (m_recentSeparator)
        m_fileMenu->Destroy(m_recentSeparator);
    m_recentSeparator = nullptr;

    const wxFileHistory* history = m_services.docManager.GetFileHistory();
    size_t position = 0;
    // The entries go just above Exit: position starts at Exit's index, and each insert pushes Exit
    // down by one.
    m_fileMenu->FindChildItem(wxID_EXIT, &position);
    for (size_t i = 0; i < history->GetCount(); ++i)
        m_fileMenu->Insert(position++, wxID_FILE1 + int(i), wxString::Format("&%zu %s", i + 1, history->GetHistoryFile(i)));
    // The separator lands between the last entry and Exit.
    if (history->GetCount() > 0)
        m_recentSeparator = m_fileMenu->InsertSeparator(position);
}

bool CMainFrame::TryAfter(wxEvent& event)
{
    // Whatever the base class's routing handles comes first; only the rest is offered to the panel
    // manager.
    if (wxAuiMDIParentFrame::TryAfter(event))
        return true;
    const wxEventType type = event.GetEventType();
    // Only menu commands, update-UI and the two control event types go on; any other event is left
    // unhandled.
    if (type != wxEVT_MENU && type != wxEVT_UPDATE_UI && type != EVT_CONTROL_NOTIFY && type != EVT_CONTROL_UPDATE_UI)
        return false;
    if (m_panelManager->RouteEvent(event))
        return true;
    // For a listed id that even the panel manager left alone, the update-UI is answered as
    // disabled and marked handled, which is how a command with no handler would be shown.
    if (type == wxEVT_UPDATE_UI && IsDisabledWhenUnhandled(event.GetId())) {
        static_cast<wxUpdateUIEvent&>(event).Enable(false);
        return true;
    }
    return false;
}

bool CMainFrame::RouteNotify(const NControlNotify& notify)
{
    // The notify goes through the frame's whole event routing, panel manager included, by way of
    // RouteControlEvent.
    ControlNotifyEvent event(notify);
    return RouteControlEvent(event);
}

std::optional<bool> CMainFrame::RouteUpdateUI(const NControlCmdUI& update)
{
    // The answer is whatever a handler set on the event; the handled flag is not used.
    ControlUpdateUIEvent event(update);
    RouteControlEvent(event);
    return event.GetAnswer();
}

// The controls call this from their windows' handlers: nothing thrown may reach the event loop.
bool CMainFrame::RouteControlEvent(wxCommandEvent& event)
{
    // A handler that throws is logged to stderr and the event still counts as handled, so the
    // caller takes it no further.
    try {
        return ProcessWindowEvent(event);
    } catch (const std::exception& e) {
        fmt::print(stderr, "PanelDeck: the handler of control command {} failed: {}\n", event.GetId(), e.what());
    } catch (...) {
        fmt::print(stderr, "PanelDeck: the handler of control command {} failed\n", event.GetId());
    }
    return true;
}

void CMainFrame::OnPostedMessage(const platform::PostedMessage& message)
{
    // Nothing thrown here may reach the event loop.
    try {
        // The message id picks the handler and an unlisted id is dropped; wParam and lParam carry
        // the handler's two values, such as a transaction and a controller id.
        if (message.message == WM_CCP_TRANSACTION)
            OnTransactionNotice(message.wParam, message.lParam);
        else if (message.message == WM_CCP_CONNECTION)
            m_services.directory.OnConnectionMessage(message.wParam, message.lParam);
        else if (message.message == WM_JOB_ABORTED)
            OnJobAbortedNotice(message.wParam, message.lParam);
        else if (message.message == WM_JOB_FINISHED)
            OnJobFinishedNotice(message.wParam, message.lParam);
    } catch (const std::exception& e) {
        // The failed notice is named by its message id in hex.
        fmt::print(stderr, "PanelDeck: notice 0x{:X} failed: {}\n", message.message, e.what());
    }
}

void CMainFrame::OnTransactionNotice(std::uintptr_t transaction, std::intptr_t controllerId)
{
    // A controller that is gone from the directory, or is not a real one, leaves the notice
    // without effect.
    auto* controller = dynamic_cast<NRealKelvane*>(m_services.directory.FindById(controllerId));
    if (!controller)
        return;
    try {
        // The transaction number arrives as wParam and is narrowed to int.
        controller->OnTransactionDone(static_cast<int>(transaction));
    } catch (const NTransactionException&) {
        // A failed transaction that the window owned: nobody waits for it, so nothing is shown.
    }
}

void CMainFrame::OnJobAbortedNotice(std::uintptr_t jobNumber, std::intptr_t controllerId)
{
    // The status line records the abort for that controller, and the pane shows it at once.
    m_statusLine.OnJobAborted(jobNumber, controllerId);
    ShowStatusLine();
}

// The operator learns in the status bar that the run the controller was sent is over.
void CMainFrame::OnJobFinishedNotice(std::uintptr_t jobNumber, std::intptr_t controllerId)
{
    m_statusLine.OnJobFinished(jobNumber, controllerId);
    ShowStatusLine();
}

void CMainFrame::ClearJobNews(std::intptr_t controllerId)
{
    // Drops that controller's job news from the status line and shows the line as it now stands.
    m_statusLine.ClearJobNews(controllerId);
    ShowStatusLine();
}

void CMainFrame::ShowStatusLine()
{
    wxStatusBar* bar = GetStatusBar();
    // Before the status bar exists, or without one, nothing is shown.
    if (!bar)
        return;
    SetPaneText(kMessagePane, wxString::FromUTF8(m_statusLine.Text()));
    // The whole news, one a line, however narrow the window: the bar's own tip would give the cut pane on one line.
    const wxString tip = wxString::FromUTF8(m_statusLine.ToolTip());
    // The tip is set again only when it changed, since this runs on every job and link news.
    if (bar->GetToolTipText() != tip)
        bar->SetToolTip(tip);
}

bool CMainFrame::CanEndSession()
{
    // The user's log-off is asked first; the controllers are asked to close only if it agrees.
    return m_panelManager->CanLogOffUser(true) && m_services.directory.CanCloseAll();
}

void CMainFrame::OnClose(wxCloseEvent& event)
{
    // A close that cannot be vetoed skips both questions and shuts down regardless.
    if (event.CanVeto() && !CanEndSession()) {
        event.Veto();
        return;
    }
    m_panelManager->LogOffUser();
    // The job windows go with their documents, while this window is still whole.
    m_services.docManager.CloseDocuments(true);
    // The controllers close after the documents, and the directory's prompt, status line and
    // lost-box hooks are cleared before the lost boxes themselves close.
    m_services.directory.CloseAll();
    m_services.directory.SetPrompt(nullptr);
    m_services.directory.SetStatusLine(nullptr);
    m_services.directory.SetLostBoxes(nullptr);
    m_lostBoxes.CloseAll();
    // Placement and bar layout are saved while the window still has its final size and panes.
    PWindowPlacement::Save(kSection, m_placement);
    SaveBarState();
    Destroy();
}

void CMainFrame::OnActivate(wxActivateEvent& event)
{
    // Only the first activation logs on the last user; later activations just pass on.
    if (event.GetActive() && !m_activated) {
        m_activated = true;
        m_panelManager->LogOnLastUser();
    }
    event.Skip();
}

void CMainFrame::OnShow(wxShowEvent& event)
{
    // The controllers tell of a lost connection only while the main window is visible.
    m_services.directory.SetPrompt(event.IsShown() ? &m_services.prompt : nullptr);
    // The lost boxes and the status-line callback are set on every show or hide; the callback
    // writes link news into the status line and shows it.
    m_services.directory.SetLostBoxes(&m_lostBoxes);
    m_services.directory.SetStatusLine([this](const NController& controller, const std::string& text, bool waiting) {
        m_statusLine.OnLinkNews(controller, text, waiting);
        ShowStatusLine();
    });
    event.Skip();
}

void CMainFrame::OnIdle(wxIdleEvent& event)
{
    // Each idle pass refreshes the lock and user panes, drops job news once the status line
    // reports a running job, and renews the title; each write is skipped when nothing changed.
    UpdateStatusPanes();
    if (m_statusLine.ClearJobNewsOnceAJobRuns())
        ShowStatusLine();
    UpdateTitle();
    event.Skip();
}

// The title names the job in front, as a frame that adds its document's title does: "PanelDeck - JOB.PLT".
void CMainFrame::UpdateTitle()
{
    wxString title = kConsoleCaption;
    // A child in front without a title leaves the bare caption.
    if (const wxAuiMDIChildFrame* child = GetActiveChild(); child && !child->GetTitle().empty())
        title += " - " + child->GetTitle();
    if (GetTitle() != title)
        SetTitle(title);
}

void CMainFrame::UpdateStatusPanes()
{
    // Nothing is polled while the status bar is hidden or missing.
    if (!GetStatusBar() || !GetStatusBar()->IsShown())
        return;
    const platform::WxLockKeys locks = platform::WxLockKeys::Read();
    SetPaneText(kCapsPane, locks.capsLock ? "CAP" : "");
    SetPaneText(kNumPane, locks.numLock ? "NUM" : "");
    SetPaneText(kScrollPane, locks.scrollLock ? "SCRL" : "");
    // The user pane is asked of the panel manager by an update-UI for ID_INDICATOR_USER; without a
    // handled answer that sets text, the old text stays.
    wxUpdateUIEvent user(ID_INDICATOR_USER);
    user.SetEventObject(this);
    if (m_panelManager->RouteEvent(user) && user.GetSetText())
        SetPaneText(kUserPane, user.GetText());
}

void CMainFrame::SetPaneText(int pane, const wxString& text)
{
    // Writes only changed text, as idle passes call this again and again.
    if (GetStatusBar()->GetStatusText(pane) != text)
        SetStatusText(text, pane);
}

void CMainFrame::OnExit(wxCommandEvent&)
{
    Close();
}

void CMainFrame::OnFileOpen(wxCommandEvent&)
{
    std::string path;
    // The document manager asks for an existing file and openDocument opens it; a cancelled prompt
    // does nothing.
    if (m_services.docManager.DoPromptFileName(path, "Open", wxFD_FILE_MUST_EXIST, true, nullptr))
        m_services.openDocument(path);
}

void CMainFrame::OnRecentFile(wxCommandEvent& event)
{
    wxFileHistory* history = m_services.docManager.GetFileHistory();
    // The item's id gives the history index, e.g. wxID_FILE3 is index 2; an index past the list is
    // ignored.
    const size_t index = size_t(event.GetId() - wxID_FILE1);
    if (index >= history->GetCount())
        return;
    // A file that does not open any more leaves the list.
    if (!m_services.openDocument(std::string(history->GetHistoryFile(index).utf8_str())))
        history->RemoveFileFromHistory(index);
    // The menu is rebuilt whether or not the file opened, so that it matches the history.
    RefreshRecentFiles();
}

void CMainFrame::OnLoadConfiguration(wxCommandEvent&)
{
    NRealKelvane* controller = m_services.directory.FindReal("");
    // Without a controller found there is nothing to send to, so no dialog opens.
    if (!controller)
        return;
    // The file dialog starts in the folder of the last configuration that was sent.
    wxFileDialog dialog(this, "Select Configuration File", wxString::FromUTF8(m_configurationFolder), "",
                        "Configuration Files (*.ini)|*.ini|All Files (*.*)|*.*", wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK)
        return;
    const std::string path(dialog.GetPath().utf8_str());
    bool sent = false;
    {
        // The busy cursor lasts only for the send, not for the message box after it.
        wxBusyCursor wait;
        sent = PConfigurationSender::Send(*controller, path);
    }
    // The folder is remembered only after a send that worked.
    if (sent)
        m_configurationFolder = PConfigurationSender::FolderOf(path);
    else
        m_services.prompt.MessageBox(PConfigurationSender::kFailureText, kConsoleCaption,
                                     platform::MB_OK | platform::MB_ICONSTOP);
}

void CMainFrame::OnUpdateLoadConfiguration(wxUpdateUIEvent& event)
{
    const NRealKelvane* controller = m_services.directory.FindReal("");
    // Enabled only while such a controller exists and is connected.
    event.Enable(controller && m_services.directory.IsConnected(*controller));
}

void CMainFrame::OnUpdateFileOpen(wxUpdateUIEvent& event)
{
    // Opening a job is off in design mode and when the document manager has no templates.
    event.Enable(!m_panelManager->IsDesignMode() && !m_services.docManager.GetTemplates().empty());
}

void CMainFrame::OnOptions(wxCommandEvent&)
{
    IPanelManager& panels = GetPanelManager();
    const NPreferencesDlg::Services services{
        NUnitTable::Instance(), m_services.prompt, ChoosePanelFile,
        [](wxWindow* parent) -> std::optional<std::string> {
            NFolderDialog dialog;
            if (dialog.ShowModal(parent) != wxID_OK)
                return std::nullopt;
            return dialog.GetFolder();
        }};
    NPreferencesDlg dialog("Options", this, services);
    dialog.SetLockTool(panels.GetLockTool());
    // Without a user the path lists stay empty and nothing of them is written.
    const std::string user = panels.GetUserName();
    dialog.SetUser(user);
    if (!user.empty()) {
        std::vector<std::string> names;
        std::vector<std::string> paths;
        // The same two vectors serve first the dialog paths and then the panel paths.
        PPathStore::CopyListsOut(user, PPathStore::kDialogPaths, names, paths);
        dialog.SetDialogPaths(names, paths);
        PPathStore::CopyListsOut(user, PPathStore::kPanelPaths, names, paths);
        dialog.SetPanelPaths(names, paths);
    }
    // Cancel leaves the units, the lock tool and the path lists as they were.
    if (dialog.ShowModal() != wxID_OK)
        return;
    // Units changed in the dialog make every panel refresh.
    if (dialog.HaveUnitsChanged())
        panels.RefreshAllPanels();
    // The lock tool is written back on every OK, changed or not.
    panels.SetLockTool(dialog.GetLockTool());
    if (!user.empty()) {
        // Both of the user's stores are replaced with the dialog's name and path lists.
        PPathStore::ReplaceLists(user, PPathStore::kDialogPaths, dialog.GetDialogPathsPage().GetNames(),
                                 dialog.GetDialogPathsPage().GetPaths());
        PPathStore::ReplaceLists(user, PPathStore::kPanelPaths, dialog.GetPanelPathsPage().GetNames(),
                                 dialog.GetPanelPathsPage().GetPaths());
    }
}

// Taken whatever comes of it, so that a job button never sends its raw job command to the machine.
void CMainFrame::OnJobActionNotify(ControlNotifyEvent& event)
{
    // A pre-loaded job runs on the controller without passing through the console.
    if (event.GetId() == ID_CONTROL_RUN_SELECTED_JOB && event.GetNotify().controller)
        ClearJobNews(event.GetNotify().controller->GetId());
    // Every job action goes to the job actions together with the notifying control's controller,
    // which may be null.
    m_jobActions->OnNotify(event.GetId(), event.GetNotify().controller);
}

void CMainFrame::OnUpdateJobAction(ControlUpdateUIEvent& event)
{
    const NControlCmdUI& update = event.GetUpdate();
    // When the job actions give no answer, the event is left as it was.
    if (const auto enabled = m_jobActions->IsEnabled(event.GetId(), update.GetController(), update.GetSecondaryValue()))
        event.Enable(*enabled);
}

NJobTextDoc* CMainFrame::GetActiveJobDocument() const
{
    // Only a child frame of the document/view kind has a document; any other child, no child, or a
    // document that is not a job gives null.
    const auto* child = dynamic_cast<const wxDocChildFrameAnyBase*>(GetActiveChild());
    return child ? dynamic_cast<NJobTextDoc*>(child->GetDocument()) : nullptr;
}

void CMainFrame::OnUpdateDisabled(wxUpdateUIEvent& event)
{
    // The help ids stay disabled.
    event.Enable(false);
}

void CMainFrame::OnViewStandardBar(wxCommandEvent&)
{
    // Toggles the Standard bar against its current visibility.
    ShowBar(kStandardBar, !IsBarShown(kStandardBar));
}

void CMainFrame::OnUpdateViewStandardBar(wxUpdateUIEvent& event)
{
    event.Check(IsBarShown(kStandardBar));
}

void CMainFrame::OnViewStatusBar(wxCommandEvent&)
{
    // The size event re-lays the frame so that the client area takes or gives back the bar's room.
    GetStatusBar()->Show(!GetStatusBar()->IsShown());
    SendSizeEvent();
}

void CMainFrame::OnUpdateViewStatusBar(wxUpdateUIEvent& event)
{
    event.Check(GetStatusBar()->IsShown());
}

void CMainFrame::OnDesignBar(wxCommandEvent& event)
{
    // One handler serves both design bars; the id picks which one.
    const char* name = event.GetId() == ID_VIEW_CONTROL_TOOLBAR ? kControlsBar : kAlignmentBar;
    // Outside design mode this always hides the bar; in design mode the bar toggles.
    ShowBar(name, m_panelManager->IsDesignMode() && !IsBarShown(name));
}

void CMainFrame::OnUpdateDesignBar(wxUpdateUIEvent& event)
{
    // Always enabled, in design mode or not; the item is checked only while its bar is shown.
    event.Enable(true);
    event.Check(IsBarShown(event.GetId() == ID_VIEW_CONTROL_TOOLBAR ? kControlsBar : kAlignmentBar));
}

}  // namespace ZEL
