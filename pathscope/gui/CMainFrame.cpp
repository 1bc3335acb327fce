#include "CMainFrame.h"

#include "CFileDropTarget.h"
#include "CFoundBreakpointDlg.h"
#include "CPreviewReBar.h"
#include "CRenderScene.h"
#include "CRenderView.h"
#include "CSourceView.h"
#include "DroppedUriList.h"
#include "FrameCommandIds.h"
#include "IPrompt.h"
#include "OpenHandOver.h"
#include "PathScopeProfile.h"
#include "SetupDesk.h"
#include "Windows1252.h"
#include "WxScreenText.h"

#include <wx/artprov.h>
#include <wx/aui/auibar.h>
#include <wx/checkbox.h>
#include <wx/dcmemory.h>
#include <wx/gauge.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/splitter.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/utils.h>
#include <wx/valtext.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

using namespace pathscope_ids;

namespace {

constexpr const char* kCaption = "PathScope";
constexpr int kStatusPanes = 3;
constexpr int kProjectPane = 2;
constexpr int kProgressId = 1;
constexpr int kViewSize = 200;

struct BoxDef {
    int id;
    const char* label;
    int toggleId;
};

// The top bar's display boxes in their order, with the Alt accelerator that turns each over.
constexpr BoxDef kBoxes[] = {
    {IRenderViewFrame::kShowSlews, "&Slew Moves", kToggleSlews},
    {IRenderViewFrame::kShowCuts, "&Cut Moves", kToggleCuts},
    {IRenderViewFrame::kShowBounds, "&Bounds", kToggleBounds},
    {IRenderViewFrame::kShowAxis, "&Axis", kToggleAxis},
    {IRenderViewFrame::kShowPoints, "&Points", kTogglePoints},
    {IRenderViewFrame::kShowSheet, "&Material", kToggleSheet},
};

struct ToolDef {
    int id;  // 0: a separator
    const char* name;
    const char* letters;  // drawn when the desktop has no picture
    const char* art;
    wxItemKind kind;
};

constexpr ToolDef kTools[] = {
    {wxID_OPEN, "Open", "O", wxART_FILE_OPEN, wxITEM_NORMAL},
    {kPrint, "Print...", "P", wxART_PRINT, wxITEM_NORMAL},
    {kPrintPreview, "Print Preview", "PV", nullptr, wxITEM_NORMAL},
    {kValidate, "Validate Job", "V", nullptr, wxITEM_CHECK},
    {0, "", "", nullptr, wxITEM_SEPARATOR},
    {kBreakpoint, "Set Breakpoint", "BP", nullptr, wxITEM_CHECK},
    {kStepMode, "Toggle Step Mode", "SM", nullptr, wxITEM_CHECK},
    {kSingleStep, "Single Step", "S1", nullptr, wxITEM_NORMAL},
    {kNextContour, "Step to Next Contour", "NC", nullptr, wxITEM_NORMAL},
    {kNextToolChange, "Step to Next Tool Change", "NT", nullptr, wxITEM_NORMAL},
    {0, "", "", nullptr, wxITEM_SEPARATOR},
    {kZView, "Restore Z View", "Z", nullptr, wxITEM_NORMAL},
    {kPrevious, "Restore Previous", "<", wxART_UNDO, wxITEM_NORMAL},
    {0, "", "", nullptr, wxITEM_SEPARATOR},
    {kZoom, "Zoom", "Zm", nullptr, wxITEM_CHECK},
    {kPan, "Pan", "Pn", nullptr, wxITEM_CHECK},
    {kRotate, "Rotate", "Rt", nullptr, wxITEM_CHECK},
    {kDistance, "Distance", "D", nullptr, wxITEM_CHECK},
    {kProperties, "Properties", "Pr", nullptr, wxITEM_NORMAL},
    {wxID_ABOUT, "About", "?", wxART_INFORMATION, wxITEM_NORMAL},
    {wxID_CONTEXT_HELP, "Context Help", "?", wxART_HELP, wxITEM_NORMAL},
};

// Status prompts of the program's own commands (the text before "\n"; the tool tip after it).
struct PromptDef {
    int id;
    const char* prompt;
};

constexpr PromptDef kPrompts[] = {
    {kPan, "Activate Pan mode\nPan"},
    {kRotate, "Activate Rotate mode\nRotate"},
    {kZoom, "Activate Zoom mode\nZoom"},
    {kReload, "Reload Job file from disk and redraw preview\nReload"},
    {kProjectSettings, "View or modify project file settings\nProject Settings"},
    {kOpenProject, "Select project file to use\nOpen Project"},
    {kProgramSettings, "View or modify PathScope settings\nProgram Settings"},
    {kPrevious, "Restore view to previous settings\nRestore Previous"},
    {kZView, "Restore image to original view\nRestore"},
    {kProperties, "Display information about the currently loaded file\nProperties"},
    {kStepMode, "Enter/Exit step mode\nStep Mode"},
    {kBreakpoint, "Process job up to specified point\nBreakpoint"},
    {kSingleStep, "Move forward a single source command\nSingle Step"},
    {kNextToolChange, "Step forward to the next tool change in the source job\nStep Tool Change"},
    {kNextContour, "Step forward to the next countour in the source job\nNext Contour"},
    {kValidate, "Check CNC job file for syntax errors\nValidate"},
    {kSaveAs, "Save modified source code as new file"},
    {kDistance, "Activate Distance mode\nDistance"},
};

wxString StatusPrompt(int id)
{
    for (const PromptDef& def : kPrompts)
        if (def.id == id)
            return wxString(def.prompt).BeforeFirst('\n');
    return {};
}

wxString ToolTip(int id, const char* name)
{
    for (const PromptDef& def : kPrompts)
        if (def.id == id && std::strchr(def.prompt, '\n'))
            return wxString(def.prompt).AfterFirst('\n');
    return name;
}

bool IsHelpCommand(int id)
{
    return id == wxID_HELP_CONTENTS || id == wxID_HELP || id == wxID_CONTEXT_HELP;
}

bool IsCheckCommand(int id)
{
    return id == kZoom || id == kPan || id == kRotate || id == kDistance || id == kStepMode || id == kBreakpoint ||
           id == kValidate;
}

wxBitmap ToolPicture(const ToolDef& tool)
{
    const wxSize size(16, 16);
    if (tool.art) {
        const wxBitmap stock = wxArtProvider::GetBitmap(tool.art, wxART_TOOLBAR, size);
        if (stock.IsOk())
            return stock;
    }
    wxBitmap picture(size.x, size.y);
    wxMemoryDC dc(picture);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetPen(wxPen(wxColour(0, 0, 128)));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRoundedRectangle(0, 0, size.x, size.y, 3);
    dc.SetFont(wxFont(wxFontInfo(6).Family(wxFONTFAMILY_SWISS).Bold()));
    dc.SetTextForeground(wxColour(0, 0, 128));
    const wxSize extent = dc.GetTextExtent(tool.letters);
    dc.DrawText(tool.letters, (size.x - extent.x) / 2, (size.y - extent.y) / 2);
    dc.SelectObject(wxNullBitmap);
    return picture;
}

// Whether a key pressed is an accelerator's: letters in either case.
bool IsKey(const wxAcceleratorEntry& key, const wxKeyEvent& event)
{
    const auto upper = [](int code) { return code >= 'a' && code <= 'z' ? code - 'a' + 'A' : code; };
    const int modifiers = ((key.GetFlags() & wxACCEL_CTRL) ? wxMOD_CONTROL : 0) |
                          ((key.GetFlags() & wxACCEL_ALT) ? wxMOD_ALT : 0) |
                          ((key.GetFlags() & wxACCEL_SHIFT) ? wxMOD_SHIFT : 0);
    return upper(key.GetKeyCode()) == upper(event.GetKeyCode()) && modifiers == event.GetModifiers();
}

}  // namespace

