/*
 * Builds the main window's connection row, machine tree, module grid and buttons, and passes each
 * click to the core through Guarded. It redraws the tree and grid from the core's models when
 * DisplayChanged is called. RunCore counts nested calls into the core. A close that arrives while
 * any call runs is vetoed, noted on the window, and sent again through CallAfter when the count
 * returns to zero. It also shows the update's status window and the completion box for the core.
 */
#include "frmMain.h"

#include "DlgProgress.h"
#include "ModuleLoaderCore.h"
#include "frmComplete.h"

#include <WxScreenText.h>

#include <wx/button.h>
#include <wx/grid.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>
#include <wx/utils.h>

#include <cstdio>
#include <exception>

namespace {

// Red sits in the low byte and blue in the third: 0x00FF8000 gives red 0, green 128, blue 255.
wxColour FromWindowsColour(std::uint32_t bgr) {
    return wxColour(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

}  // namespace

frmMain::frmMain(const wxString& caption) : wxFrame(nullptr, wxID_ANY, caption, wxDefaultPosition, wxSize(920, 520)) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(MakeConnectionRow(), 0, wxEXPAND | wxALL, 8);
    sizer->Add(MakeInformation(), 1, wxEXPAND | wxLEFT | wxRIGHT, 8);
    sizer->Add(MakeButtons(), 0, wxALIGN_RIGHT | wxALL, 8);
    SetSizer(sizer);
    // The status window is made once and reused for every update; OnClose destroys it along with
    // the frame.
    progress = new DlgProgress(this);
    Bind(wxEVT_CLOSE_WINDOW, &frmMain::OnClose, this);
    // The context menu goes through openPopup, which by default shows it at the mouse position.
    openPopup = [this](wxMenu& menu) { PopupMenu(&menu); };
}

frmMain::~frmMain() {
    // A busy pointer still on when the window goes is ended, so the begin and end calls stay
    // balanced.
    if (m_busy) wxEndBusyCursor();
}

wxSizer* frmMain::MakeConnectionRow() {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    txtConnectionPrompt = new wxTextCtrl(this, wxID_ANY, "Connection:", wxDefaultPosition, wxSize(90, -1),
                                         wxTE_READONLY | wxBORDER_NONE);
    txtConnectionPrompt->SetBackgroundColour(GetBackgroundColour());
    txtConnection = new wxTextCtrl(this, wxID_ANY, ModuleLoaderCore::kNotConnected, wxDefaultPosition, wxDefaultSize,
                                   wxTE_READONLY);
    txtConnection->SetToolTip("Displays the current Machine Tool you are connected to");
    btnSelectConnection = new wxButton(this, wxID_ANY, "&Select Connection...");
    btnSelectConnection->SetToolTip("Click this to select a connection to your Machine Tool");
    btnSelectConnection->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Guarded([this] { m_core->btnSelectConnection_Click(); }); });
    row->Add(txtConnectionPrompt, 0, wxALIGN_CENTER_VERTICAL);
    row->Add(txtConnection, 1, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 6);
    row->Add(btnSelectConnection, 0, wxALIGN_CENTER_VERTICAL);
    return row;
}

wxSizer* frmMain::MakeInformation() {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* machine = new wxStaticBoxSizer(wxVERTICAL, this, "Machine Tool Information");
    treeMachineInfo = new wxTreeCtrl(machine->GetStaticBox(), wxID_ANY, wxDefaultPosition, wxSize(200, -1),
                                     wxTR_HIDE_ROOT | wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_SINGLE);
    treeMachineInfo->SetToolTip("Displays information about the selected Machine Tool");
    treeMachineInfo->SetBackgroundColour(FromWindowsColour(MachineInfoTree::kBackColour));
    // The root is hidden, so each node appended under this empty root shows at the top level.
    treeMachineInfo->AddRoot("");
    machine->Add(treeMachineInfo, 1, wxEXPAND | wxALL, 4);

    auto* modules = new wxStaticBoxSizer(wxVERTICAL, this, "Module Version Information");
    gridModules = new wxGrid(modules->GetStaticBox(), wxID_ANY);
    gridModules->CreateGrid(0, 3);
    gridModules->SetRowLabelSize(0);
    gridModules->EnableEditing(false);
    gridModules->EnableDragGridSize(false);
    gridModules->SetColLabelAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
    // The original header padded its titles with blanks to 57, 48 and 46 characters: that sets the widths.
    const int padding[3] = {57, 48, 46};
    for (int column = 0; column < 3; ++column) {
        // The width is that of the given count of blanks in the grid's font, but never under 80
        // pixels.
        int width = gridModules->GetTextExtent(wxString(' ', padding[column])).GetWidth();
        gridModules->SetColSize(column, std::max(width, 80));
    }
    gridModules->GetGridWindow()->SetToolTip("Displays version information about the Modules currently installed on "
                                             "your Machine Tool and stored on your local hard disk");
    gridModules->Bind(wxEVT_GRID_CELL_RIGHT_CLICK, &frmMain::OnGridRightClick, this);
    modules->Add(gridModules, 1, wxEXPAND | wxALL, 4);

    row->Add(machine, 1, wxEXPAND | wxRIGHT, 8);
    row->Add(modules, 2, wxEXPAND);
    return row;
}

