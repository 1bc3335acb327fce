/*
 * Switches the MDI main window in and out of design mode: Enter keeps the current menu bar,
 * attaches a freshly built design bar and hides the client window that holds the job pages; Leave
 * reverses those steps and deletes the design bar. A set m_designMenu is the entered state and
 * guards both calls against repeats, so calls must alternate for anything to happen. While
 * entered, the previous bar belongs to this object, which is why the destructor deletes it.
 */
#include "DesignModeWindows.h"

#include "CMainFrame.h"
#include "ShellCommandIds.h"

#include <wx/aui/aui.h>
#include <wx/aui/tabmdi.h>
#include <wx/menu.h>

namespace ZEL {

namespace {

// Each menu builder returns a new menu that the bar takes over once appended.
wxMenu* FileMenu()
{
    auto* menu = new wxMenu;
    menu->Append(wxID_OPEN, "&Open...\tCtrl+O");
    menu->Append(wxID_CLOSE, "&Close");
    menu->AppendSeparator();
    menu->Append(ID_LOAD_CONFIGURATION, "&Load Configuration...");
    menu->AppendSeparator();
    menu->Append(wxID_EXIT, "E&xit");
    return menu;
}

wxMenu* EditMenu()
{
    auto* menu = new wxMenu;
    menu->Append(ID_EDIT_UNDO_ITEM, "&Undo");
    menu->Append(ID_EDIT_REDO_ITEM, "&Redo");
    menu->AppendSeparator();
    menu->Append(ID_EDIT_DELETE_ITEM, "&Delete");
    menu->Append(ID_EDIT_PROPERTIES, "&Properties...");
    menu->Append(ID_EDIT_TYPE, "&Type");
    menu->Append(ID_EDIT_RESTORE, "R&estore");
    menu->AppendSeparator();
    menu->Append(ID_OPTIONS, "&Options...");
    return menu;
}

wxMenu* PanelMenu()
{
    auto* menu = new wxMenu;
    menu->Append(ID_PANEL_NEW, "&New");
    menu->Append(ID_PANEL_OPEN, "&Open");
    menu->Append(ID_PANEL_SAVE, "&Save");
    menu->Append(ID_PANEL_SAVE_AS, "Save &As...");
    menu->Append(ID_PANEL_CLOSE, "&Close");
    menu->Append(ID_PANEL_CLOSE_ALL, "Close All");
    menu->AppendSeparator();
    menu->Append(ID_PANEL_SELECT, "Se&lect...");
    menu->Append(ID_FIT_TO_WINDOW, "&Fit to Window");
    menu->Append(ID_SHOW_PANELS, "Sho&w Panels");
    menu->Append(ID_HIDE_PANELS, "&Hide Panels");
    menu->AppendSeparator();
    menu->AppendCheckItem(ID_TEST_PANELS, "&Test Panels");
    menu->Append(ID_TOGGLE_VALUE, "Toggle &Value");
    menu->AppendSeparator();
    menu->Append(ID_DESIGN_MODE, "&End Design Mode");
    return menu;
}

wxMenu* ControlsMenu()
{
    auto* menu = new wxMenu;
    // Check items, not radio items: the panel manager marks the current tool itself.
    menu->AppendCheckItem(ID_TOOL_SELECT, "&Select");
    menu->AppendCheckItem(ID_TOOL_TEXT, "&Text");
    menu->AppendCheckItem(ID_TOOL_BOX, "&Box");
    menu->AppendCheckItem(ID_TOOL_DYNAMIC, "&Dynamic Control");
    menu->AppendCheckItem(ID_TOOL_PICTURE, "&Picture");
    menu->AppendCheckItem(ID_TOOL_OK_BUTTON, "&Ok Button");
    menu->AppendCheckItem(ID_TOOL_CANCEL_BUTTON, "&Cancel Button");
    menu->AppendSeparator();
    menu->Append(ID_FIT_TO_HEIGHT, "Fit To &Height");
    menu->Append(ID_SIZE_TO_CONTENT, "Si&ze To Content");
    menu->Append(ID_KEEP_SELECTION, "&Keep Current Selection");
    return menu;
}

wxMenu* AlignMenu()
{
    auto* menu = new wxMenu;
    menu->Append(ID_ALIGN_LEFT, "&Left");
    menu->Append(ID_ALIGN_CENTRE, "&Centre");
    menu->Append(ID_ALIGN_RIGHT, "&Right");
    menu->Append(ID_ALIGN_TOP, "&Top");
    menu->Append(ID_ALIGN_MIDDLE, "&Middle");
    menu->Append(ID_ALIGN_BOTTOM, "&Bottom");
    menu->AppendSeparator();
    menu->Append(ID_SAME_WIDTH, "Make Same &Width");
    menu->Append(ID_SAME_HEIGHT, "Make Same &Height");
    menu->Append(ID_SAME_SIZE, "Make Same &Size");
    menu->AppendSeparator();
    menu->Append(ID_SPACE_ACROSS, "Space Evenly &Across");
    menu->Append(ID_SPACE_DOWN, "Space Evenly &Down");
    menu->AppendSeparator();
    menu->AppendCheckItem(ID_SET_ALIGNMENT_OBJECT, "Set Alignment &Object");
    return menu;
}

wxMenu* ViewMenu()
{
    auto* menu = new wxMenu;
    menu->AppendCheckItem(ID_VIEW_TOOLBAR, "Standard &Toolbar");
    menu->AppendCheckItem(ID_VIEW_CONTROL_TOOLBAR, "&Control Toolbar");
    menu->AppendCheckItem(ID_VIEW_ALIGNMENT_TOOLBAR, "&Alignment Toolbar");
    menu->AppendCheckItem(ID_VIEW_STATUS_BAR, "&Status Bar");
    return menu;
}

wxMenu* UsersMenu()
{
    auto* menu = new wxMenu;
    menu->Append(ID_USER_LOG_ON, "Log On...");
    menu->Append(ID_USER_LOG_OFF, "Log Off");
    menu->Append(ID_USER_EDIT, "Edit Users...");
    return menu;
}

wxMenu* HelpMenu()
{
    auto* menu = new wxMenu;
    menu->Append(wxID_HELP_CONTENTS, "&Help Topics");
    menu->AppendSeparator();
    menu->Append(wxID_ABOUT, "&About PanelDeck...");
    return menu;
}

}  // namespace

// The cast gives null for any window that is not an AUI MDI parent frame, and every later call
// then does nothing.
DesignModeWindows::DesignModeWindows(wxWindow& mainWindow)
    : m_frame(dynamic_cast<wxAuiMDIParentFrame*>(&mainWindow))
{
}

// Gone while entered, only as the main window itself goes: the frame deletes the design menu it holds, the
// menu it no longer holds goes here.
DesignModeWindows::~DesignModeWindows()
{
    // Only while entered is the previous bar detached; otherwise it is the frame's again, or null.
    if (m_designMenu)
        delete m_previousMenu;
}

wxMenuBar* DesignModeWindows::CreateDesignMenuBar()
{
    auto* bar = new wxMenuBar;
    bar->Append(FileMenu(), "&File");
    bar->Append(EditMenu(), "&Edit");
    bar->Append(PanelMenu(), "&Panel");
    bar->Append(ControlsMenu(), "&Controls");
    bar->Append(AlignMenu(), "&Align");
    bar->Append(ViewMenu(), "&View");
    bar->Append(UsersMenu(), "&Users");
    bar->Append(HelpMenu(), "&Help");
    return bar;
}

void DesignModeWindows::Enter()
{
    // A second Enter would otherwise record the design bar as the previous one and lose the real
    // one.
    if (!m_frame || m_designMenu)
        return;
    // Setting a new bar detaches the old one without deleting it, so it is kept here to be put
    // back.
    m_previousMenu = m_frame->GetMenuBar();
    m_designMenu = CreateDesignMenuBar();
    m_frame->SetMenuBar(m_designMenu);
    ShowJobWindows(false);
}

void DesignModeWindows::Leave()
{
    if (!m_frame || !m_designMenu)
        return;
    ShowJobWindows(true);
    m_frame->SetMenuBar(m_previousMenu);
    // The frame no longer holds the design bar once the previous one is set, so it is deleted
    // here.
    delete m_designMenu;
    m_designMenu = nullptr;
    // Cleared so IsEntered turns false and the destructor deletes nothing.
    m_previousMenu = nullptr;
}

// The job windows are the pages of the frame's client window. The main window's bar layout places the
// client window (in a pane of its own and in one the MDI frame adds): every such pane must hide it too, or
// the layout's next update shows it again.
void DesignModeWindows::ShowJobWindows(bool show)
{
    wxWindow* client = m_frame->GetClientWindow();
    // Without a client window there are no job windows to hide or show.
    if (!client)
        return;
    client->Show(show);
    // Only the console's own main frame has the bar manager; another MDI frame gets just its
    // client window shown or hidden.
    auto* main = dynamic_cast<CMainFrame*>(m_frame);
    if (!main)
        return;
    wxAuiPaneInfoArray& panes = main->GetBarManager().GetAllPanes();
    for (size_t i = 0; i < panes.GetCount(); ++i) {
        if (panes.Item(i).window == client)
            panes.Item(i).Show(show);
    }
    // Applies the changed pane visibility to the layout.
    main->GetBarManager().Update();
}

}  // namespace ZEL