CMainFrame::CMainFrame(const CMainFrameServices& services)
    : wxFrame(nullptr, wxID_ANY, kCaption, wxDefaultPosition, wxSize(900, 650)),
      m_services(services), m_app(services.app), m_profile(services.profile),
      m_fileDialogs(services.fileDialogs ? *services.fileDialogs : static_cast<IFileDialogs&>(m_wxFileDialogs)),
      m_document(services.app, *this, services.prompt)
{
    CreateMenus();
    CreateAccelerators();
    CreateStatusPanes();
    m_rebar = std::make_unique<CPreviewReBar>(*this);
    wxWindow* toolBar = MakeToolBar();
    m_toolBar = toolBar;
    wxWindow* topBar = MakeTopBar();
    wxWindow* errorBar = CreateErrorBar();
    wxWindow* views = CreateViews();
    m_rebar->AddBands(toolBar, topBar, errorBar, views);
    m_rebar->ShowErrorBand(false);

    if (m_services.createMotionData)
        m_motionData = m_services.createMotionData(*m_render);
    m_core = std::make_unique<CMainFrameCore>(MainFrameParts{
        m_app, m_profile, m_ui, *m_source, *m_render, *this, *this, m_services.prompt, m_motionData.get()});
    m_core->SetDocument(&m_document);
    m_core->SetCloseWait([] {
        // The read stops at its next step; the windows keep painting meanwhile, but take no input.
        wxSafeYield(nullptr, true);
        wxMilliSleep(10);
    });
    m_core->LoadShowBoxes();
    m_jobSheet = std::make_unique<CJobSheetCommands>(
        JobSheetParts{*this, *m_render, m_core->Dispatcher(), m_app, m_profile, m_services.prompt,
                      [this] { m_rebar->ShowErrorBand(false); }},
        m_services.jobSheet);
    SetDropTarget(new CFileDropTarget([this](const std::string& uriList) { OpenDroppedFile(uriList); }));
    BindCommands();
    m_keys = AcceleratorKeys();
    m_render->OnInitialUpdate();
}