wxSizer* frmMain::MakeButtons() {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    btnUpdate = new wxButton(this, wxID_ANY, "&Update");
    btnUpdate->SetToolTip("Click this to update your Machine Tool with Modules from your local hard disk");
    btnUpdate->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Guarded([this] { m_core->btnUpdate_Click(); }); });
    btnExit = new wxButton(this, wxID_ANY, "E&xit");
    btnExit->SetToolTip("Clcik this to exit this application");
    btnExit->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Guarded([this] { m_core->btnExit_Click(); }); });
    // No help file comes with this build.
    btnHelp = new wxButton(this, wxID_HELP, "&Help");
    btnHelp->Disable();
    // Hidden until OnClose vetoes a close during a call into the core.
    closeNote = new wxStaticText(this, wxID_ANY, "ModuleLoader closes as soon as the running update has ended.");
    closeNote->Hide();
    row->Add(closeNote, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 12);
    row->Add(btnUpdate, 0, wxRIGHT, 6);
    row->Add(btnExit, 0, wxRIGHT, 6);
    row->Add(btnHelp);
    return row;
}

void frmMain::Guarded(const std::function<void()>& handler) {
    // Until SetCore there is no core, and a click does nothing.
    if (!m_core) return;
    try {
        RunCore(handler);
    } catch (const std::exception& failure) {
        // A standard exception from the core is written to stderr, and the window stays open.
        std::fprintf(stderr, "ModuleLoader: %s\n", failure.what());
    }
}

void frmMain::RunCore(const std::function<void()>& handler) {
    struct Depth {
        frmMain& window;
        // The count rises on entry and falls on every exit, an exception included. A click that
        // pumps events and runs a second handler therefore reaches zero only when the outer
        // handler returns.
        explicit Depth(frmMain& w) : window(w) { ++window.m_coreCalls; }
        ~Depth() {
            if (--window.m_coreCalls == 0) window.CloseAfterCore();
        }
    } depth(*this);
    handler();
}

void frmMain::CloseAfterCore() {
    // Only a close that was vetoed while the core ran is sent again, only once, and not while the
    // window is already closing.
    if (!m_closeWaits || m_closing) return;
    m_closeWaits = false;
    // Out of the handler first: the close then runs on the main loop, as one from the window manager does.
    CallAfter([this] { Close(); });
}

void frmMain::SetConnectionText(const std::string& text) { txtConnection->ChangeValue(platform::ScreenText(text)); }

void frmMain::SetBusyPointer(bool busy) {
    // A repeated call with the same value is ignored, since wx counts its begins and ends.
    if (busy == m_busy) return;
    m_busy = busy;
    if (busy)
        wxBeginBusyCursor();
    else
        wxEndBusyCursor();
}

void frmMain::EnableButtons(bool updateAndConnection, bool exit) {
    btnUpdate->Enable(updateAndConnection);
    btnSelectConnection->Enable(updateAndConnection);
    btnExit->Enable(exit);
}

void frmMain::DisplayChanged() {
    if (!m_core) return;
    ShowTree();
    ShowGrid();
}

void frmMain::ShowTree() {
    const wxColour back = FromWindowsColour(MachineInfoTree::kBackColour);
    // Repaints are held while the whole tree is rebuilt from the core's nodes, one level of
    // children each.
    treeMachineInfo->Freeze();
    wxTreeItemId root = treeMachineInfo->GetRootItem();
    treeMachineInfo->DeleteChildren(root);
    for (const MachineInfoTree::Node& node : m_core->Tree().Nodes()) {
        wxTreeItemId item = treeMachineInfo->AppendItem(root, platform::ScreenText(node.text));
        treeMachineInfo->SetItemBackgroundColour(item, back);
        for (const std::string& child : node.children)
            treeMachineInfo->SetItemBackgroundColour(treeMachineInfo->AppendItem(item, platform::ScreenText(child)), back);
    }
    treeMachineInfo->Thaw();
}