CMainFrame::~CMainFrame()
{
    // The job-sheet commands read the core's counters. The core joins a read that may still call the views; it
    // goes before them, and the step session with it.
    m_jobSheet.reset();
    m_core.reset();
    m_motionData.reset();
    m_rebar->UnInit();
    RestoreUpdateInterval();  // a read cut short by the close; the commands are gone with the core
    while (m_waitCursors > 0) {
        --m_waitCursors;
        wxEndBusyCursor();
    }
}

// ---- construction

void CMainFrame::CreateMenus()
{
    m_fileMenu = new wxMenu;
    m_fileMenu->Append(wxID_OPEN, "&Open...\tCtrl+O");
    m_fileMenu->Append(kReload, "Re&load\tCtrl+L", StatusPrompt(kReload));
    m_fileMenu->Append(kSave, "&Save");
    m_fileMenu->Append(kSaveAs, "Save &As...", StatusPrompt(kSaveAs));
    m_fileMenu->AppendSeparator();
    m_fileMenu->Append(kPrint, "&Print...");
    m_fileMenu->Append(kPrintPreview, "Print Pre&view");
    m_fileMenu->Append(wxID_PRINT_SETUP, "P&rint Setup...");
    m_fileMenu->AppendSeparator();
    m_fileMenu->Append(kOpenProject, "Open Pro&ject...", StatusPrompt(kOpenProject));
    m_fileMenu->Append(kProjectSettings, "Project Se&ttings...", StatusPrompt(kProjectSettings));
    m_fileMenu->AppendSeparator();
    m_fileMenu->Append(wxID_EXIT, "E&xit");

    auto* view = new wxMenu;
    view->AppendCheckItem(kZoom, "&Zoom\tCtrl+M", StatusPrompt(kZoom));
    view->AppendCheckItem(kPan, "&Pan\tCtrl+P", StatusPrompt(kPan));
    view->AppendCheckItem(kRotate, "&Rotate\tCtrl+T", StatusPrompt(kRotate));
    view->AppendSeparator();
    view->Append(kZView, "R&estore Z View\tCtrl+R", StatusPrompt(kZView));
    view->Append(kXView, "Shift to &X View");
    view->Append(kYView, "Shift to &Y View");
    view->Append(kPrevious, "Restore &Previous\tCtrl+Z", StatusPrompt(kPrevious));
    view->AppendSeparator();
    view->Append(kProperties, "Pr&operties...\tAlt+Enter", StatusPrompt(kProperties));
    view->Append(kProgramSettings, "Program Se&ttings...", StatusPrompt(kProgramSettings));

    auto* job = new wxMenu;
    job->AppendCheckItem(kStepMode, "Toggle Step &Mode\tCtrl+S", StatusPrompt(kStepMode));
    job->Append(kSingleStep, "&Single Step", StatusPrompt(kSingleStep));
    job->Append(kNextContour, "Step to Next &Contour", StatusPrompt(kNextContour));
    job->Append(kNextToolChange, "Step to Next &Tool Change", StatusPrompt(kNextToolChange));
    job->AppendSeparator();
    job->AppendCheckItem(kBreakpoint, "Set &Breakpoint", StatusPrompt(kBreakpoint));
    job->AppendCheckItem(kValidate, "&Validate Job", StatusPrompt(kValidate));

    auto* help = new wxMenu;
    help->Append(wxID_HELP_CONTENTS, "&Help Topics");
    help->AppendSeparator();
    help->Append(wxID_ABOUT, "&About Preview...");

    auto* bar = new wxMenuBar;
    bar->Append(m_fileMenu, "&File");
    bar->Append(view, "&View");
    bar->Append(job, "&Job");
    bar->Append(help, "&Help");
    SetMenuBar(bar);
}

std::vector<wxAcceleratorEntry> CMainFrame::AcceleratorKeys() const
{
    std::vector<wxAcceleratorEntry> keys = TableKeys();
    for (std::size_t menu = 0; menu < GetMenuBar()->GetMenuCount(); ++menu) {
        for (const wxMenuItem* item : GetMenuBar()->GetMenu(menu)->GetMenuItems()) {
            if (std::unique_ptr<wxAcceleratorEntry> key{item->GetAccel()})
                keys.emplace_back(key->GetFlags(), key->GetKeyCode(), item->GetId());  // the text's key has no id
        }
    }
    return keys;
}

std::vector<wxAcceleratorEntry> CMainFrame::TableKeys()
{
    // The keys beyond those the menu texts carry.
    return {
        {wxACCEL_ALT, WXK_BACK, kPrevious},
        {wxACCEL_CTRL, 'C', wxID_COPY},
        {wxACCEL_CTRL, WXK_INSERT, wxID_COPY},
        {wxACCEL_NORMAL, WXK_F6, wxID_FORWARD},
        {wxACCEL_SHIFT, WXK_F6, wxID_BACKWARD},
        {wxACCEL_NORMAL, WXK_F1, wxID_HELP},
        {wxACCEL_SHIFT, WXK_F1, wxID_CONTEXT_HELP},
        {wxACCEL_ALT, 'S', kToggleSlews},
        {wxACCEL_ALT, 'C', kToggleCuts},
        {wxACCEL_ALT, 'B', kToggleBounds},
        {wxACCEL_ALT, 'A', kToggleAxis},
        {wxACCEL_ALT, 'P', kTogglePoints},
        {wxACCEL_ALT, 'M', kToggleSheet},
    };
}

void CMainFrame::CreateAccelerators()
{
    const std::vector<wxAcceleratorEntry> keys = TableKeys();
    SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(keys.size()), keys.data()));
}

wxWindow* CMainFrame::MakeToolBar()
{
    auto* bar = new wxAuiToolBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                 wxAUI_TB_DEFAULT_STYLE | wxAUI_TB_GRIPPER);
    bar->SetToolBitmapSize(wxSize(16, 16));
    for (const ToolDef& tool : kTools) {
        if (tool.id == 0)
            bar->AddSeparator();
        else
            bar->AddTool(tool.id, tool.name, ToolPicture(tool), ToolTip(tool.id, tool.name), tool.kind);
    }
    bar->Realize();
    return bar;
}

wxWindow* CMainFrame::MakeTopBar()
{
    auto* bar = new wxPanel(this, wxID_ANY);
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    for (const BoxDef& box : kBoxes) {
        auto* check = new wxCheckBox(bar, box.id, box.label);
        m_boxes[box.id] = check;
        sizer->Add(check, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 4);
    }
    sizer->AddSpacer(12);
    sizer->Add(new wxStaticText(bar, wxID_ANY, "Sh&eet:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    m_sheetField = new wxTextCtrl(bar, kSheetField, "1", wxDefaultPosition, wxSize(48, -1), 0,
                                  wxTextValidator(wxFILTER_DIGITS));
    sizer->Add(m_sheetField, 0, wxALIGN_CENTER_VERTICAL);
    m_sheetSpin = new wxSpinButton(bar, kSheetSpin, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL | wxSP_ARROW_KEYS);
    m_sheetSpin->SetRange(1, CMainFrameCore::kLastSheetField);
    m_sheetSpin->SetValue(1);
    sizer->Add(m_sheetSpin, 0, wxALIGN_CENTER_VERTICAL);
    m_sheetCount = new wxStaticText(bar, kSheetCount, "", wxDefaultPosition, wxSize(60, -1));
    sizer->Add(m_sheetCount, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
    bar->SetSizerAndFit(sizer);
    return bar;
}

wxWindow* CMainFrame::CreateErrorBar()
{
    auto* bar = new wxPanel(this, wxID_ANY);
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(new wxStaticBitmap(bar, kErrorBitmap, wxArtProvider::GetBitmap(wxART_WARNING, wxART_OTHER,
                                                                              wxSize(32, 32))),
               0, wxALL, 4);
    m_errorList = new wxTextCtrl(bar, kErrorList, "", wxDefaultPosition, wxSize(-1, 96),
                                 wxTE_MULTILINE | wxTE_READONLY | wxTE_DONTWRAP | wxVSCROLL);
    sizer->Add(m_errorList, 1, wxEXPAND | wxALL, 4);
    bar->SetSizerAndFit(sizer);
    // The list cannot be typed into; a double click selects the entry's line in the source view.
    m_errorList->Bind(wxEVT_CHAR, [](wxKeyEvent&) {});
    m_errorList->Bind(wxEVT_KEY_DOWN, [](wxKeyEvent& event) {
        if (event.GetModifiers() == wxMOD_CONTROL && event.GetKeyCode() == 'C')
            event.Skip();
        else if (event.GetKeyCode() >= WXK_START || event.GetKeyCode() == WXK_TAB)
            event.Skip();  // navigation keys move the caret as in any read-only list
    });
    m_errorList->Bind(wxEVT_LEFT_DCLICK, &CMainFrame::OnErrorListDoubleClick, this);
    return bar;
}

void CMainFrame::CreateStatusPanes()
{
    wxStatusBar* status = CreateStatusBar(kStatusPanes);
    const int widths[kStatusPanes] = {-1, 80, 300};
    status->SetStatusWidths(kStatusPanes, widths);
    wxFrame::SetStatusText(wxString::FromUTF8(pathscope_profile::ReadSettings(m_profile).projectFile), kProjectPane);
    m_progress = new wxGauge(status, kProgressId, 100);
    m_progress->Hide();
    status->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        PlaceProgress();
        event.Skip();
    });
    PlaceProgress();
}