void frmMain::ShowGrid() {
    const ModuleGrid& grid = m_core->Grid();
    gridModules->BeginBatch();
    // Row 0 of the grid is the header; the rows below are the wx grid's rows.
    for (int column = 0; column < 3; ++column)
        gridModules->SetColLabelValue(column, platform::ScreenText(grid.Cell(0, static_cast<std::size_t>(column))));
    // The model's row 0 is the header, so model row r+1 is wx row r: a model of 4 rows gives 3 wx
    // rows.
    int rows = static_cast<int>(grid.RowCount()) - 1;
    // Surplus rows are deleted from the end and missing ones appended, so the rows already there
    // are reused.
    if (gridModules->GetNumberRows() > rows) gridModules->DeleteRows(rows, gridModules->GetNumberRows() - rows);
    if (gridModules->GetNumberRows() < rows) gridModules->AppendRows(rows - gridModules->GetNumberRows());
    const wxColour normal = gridModules->GetDefaultCellBackgroundColour();
    const wxColour marked(ModuleGrid::kMismatchRed, ModuleGrid::kMismatchGreen, ModuleGrid::kMismatchBlue);
    for (int row = 0; row < rows; ++row) {
        // Only the first wx row, the model's row 1, can be marked; every other cell goes back to
        // the default colour, which clears an earlier mark.
        bool isMarked = row == 0 && grid.FamilyRowMarked();
        for (int column = 0; column < 3; ++column) {
            gridModules->SetCellValue(row, column,
                                      platform::ScreenText(grid.Cell(static_cast<std::size_t>(row) + 1, static_cast<std::size_t>(column))));
            gridModules->SetCellBackgroundColour(row, column, isMarked ? marked : normal);
        }
    }
    // With a marked family row and at least one row present, the cursor goes to that row's first
    // cell.
    if (grid.FamilyRowMarked() && rows > 0) gridModules->SetGridCursor(0, 0);
    gridModules->EndBatch();
    gridModules->ForceRefresh();
}

void frmMain::OnGridRightClick(wxGridEvent& event) {
    if (!m_core) return;
    const int row = event.GetRow();
    // The core gets the model's row, one more than the wx row, and decides whether the menu opens.
    if (!m_core->gridModules_MouseUp(true, row + 1, event.GetCol())) return;
    gridModules->SetGridCursor(row, 0);
    gridModules->SelectRow(row);
    wxMenu menu;
    menu.Append(MENU_DOWNLOAD_MODULE, "&Download this module");
    // The download runs through CallAfter, after the popup has closed, and under Guarded like the
    // buttons.
    menu.Bind(wxEVT_MENU, [this](wxCommandEvent&) { CallAfter([this] { Guarded([this] { m_core->MENU_DOWNLOAD_MODULE_Click(); }); }); },
              MENU_DOWNLOAD_MODULE);
    openPopup(menu);
}

void frmMain::ShowProgressWindow() {
    progress->Show();
    progress->Raise();
}

void frmMain::HideProgressWindow() { progress->Hide(); }

void frmMain::SetProgressText(const std::string& text) { progress->SetPrompt(platform::ScreenText(text)); }

void frmMain::ShowProgressBar(bool visible) { progress->ShowBar(visible); }

void frmMain::SetProgressValue(int value) {
    progress->SetValue(value);
    // onProgressValue, when set, gets the value as passed, not the clamped one the bar shows.
    if (onProgressValue) onProgressValue(value);
}

void frmMain::ShowCompleteWindow() {
    frmComplete complete(this);
    // ShowModal blocks until Ok closes the box; the dialog lives on the stack for that time.
    complete.ShowModal();
}

void frmMain::OnClose(wxCloseEvent& event) {
    // The window manager asks again when the first request seems slow: it is the same close.
    if (m_closing) {
        if (event.CanVeto()) event.Veto();
        return;
    }
    // Inside an update the close would pull the connection from under it: it waits for the update's end,
    // and the window says so.
    if (m_coreCalls > 0 && event.CanVeto()) {
        event.Veto();
        // The note is shown and laid out once, however many closes arrive.
        if (!m_closeWaits && !closeNote->IsShown()) {
            closeNote->Show();
            Layout();
        }
        m_closeWaits = true;
        return;
    }
    m_closing = true;
    int status = 0;
    if (m_core) {
        try {
            // Form_Unload ends the connection and returns the exit status; an exception from it
            // leaves the status at 0.
            status = m_core->Form_Unload();
        } catch (const std::exception&) {
        }
    }
    progress->Destroy();
    Destroy();
    // The window is deleted, and the program ends, at the next idle time: make sure one comes even when no
    // other event follows the close.
    wxWakeUpIdle();
    // onClosed receives the status once, as the window closes; the application keeps it as its
    // exit status.
    if (onClosed) onClosed(status);
}