void CMainFrame::PlaceProgress()
{
    // Before the frame has its size the status bar is narrower than its fixed panes, and the first pane's width
    // comes out negative; the gauge waits for a real one.
    wxRect pane;
    if (GetStatusBar() && GetStatusBar()->GetFieldRect(0, pane) && !pane.IsEmpty())
        m_progress->SetSize(pane);
}

wxWindow* CMainFrame::CreateViews()
{
    m_splitter = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_3D | wxSP_LIVE_UPDATE);
    m_splitter->SetMinimumPaneSize(20);
    m_source = new CSourceView(m_splitter, m_app, m_profile,
                               [this](const std::string& uriList) { OpenDroppedFile(uriList); },
                               wxSize(kViewSize, kViewSize));
    m_render = new CRenderView(m_splitter, *this, m_app, m_profile, m_services.prompt, wxSize(kViewSize, kViewSize));
    m_splitter->SplitVertically(m_source, m_render, kViewSize);
    return m_splitter;
}

void CMainFrame::BindCommands()
{
    Bind(wxEVT_MENU, &CMainFrame::OnCommand, this);
    Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateCommand, this);
    Bind(wxEVT_CHECKBOX, &CMainFrame::OnShowBox, this, IRenderViewFrame::kShowSlews, IRenderViewFrame::kShowSheet);
    m_sheetField->Bind(wxEVT_TEXT, &CMainFrame::OnSheetText, this);
    m_sheetSpin->Bind(wxEVT_SPIN_UP, &CMainFrame::OnSheetSpin, this);
    m_sheetSpin->Bind(wxEVT_SPIN_DOWN, &CMainFrame::OnSheetSpin, this);
    Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::OnClose, this);
    Bind(wxEVT_CHAR_HOOK, &CMainFrame::OnCharHook, this);
}

void CMainFrame::OnCharHook(wxKeyEvent& event)
{
    // The source view is a text editor with keys of its own (Ctrl+L cuts a line, Ctrl+T swaps two, Ctrl+Z
    // undoes); the window's commands come first, as a user of the window expects whatever has the focus.
    if (m_source->HasFocus()) {
        for (const wxAcceleratorEntry& key : m_keys) {
            if (IsKey(key, event)) {
                if (IsCommandEnabled(key.GetCommand()))
                    RunCommand(key.GetCommand());
                return;
            }
        }
    }
    event.Skip();
}

// ---- commands

void CMainFrame::RunCommand(int wxId)
{
    wxCommandEvent event(wxEVT_MENU, wxId);
    event.SetEventObject(this);
    ProcessWindowEvent(event);
}

bool CMainFrame::IsCommandEnabled(int wxId)
{
    wxUpdateUIEvent event(wxId);
    event.SetEventObject(this);
    OnUpdateCommand(event);
    return !event.GetSetEnabled() || event.GetEnabled();
}

bool CMainFrame::IsCommandChecked(int wxId)
{
    wxUpdateUIEvent event(wxId);
    event.SetEventObject(this);
    OnUpdateCommand(event);
    return event.GetSetChecked() && event.GetChecked();
}

void CMainFrame::OnCommand(wxCommandEvent& event)
{
    const int id = event.GetId();
    for (const BoxDef& box : kBoxes)
        if (id == box.toggleId)
            return m_core->OnToggleShowBox(box.id);
    if (id == kReload)
        m_document.Reload();
    else if (id == kSave)
        m_core->Save();
    else if (id == kSaveAs)
        m_core->SaveAs();
    else if (id == kOpenProject)
        OpenProject();
    else if (id == kProjectSettings)
        ProjectSettings();
    else if (id == kProgramSettings)
        ProgramSettings();
    else if (id == kPrint)
        m_jobSheet->PrintWithJobInformation();
    else if (id == kPrintPreview)
        m_jobSheet->PreviewWithJobInformation();
    else if (id == kPrintView)
        m_jobSheet->Print();
    else if (id == wxID_PRINT_SETUP)
        m_jobSheet->PageSetup();
    else if (id == kProperties)
        Properties();
    else if (id == kZoom)
        SetInteraction(m_core->State().Zoom());
    else if (id == kPan)
        SetInteraction(m_core->State().Pan());
    else if (id == kRotate)
        SetInteraction(m_core->State().Rotate());
    else if (id == kDistance)
        SetInteraction(m_core->State().Distance());
    else if (id == kBreakpoint)
        SetInteraction(m_core->State().ToggleBreakpoint());
    else if (id == kZView)
        m_render->SetView(IRenderView::kZView);
    else if (id == kXView)
        m_render->SetView(IRenderView::kXView);
    else if (id == kYView)
        m_render->SetView(IRenderView::kYView);
    else if (id == kPrevious)
        RestorePrevious();
    else if (id == kStepMode)
        m_core->OnStepMode();
    else if (id == kSingleStep)
        m_core->OnSingleStep();
    else if (id == kNextContour)
        m_core->OnNextContour();
    else if (id == kNextToolChange)
        m_core->OnNextToolChange();
    else if (id == kValidate)
        m_core->OnValidateJob();
    else if (id == wxID_COPY)
        m_source->Copy();
    else if (id == wxID_FORWARD || id == wxID_BACKWARD)
        NextPane();
    else if (id == wxID_EXIT)
        Close();
    else
        event.Skip();  // the application's commands (open, about, recent files)
}

void CMainFrame::OnUpdateCommand(wxUpdateUIEvent& event)
{
    const int id = event.GetId();
    if (IsHelpCommand(id)) {
        event.Enable(false);
        return;
    }
    const int number = CommandNumber(id);
    const std::optional<CommandUi> ui = number ? m_core->Update(number) : std::nullopt;
    if (!ui) {
        event.Skip();
        return;
    }
    bool enabled = ui->enabled;
    // Saving is the source view's, which saves only text that may be edited.
    if (id == kSave || id == kSaveAs)
        enabled = enabled && m_app.editAllowed;
    // A sheet prints the view's picture, which exists once the view's lists do.
    if (id == kPrintPreview || id == kPrintView)
        enabled = enabled && m_render->ListsBuilt();
    event.Enable(enabled);
    if (IsCheckCommand(id))
        event.Check(ui->checked);
}

void CMainFrame::Properties()
{
    // Only with a job in the view, however the command came.
    if (m_core->Loaded())
        m_jobSheet->Properties();
}

void CMainFrame::SetInteraction(int mode)
{
    m_render->SetInteractionMode(mode);
}

void CMainFrame::RestorePrevious()
{
    if (m_render->HasPreviousView())
        m_render->RestorePreviousView();
    else
        wxBell();
}

void CMainFrame::NextPane()
{
    if (m_source->HasFocus())
        m_render->SetFocus();
    else
        m_source->SetFocus();
}

void CMainFrame::OpenProject()
{
    FileDialogRequest request;
    request.title = "Open Project";
    request.filter = "Project Files (*.QVA)|*.QVA|All Files (*.*)|*.*||";
    request.defaultExtension = "QVA";
    request.initialPath = pathscope_profile::ReadSettings(m_profile).projectFile;
    // The dialog may name a file that does not exist yet: the project editor creates it.
    request.mustExist = false;
    const std::optional<std::string> chosen = m_fileDialogs.Choose(this, request);
    if (!chosen)
        return;
    const std::string path = std::filesystem::absolute(*chosen).string();
    m_profile.WriteProfileString("", "ProjectFile", path);
    wxFrame::SetStatusText(wxString::FromUTF8(path), kProjectPane);
}

void CMainFrame::ProjectSettings()
{
    const std::string projectFile = pathscope_profile::ReadSettings(m_profile).projectFile;
    if (m_services.editProjectFile)
        m_services.editProjectFile(projectFile);
    else
        EditProjectFile(projectFile.c_str());
    // The sheet's own windows may have drawn with another context.
    m_render->MakeCurrent();
}

void CMainFrame::ProgramSettings()
{
    if (!m_services.programSettings || !m_services.programSettings(*this))
        return;
    const pathscope_profile::Settings settings = pathscope_profile::ReadSettings(m_profile);
    CRenderScene& scene = m_render->Scene();
    RenderSettings render = scene.Settings();
    render.maxXRastor = settings.maxXRastor;
    render.maxYRastor = settings.maxYRastor;
    render.verboseDrills = settings.verboseDrills;
    scene.SetSettings(render);
    m_source->ApplyFormatting();
    m_document.Reload();
}

// ---- the top bar

void CMainFrame::OnShowBox(wxCommandEvent& event)
{
    m_core->OnShowBoxClicked(event.GetId());
}

void CMainFrame::OnSheetText(wxCommandEvent&)
{
    // The spin follows the field, however it changed, so that its arrows are enabled as the number allows.
    long number = 0;
    if (m_sheetSpin && m_sheetField->GetValue().ToLong(&number) && number >= m_sheetSpin->GetMin() &&
        number <= m_sheetSpin->GetMax() &&
        number != m_sheetSpin->GetValue())
        m_sheetSpin->SetValue(static_cast<int>(number));
    if (m_core)
        m_core->OnSheetFieldChanged();
}

void CMainFrame::OnSheetSpin(wxSpinEvent& event)
{
    // The field holds the sheet: a step goes from the number it holds now. The step is not vetoed, as the toolkit
    // answers a veto by setting the old value back, which is a step the other way and so another change of sheet,
    // without end; the spin is set to the field's number instead, which raises no event.
    // A step that goes nowhere (past the last sheet) changes nothing, so no read and no save is asked for.
    const int number = m_core->SheetAfterStep(event.GetEventType() == wxEVT_SPIN_UP ? 1 : -1);
    m_sheetSpin->SetValue(number);
    if (std::to_string(number) != SheetField())
        SetSheetField(std::to_string(number));
}

// ---- the error list

void CMainFrame::OnErrorListDoubleClick(wxMouseEvent& event)
{
    if (!ErrorListDoubleClick(event.GetPosition()))
        event.Skip();
}

bool CMainFrame::ErrorListDoubleClick(const wxPoint& point)
{
    long column = 0, row = 0;
    // Below the text is no line: the click selects nothing.
    const wxTextCtrlHitTestResult hit = m_errorList->HitTest(point, &column, &row);
    if (hit == wxTE_HT_UNKNOWN || hit == wxTE_HT_BELOW)
        return false;
    return m_core->OnErrorListDoubleClick(static_cast<int>(row));
}

// ---- dropped files, opening

void CMainFrame::OpenDroppedFile(const std::string& uriList)
{
    const std::vector<std::string> uris = UrisOfList(uriList);
    if (uris.empty())
        return;
    // The drop is still under way: the job opens, or the refusal is shown, once the desktop has its answer.
    const std::optional<std::string> path = LocalPathOfUri(uris.front());
    if (!path) {
        const std::string& uri = uris.front();
        const std::string shown = Utf8OrWindows1252(uri);
        CallAfter([this, shown] {
            m_services.prompt.MessageBox("Cannot open \"" + shown + "\": it is not a file on this computer.", kCaption,
                                         platform::MB_OK | platform::MB_ICONWARNING);
        });
        return;
    }
    CallAfter([this, opened = *path] { OpenDocumentFile(opened); });
}

bool CMainFrame::OpenAsksFirst() const
{
    return HasEditsToConfirm() || m_app.fiducialMode;
}

bool CMainFrame::HasEditsToConfirm() const
{
    return m_app.editAllowed && m_source->IsModified();
}

bool CMainFrame::ConfirmDiscardEdits()
{
    if (!HasEditsToConfirm())
        return true;
    switch (m_services.prompt.MessageBox("Save Changes?", kCaption, platform::MB_YESNOCANCEL)) {
    case platform::IDCANCEL: return false;
    case platform::IDYES: return m_core->Save();
    default: return true;
    }
}

bool CMainFrame::OpenDocumentFile(const std::string& path)
{
    // Work queued before a close (a drop, a job handed over) finds the window going: its core is gone, and a
    // "Save Changes?" now would stand without a window.
    if (Closing() || IsBeingDeleted())
        return false;
    if (!ConfirmDiscardEdits())
        return false;
    m_core->ResetSheetFieldForOpen();
    return m_document.OnOpenDocument(path);
}

void CMainFrame::SetJobTitle(const std::string& title)
{
    SetTitle(title.empty() ? wxString(kCaption) : platform::ScreenText(title) + " - " + kCaption);
}

// ---- IPathScopeDocHost

bool CMainFrame::OpenBase(const std::string& path)
{
    if (const std::optional<std::string> error = JobOpenError(path)) {
        m_services.prompt.MessageBox("Cannot open " + path + ": " + *error, kCaption,
                                     platform::MB_OK | platform::MB_ICONWARNING);
        return false;
    }
    m_source->Clear();
    SetJobTitle(std::filesystem::path(path).filename().string());
    if (m_services.addRecentFile && !m_document.Reloading())
        m_services.addRecentFile(path);
    UpdateAllViews(CPathScopeDoc::kHintRead);
    return true;
}

void CMainFrame::UpdateAllViews(int hint)
{
    if (hint == CPathScopeDoc::kHintOpened)
        m_core->StartRender();
}

std::optional<std::string> CMainFrame::ChooseFiducialFile()
{
    FileDialogRequest request;
    request.title = "Open Fiducial File";
    request.filter = "Fiducial Files (*.trj)|*.trj|All Files (*.*)|*.*||";
    return m_fileDialogs.Choose(this, request);
}

bool CMainFrame::IsModified() const
{
    return m_source->IsModified();
}

bool CMainFrame::SaveSource()
{
    return m_core->Save();
}

// ---- IFrameDialogs

IStepModeHost::Answer CMainFrame::AskFoundBreakpoint(double x, double y)
{
    if (m_services.askFoundBreakpoint)
        return m_services.askFoundBreakpoint(this, x, y);
    return CFoundBreakpointDlg::Ask(this, x, y);
}

std::optional<std::string> CMainFrame::ChooseSaveAsPath(const std::string& initialPath)
{
    FileDialogRequest request;
    request.title = "Save As";
    request.filter = "All Files (*.*)|*.*";
    request.initialPath = initialPath;
    request.save = true;
    return m_fileDialogs.Choose(this, request);
}

void CMainFrame::SavedAs(const std::string& path)
{
    SetTitle(platform::ScreenText(path));
    if (m_services.addRecentFile)
        m_services.addRecentFile(path);
}

// ---- IFrameBars

void CMainFrame::ShowProgress(bool shown)
{
    PlaceProgress();
    m_progress->Show(shown);
}

void CMainFrame::SetProgress(int percent)
{
    m_progress->SetValue(std::clamp(percent, 0, 100));
}

void CMainFrame::SetPaneText(int pane, const std::string& text)
{
    wxFrame::SetStatusText(platform::ScreenText(text), pane);
}

void CMainFrame::SetSheetField(const std::string& text)
{
    // Raises the change handling, as typing does.
    m_sheetField->SetValue(wxString::FromUTF8(text));
}

std::string CMainFrame::SheetField() const
{
    return m_sheetField->GetValue().utf8_string();
}

void CMainFrame::SetSheetCountText(const std::string& text)
{
    m_sheetCount->SetLabel(wxString::FromUTF8(text));
}

void CMainFrame::SetLastSheet(int sheet)
{
    // "+" on the last sheet then does nothing, rather than asking for a sheet the job lacks. The toolkit's own
    // move of the spin into the new range raises no step.
    m_sheetSpin->SetRange(1, sheet);
}

bool CMainFrame::IsShowChecked(int boxId) const
{
    const auto box = m_boxes.find(boxId);
    return box != m_boxes.end() && box->second->GetValue();
}

void CMainFrame::SetShowChecked(int boxId, bool checked)
{
    const auto box = m_boxes.find(boxId);
    if (box != m_boxes.end())
        box->second->SetValue(checked);
}

void CMainFrame::ShowErrorList(bool shown)
{
    m_rebar->ShowErrorBand(shown);
}

void CMainFrame::SetErrorListText(const std::string& text)
{
    m_errorList->SetValue(platform::ScreenText(text));
}

void CMainFrame::SetWaitCursor(bool on)
{
    if (on) {
        ++m_waitCursors;
        wxBeginBusyCursor();
    } else if (m_waitCursors > 0) {
        --m_waitCursors;
        wxEndBusyCursor();
    }
}

void CMainFrame::SetReading(bool reading)
{
    // wx's idle pass after each posted batch of the read brings every tool and window up to date, though no
    // command changes state before the read ends, and the reader waits for this thread. The interval is wx's own
    // and shared by every window, so the one in force before the read comes back.
    if (reading == m_updateIntervalBeforeRead.has_value())
        return;
    if (reading) {
        m_updateIntervalBeforeRead = wxUpdateUIEvent::GetUpdateInterval();
        if (*m_updateIntervalBeforeRead >= 0 && *m_updateIntervalBeforeRead < kReadingUpdateInterval)
            wxUpdateUIEvent::SetUpdateInterval(kReadingUpdateInterval);
        return;
    }
    RestoreUpdateInterval();
    // Reload, the view commands and the rest change state as the read ends: shown at once, not at the next pass.
    // Not while the core is being closed, as the states are its own.
    if (m_core)
        UpdateCommandStates();
}

void CMainFrame::RestoreUpdateInterval()
{
    if (m_updateIntervalBeforeRead)
        wxUpdateUIEvent::SetUpdateInterval(*m_updateIntervalBeforeRead);
    m_updateIntervalBeforeRead.reset();
}

void CMainFrame::UpdateCommandStates()
{
    DoMenuUpdates();
    // The toolbar brings its tools up to date only when asked as the idle pass asks.
    if (m_toolBar)
        m_toolBar->UpdateWindowUI(wxUPDATE_UI_FROMIDLE);
}

// ---- IRenderViewFrame

bool CMainFrame::IsDisplayBoxChecked(int boxId) const
{
    return IsShowChecked(boxId);
}

void CMainFrame::SetInfoText(const std::string& text)
{
    if (m_core)
        m_core->SetInfoText(text);
}

bool CMainFrame::IsStepMode() const
{
    return m_core && m_core->IsStepMode();
}

void CMainFrame::PostBreakpointSearch(double x, double y, double tolerance)
{
    m_core->PostBreakpointSearch(x, y, tolerance);
}

void CMainFrame::StartReRender()
{
    m_core->StartReRender();
}

// ---- closing

void CMainFrame::OnClose(wxCloseEvent& event)
{
    // A close asked for while the first one waits for the read is the same close.
    if (m_closing) {
        if (event.CanVeto())
            event.Veto();
        return;
    }
    m_closing = true;
    const bool closed = m_core->Close();
    if (!closed && event.CanVeto()) {
        m_closing = false;
        event.Veto();
        if (m_services.closeDecided)
            m_services.closeDecided();
        return;
    }
    Destroy();
    if (m_services.closeDecided)
        m_services.closeDecided();
}

bool CMainFrame::AskingToClose() const
{
    return m_closing && !m_core->Closed();
}

bool CMainFrame::Closing() const
{
    return m_core == nullptr || m_core->Closed();
}
