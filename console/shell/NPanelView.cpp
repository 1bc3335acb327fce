/*
 * Implements the scrolled canvas that shows one panel document and edits it in design mode. The
 * constructor binds mouse, key, menu and update-UI events. These events reach the current design
 * tool, a PControlTracker drag run in a nested event loop, or the document's editing calls. The
 * selection, the marks (rubber band, drag outline, focus rectangle, trackers) and the current
 * tracker are state shared by these paths. Repaints fan out from the view to the item windows it
 * holds as children, and can be held and merged while a batch of changes runs. The view also
 * answers the host calls for coordinate mapping, dialog input, modal state and the key pad.
 */
#include "NPanelView.h"

#include "ControlWindowMessages.h"
#include "CopyCursor.h"
#include "IControllerFinder.h"
#include "LayoutCommandTable.h"
#include "NKeyPadDlg.h"
#include "NControlWindowBase.h"
#include "NPanelDoc.h"
#include "NPanelFrame.h"
#include "PAddControlTool.h"
#include "PEditTypeDlg.h"
#include "PPointerTool.h"
#include "PSetObjectTool.h"
#include "PanelAccelerators.h"
#include "ShellCommandIds.h"
#include "WxMessagePoster.h"

#include <wx/app.h>
#include <wx/dcbuffer.h>
#include <wx/display.h>
#include <wx/evtloop.h>
#include <wx/menu.h>
#include <wx/settings.h>

#include <algorithm>

namespace ZEL {
namespace {

// Pixels per scroll unit on both axes, as given to SetScrollRate.
constexpr int kScrollStep = 10;
// A context menu opened from the keyboard stands this far inside the client area.
constexpr int kKeyboardMenuOffset = 5;

// Pairs a menu command with the tool number ChooseTool takes. The constructor binds every row of
// kToolOfCommand and OnTool looks the id up in the same table, so a row added there is both bound
// and handled.
struct ToolCommand {
    int commandId;
    int tool;
};

constexpr ToolCommand kToolOfCommand[] = {
    {ID_TOOL_SELECT, NPanelView::kSelectTool},         {ID_TOOL_TEXT, NPanelView::kTextTool},
    {ID_TOOL_BOX, NPanelView::kBoxTool},               {ID_TOOL_PICTURE, NPanelView::kPictureTool},
    {ID_TOOL_DYNAMIC, NPanelView::kDynamicTool},       {ID_SET_ALIGNMENT_OBJECT, NPanelView::kSetObjectTool},
    {ID_TOOL_OK_BUTTON, NPanelView::kOkTool},          {ID_TOOL_CANCEL_BUTTON, NPanelView::kCancelTool},
};

// A menu command id and its label, with & before the mnemonic letter.
struct MenuEntry {
    int id;
    const char* text;
};

// The "&Align" popup of the item menu.
constexpr MenuEntry kAlignEntries[] = {
    {ID_ALIGN_LEFT, "&Left"},           {ID_ALIGN_CENTRE, "&Centre"},          {ID_ALIGN_RIGHT, "&Right"},
    {ID_ALIGN_TOP, "&Top"},             {ID_ALIGN_MIDDLE, "&Middle"},          {ID_ALIGN_BOTTOM, "&Bottom"},
    {ID_SAME_WIDTH, "Make Same &Width"}, {ID_SAME_HEIGHT, "Make Same &Height"}, {ID_SAME_SIZE, "Make Same Si&ze"},
};

// The menu shown when the right click falls on no item, appended in this order.
constexpr MenuEntry kPanelMenuEntries[] = {
    {ID_PANEL_SAVE, "&Save"},          {ID_PANEL_SAVE_AS, "Save &As..."}, {ID_EDIT_RESTORE, "Res&tore"},
    {ID_EDIT_UNDO_ITEM, "&Undo"},      {ID_EDIT_REDO_ITEM, "&Redo"},      {ID_EDIT_PROPERTIES, "&Properties..."},
};

// Normalizes first, so a rectangle whose corners come in reverse order still yields a wxRect with
// non-negative width and height.
wxRect ToWx(const NRect& rect)
{
    const NRect r = rect.Normalized();
    return wxRect(r.left, r.top, r.Width(), r.Height());
}

// Folds Shift and Ctrl into the PPanelTool flag bits; other modifiers are dropped.
int MouseFlags(const wxMouseEvent& event)
{
    return (event.ShiftDown() ? PPanelTool::kShift : 0) | (event.ControlDown() ? PPanelTool::kControl : 0);
}

NPoint PointOf(const wxMouseEvent& event)
{
    return {event.GetX(), event.GetY()};
}

// Maps a tracker hit code to a resize cursor. Codes 0 and 2 get the NW-SE arrow, 1 and 3 the NE-SW
// arrow, 4 and 6 the vertical arrow, and 5 and 7 the horizontal arrow. Any other code gets the
// four-way sizing cursor.
wxStockCursor TrackerCursor(int hitCode)
{
    switch (hitCode) {
    case 0:
    case 2: return wxCURSOR_SIZENWSE;
    case 1:
    case 3: return wxCURSOR_SIZENESW;
    case 4:
    case 6: return wxCURSOR_SIZENS;
    case 5:
    case 7: return wxCURSOR_SIZEWE;
    default: return wxCURSOR_SIZING;
    }
}

}  // namespace

NPanelView::NPanelView(wxWindow* parent, NPanelDoc& document, const NPanelViewServices& services)
    : m_document(document),
      m_poster(services.poster),
      m_controllers(services.controllers),
      m_router(services.router),
      m_propertySheets(services.propertySheets),
      m_windowHost(*this, services.poster),
      m_itemWindows(m_windowHost),
      m_controlWindows(m_windowHost),
      m_copyCursor(CreateCopyCursor())
{
    // Paint style is set before Create: OnPaint draws the whole area itself with
    // wxAutoBufferedPaintDC, so no background erase is wanted.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxHSCROLL | wxVSCROLL | wxWANTS_CHARS);
    SetScrollRate(kScrollStep, kScrollStep);
    // A starting virtual size; UpdateScrollSizes replaces it from the document's extent.
    SetVirtualSize(100, 100);
    SetAcceleratorTable(CreatePanelAccelerators());
    // Item windows paint the design marks over themselves through this hook. The marks are offset
    // by the window's position so they line up with the marks the view draws at its own origin.
    m_windowHost.SetDesignMarksPainter([this](wxWindow& item, wxDC& dc) {
        const wxPoint position = item.GetPosition();
        DesignMarksPainter::Paint(dc, CurrentMarks(), {position.x, position.y});
    });

    Bind(wxEVT_PAINT, &NPanelView::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &NPanelView::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &NPanelView::OnLeftUp, this);
    Bind(wxEVT_LEFT_DCLICK, &NPanelView::OnLeftDClick, this);
    Bind(wxEVT_MOTION, &NPanelView::OnMotion, this);
    Bind(wxEVT_KEY_DOWN, &NPanelView::OnKey, this);
    Bind(wxEVT_KEY_UP, &NPanelView::OnKey, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &NPanelView::OnCaptureLost, this);
    Bind(wxEVT_CONTEXT_MENU, &NPanelView::OnContextMenu, this);

    // Every tool command goes to OnTool, which looks the id up again in the same table.
    for (const ToolCommand& tool : kToolOfCommand)
        Bind(wxEVT_MENU, &NPanelView::OnTool, this, tool.commandId);
    Bind(wxEVT_UPDATE_UI, &NPanelView::OnUpdateSetObjectTool, this, ID_SET_ALIGNMENT_OBJECT);
    Bind(wxEVT_MENU, &NPanelView::OnDelete, this, ID_EDIT_DELETE_ITEM);
    Bind(wxEVT_UPDATE_UI, &NPanelView::OnUpdateDelete, this, ID_EDIT_DELETE_ITEM);
    Bind(wxEVT_MENU, &NPanelView::OnEditProperties, this, ID_EDIT_PROPERTIES);
    Bind(wxEVT_UPDATE_UI, &NPanelView::OnUpdateEditProperties, this, ID_EDIT_PROPERTIES);
    Bind(wxEVT_MENU, &NPanelView::OnEditType, this, ID_EDIT_TYPE);
    Bind(wxEVT_UPDATE_UI, &NPanelView::OnUpdateEditType, this, ID_EDIT_TYPE);
    Bind(wxEVT_MENU, &NPanelView::OnSizeToContent, this, ID_SIZE_TO_CONTENT);
    Bind(wxEVT_UPDATE_UI, &NPanelView::OnUpdateSizeToContent, this, ID_SIZE_TO_CONTENT);
    Bind(wxEVT_MENU, &NPanelView::OnFitToHeight, this, ID_FIT_TO_HEIGHT);
    Bind(wxEVT_UPDATE_UI, &NPanelView::OnUpdateFitToHeight, this, ID_FIT_TO_HEIGHT);
    Bind(wxEVT_MENU, &NPanelView::OnKeepSelection, this, ID_KEEP_SELECTION);
    Bind(wxEVT_UPDATE_UI, &NPanelView::OnUpdateKeepSelection, this, ID_KEEP_SELECTION);
    Bind(wxEVT_MENU, &NPanelView::OnLockTool, this, ID_LOCK_TOOL_ON);
    Bind(wxEVT_MENU, &NPanelView::OnLockTool, this, ID_LOCK_TOOL_OFF);
    // Range bindings: every id from ID_STEP_UP to ID_STEP_RIGHT reaches OnStep, and every id from
    // ID_ALIGN_LEFT to ID_SPACE_DOWN reaches OnLayout. Any id numbered between those bounds is
    // routed there too.
    Bind(wxEVT_MENU, &NPanelView::OnStep, this, ID_STEP_UP, ID_STEP_RIGHT);
    Bind(wxEVT_MENU, &NPanelView::OnLayout, this, ID_ALIGN_LEFT, ID_SPACE_DOWN);
    Bind(wxEVT_UPDATE_UI, &NPanelView::OnUpdateLayout, this, ID_ALIGN_LEFT, ID_SPACE_DOWN);
    Bind(wxEVT_MENU, &NPanelView::OnUndo, this, ID_EDIT_UNDO_ITEM);
    Bind(wxEVT_UPDATE_UI, &NPanelView::OnUpdateUndo, this, ID_EDIT_UNDO_ITEM);
    Bind(wxEVT_MENU, &NPanelView::OnRedo, this, ID_EDIT_REDO_ITEM);
    Bind(wxEVT_UPDATE_UI, &NPanelView::OnUpdateRedo, this, ID_EDIT_REDO_ITEM);
    Bind(wxEVT_MENU, &NPanelView::OnFitToWindow, this, ID_FIT_TO_WINDOW);
    Bind(wxEVT_MENU, &NPanelView::OnToggleValue, this, ID_TOGGLE_VALUE);
    Bind(wxEVT_UPDATE_UI, &NPanelView::OnUpdateToggleValue, this, ID_TOGGLE_VALUE);
    Bind(wxEVT_MENU, &NPanelView::OnDialogOk, this, ID_DIALOG_OK);
    Bind(wxEVT_MENU, &NPanelView::OnDialogCancel, this, ID_DIALOG_CANCEL);
    Bind(wxEVT_MENU, &NPanelView::OnEscape, this, ID_PANEL_ESCAPE);
}

NPanelView::~NPanelView()
{
    // The tool and the selection are released before the document deletes the items they may refer
    // to.
    m_tool.reset();
    m_selection.Forget();
    // Ends any modal state this view began, while the view still has its top-level parent.
    LeaveDialogInput();
    // The items' windows are children of this window and the items point at it: they go first, while the
    // window host they were made with still stands.
    if (m_document.GetPanelView() == this) {
        // Only when the document still points at this view are its contents deleted and the link
        // cleared.
        m_document.DeleteContents();
        m_document.SetView(nullptr);
    }
    // Remaining child windows are destroyed in the derived destructor, while this view's members
    // still exist.
    DestroyChildren();
}

void NPanelView::OnInitialUpdate()
{
    // Item windows are made first, so the scroll sizes and the repaint that follow cover them.
    m_document.CreateItemWindows();
    UpdateScrollSizes();
    Refresh();
}

void NPanelView::UpdateScrollSizes()
{
    NSize extent{100, 100};
    // The default is set again on failure, so nothing GetUsedExtent left in extent is used and the
    // view never shrinks to nothing.
    if (!m_document.GetUsedExtent(extent))
        extent = {100, 100};
    SetVirtualSize(extent.width, extent.height);
}

// --- Modes and selection ---

void NPanelView::SetDesignMode(bool on)
{
    // Entering design mode always starts with the select tool. Leaving it cancels any rubber band,
    // turns keep-selection off and force-clears the selection, so no trackers stay drawn.
    m_design = on;
    if (on) {
        ChooseTool(kSelectTool);
    } else {
        if (m_tool)
            m_tool->CancelRubberBand();
        m_keepSelection = false;
        ClearSelection(true);
    }
    Refresh();
}

void NPanelView::SetTestMode(bool on)
{
    // Each control window is told to switch by a posted WM_COMMAND to its post target, so the
    // switch happens later from the queue. Children that are not NControlWindowBase are skipped.
    for (wxWindow* child : GetChildren())
        if (auto* window = dynamic_cast<NControlWindowBase*>(child))
            m_poster.Post(window->GetPostTarget(), WM_COMMAND, on ? kTestModeOnCommand : kTestModeOffCommand, 0);
}

void NPanelView::ShowSelection(bool show)
{
    // Only a change invalidates. Each selected item then invalidates its own rect, because
    // CurrentMarks adds trackers only while m_marksShown is set.
    if (m_marksShown == show)
        return;
    m_marksShown = show;
    for (NWidget* item : m_selection.GetItems())
        item->InvalidateTrueRect();
}

void NPanelView::ClearSelection(bool force)
{
    // With keep-selection on, only a forced clear empties the selection.
    if (m_keepSelection && !force)
        return;
    m_selection.Clear();
}

void NPanelView::SelectItem(NWidget& item)
{
    m_selection.Add(item);
}

DesignMarks NPanelView::CurrentMarks() const
{
    // A fresh set of marks is built for each paint. It holds the stored rubber band, drag outline
    // and focus rectangle, plus one tracker per selected item at its device rect while marks are
    // shown. The tracker of the primary item is flagged.
    DesignMarks marks = m_marks;
    if (m_marksShown) {
        for (const NWidget* item : m_selection.GetItems())
            marks.trackers.emplace_back(item->GetDeviceRect(), NWidget::kTrackerMinimum, item->IsPrimarySelection());
    }
    return marks;
}

// --- Controller ---

void NPanelView::SetControllerName(const std::string& name)
{
    m_controllerName = name;
}

std::string NPanelView::GetControllerName(bool useDefault) const
{
    // An empty name means the default controller only when useDefault is asked. GetController
    // looks up the stored name as it is, empty included.
    if (m_controllerName.empty() && useDefault)
        return m_controllers.GetDefaultControllerName();
    return m_controllerName;
}

NController* NPanelView::GetController()
{
    return m_controllers.Find(m_controllerName);
}

// --- Frame size ---

wxWindow* NPanelView::GetFrame() const
{
    // Const is cast away only for the call; the result is null when the view has no top-level
    // parent.
    return wxGetTopLevelParent(const_cast<NPanelView*>(this));
}

// Queued on the view: the close deletes the view with the control that asked, so it runs after the press
// has returned; a view gone meanwhile takes the request with it.
void NPanelView::ClosePanelFrame()
{
    CallAfter([this] {
        // The frame is looked up when the queued call runs, not when it was queued.
        if (wxWindow* frame = GetFrame())
            frame->Close();
    });
}

void NPanelView::FitFrameToPanel()
{
    NRect bounds;
    // With no item bounds the frame keeps its size.
    if (!m_document.GetItemBounds(bounds))
        return;
    // The frame's decorations are the window manager's: the client area is sized, equal margins around.
    const int width = bounds.right + bounds.left + 3;
    const int height = bounds.bottom + bounds.top + 3;
    if (wxWindow* frame = GetFrame())
        frame->SetClientSize(width, height);
}

NSize NPanelView::GetFitSize() const
{
    // The client area as if no scroll bar were shown.
    int width = 0;
    int height = 0;
    GetClientSize(&width, &height);
    const int barWidth = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this);
    const int barHeight = wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y, this);
    // A shown vertical bar, one whose range exceeds its thumb, has its width added back, so the
    // width is the client width without it. GetMetric can return -1 when the metric is unknown,
    // hence the clamp at zero.
    if (HasScrollbar(wxVERTICAL) && GetScrollThumb(wxVERTICAL) > 0 && GetScrollRange(wxVERTICAL) > GetScrollThumb(wxVERTICAL))
        width += std::max(barWidth, 0);
    if (HasScrollbar(wxHORIZONTAL) && GetScrollThumb(wxHORIZONTAL) > 0 &&
        GetScrollRange(wxHORIZONTAL) > GetScrollThumb(wxHORIZONTAL))
        height += std::max(barHeight, 0);
    // Plus the bars that the current scroll sizes need.
    const wxSize virtualSize = GetVirtualSize();
    // Content wider than the bar-free width needs a horizontal bar, which adds height: a virtual
    // width of 600 in a width of 500 adds the bar height. The vertical check then runs against the
    // already grown height.
    if (virtualSize.x > width)
        height += std::max(barHeight, 0);
    if (virtualSize.y > height)
        width += std::max(barWidth, 0);
    return {width, height};
}

// --- Design tools ---

void NPanelView::ChooseTool(int number)
{
    // Asking for the tool already in use keeps it, with its state, rather than building a fresh
    // one.
    if (number == m_toolNumber && m_tool)
        return;
    // The old tool is destroyed before the new one's constructor runs.
    m_tool.reset();
    switch (number) {
    case kSelectTool: m_tool = std::make_unique<PPointerTool>(*this); break;
    case kTextTool: m_tool = std::make_unique<PStaticTextTool>(*this); break;
    case kBoxTool: m_tool = std::make_unique<PDividerTool>(*this); break;
    case kPictureTool: m_tool = std::make_unique<PPictureTool>(*this); break;
    case kDynamicTool: m_tool = std::make_unique<PDynamicTool>(*this); break;
    case kSetObjectTool: m_tool = std::make_unique<PSetObjectTool>(*this); break;
    case kOkTool: m_tool = std::make_unique<PMDIOkTool>(*this); break;
    case kCancelTool: m_tool = std::make_unique<PMDICancelTool>(*this); break;
    default: break;
    }
    // An unknown number leaves no tool and kNoTool, and the mouse handlers then do nothing.
    m_toolNumber = m_tool ? number : kNoTool;
}

bool NPanelView::PointerDown(int flags, NPoint point)
{
    // A selected item under the point takes precedence over the document's own hit test.
    NWidget* item = m_selection.ItemAt(point);
    if (!item)
        m_document.FindItemAt(point, item);
    const bool shift = (flags & PPanelTool::kShift) != 0;
    // A press on empty space clears the selection unless Shift is held, and reports that no item
    // was hit.
    if (!item) {
        if (!shift)
            ClearSelection(false);
        return false;
    }
    // A press on an unselected item replaces the selection with it, or adds it with Shift. A press
    // on a selected item with Shift or keep-selection on takes it out and stops there.
    if (!m_selection.Contains(*item)) {
        if (!shift)
            ClearSelection(false);
        m_selection.Add(*item);
    } else if (shift || m_keepSelection) {
        m_selection.Remove(*item);
        return true;
    }

    const int hit = item->HitTestHandles(point);
    // The cursor follows the handle hit when the point is inside the item or at most one item is
    // selected.
    if (item->GetRect().Contains(point) || m_selection.Count() < 2)
        item->SetTrackerCursor(point, m_selection.Count());

    bool changed = false;
    // Hit codes below kHitMiddle resize and kHitMiddle moves the whole selection, with this item
    // as the one dragged; other codes do neither.
    if (hit >= 0 && hit < PControlTracker::kHitMiddle) {
        // Resizing needs exactly one selected item.
        if (m_selection.Count() == 1)
            changed = m_document.ResizeItem(*item, point);
    } else if (hit == PControlTracker::kHitMiddle) {
        changed = m_document.MoveItems(SelectionCopy(), *item, point);
    }
    // A move or resize that changed something updates the scroll area and marks the document
    // modified.
    if (changed) {
        UpdateScrollSizes();
        m_document.SetModifiedFlag(true);
        return true;
    }
    // An unchanged click narrows the selection to the clicked item. With three items selected and
    // no Shift, a click without a drag leaves just that one.
    if (!shift && !m_keepSelection && m_selection.Contains(*item))
        m_selection.SelectOnly(*item);
    return true;
}

void NPanelView::SelectItemsInside(const NRect& logicalRect)
{
    std::vector<NWidget*> inside;
    // Items are only added, never removed, and the band is normalized so a band dragged up or left
    // works too.
    m_document.CollectItemsInRect(logicalRect.Normalized(), inside);
    for (NWidget* item : inside)
        m_selection.Add(*item);
}

bool NPanelView::AddItem(int type, const NRect& logicalRect)
{
    return m_document.AddItemUndoable(type, logicalRect);
}

void NPanelView::MakePrimaryAt(NPoint point)
{
    NWidget* item = nullptr;
    if (m_document.FindItemAt(point, item))
        m_selection.MakePrimary(*item);
    // Repaints everything even when no item is found, since each selected item's tracker shows
    // whether it is primary.
    RepaintAll();
}

void NPanelView::InvalidateOutline(const std::optional<NRect>& rect)
{
    // An absent rectangle does nothing.
    if (!rect)
        return;
    const NRect r = rect->Normalized();
    // Only the four one-pixel edges are invalidated, not the inside. For (10,10)-(50,30), that is
    // rows 10 and 29 and columns 10 and 49.
    Invalidate({r.left, r.top, r.right, r.top + 1});
    Invalidate({r.left, r.bottom - 1, r.right, r.bottom});
    Invalidate({r.left, r.top, r.left + 1, r.bottom});
    Invalidate({r.right - 1, r.top, r.right, r.bottom});
}

void NPanelView::ShowRubberBand(const NRect& deviceRect)
{
    // The old outline is invalidated before it is replaced, so both the old place and the new one
    // repaint.
    InvalidateOutline(m_marks.rubberBand);
    m_marks.rubberBand = deviceRect;
    InvalidateOutline(m_marks.rubberBand);
}

void NPanelView::HideRubberBand()
{
    InvalidateOutline(m_marks.rubberBand);
    m_marks.rubberBand.reset();
}

void NPanelView::StartCapture()
{
    // Guarded so capture is never stacked, and the single release in EndCapture balances it.
    if (!HasCapture())
        CaptureMouse();
}

void NPanelView::EndCapture()
{
    if (HasCapture())
        ReleaseMouse();
}

bool NPanelView::HoldsCapture() const
{
    return HasCapture();
}

bool NPanelView::IsInClientArea(NPoint devicePoint) const
{
    return GetClientRect().Contains(devicePoint.x, devicePoint.y);
}

void NPanelView::ShowCrossCursor()
{
    SetCursor(wxCursor(wxCURSOR_CROSS));
}

// --- IItemHost ---

NPoint NPanelView::LogicalToDevice(NPoint point) const
{
    // Device points are client coordinates shifted by the scroll position. Scrolled 3 units down
    // at 10 pixels per unit, logical y 50 becomes device y 20.
    const wxPoint device = CalcScrolledPosition(wxPoint(point.x, point.y));
    return {device.x, device.y};
}

NPoint NPanelView::DeviceToLogical(NPoint point) const
{
    const wxPoint logical = CalcUnscrolledPosition(wxPoint(point.x, point.y));
    return {logical.x, logical.y};
}

// The marks cross the item windows: each window under the area repaints its part too.
void NPanelView::Invalidate(const NRect& deviceRect)
{
    const wxRect area = ToWx(deviceRect);
    // Empty areas, such as an edge of a zero-height rectangle, are skipped.
    if (area.IsEmpty())
        return;
    // While repaints are held, areas merge into one bounding rect that ReleaseRepaints invalidates
    // once.
    if (m_repaintHolds > 0) {
        m_heldArea.Union(area);
        return;
    }
    InvalidateNow(area);
}

void NPanelView::InvalidateNow(const wxRect& area)
{
    // The view's own area is refreshed without erasing. Each child it overlaps gets the overlap in
    // its own coordinates: area (100,100,50,50) over a child at (120,90) of size 100 by 100
    // refreshes (0,10,30,50) of the child.
    RefreshRect(area, false);
    for (wxWindow* child : GetChildren()) {
        const wxRect childRect = child->GetRect();
        if (!childRect.Intersects(area))
            continue;
        wxRect local = area.Intersect(childRect);
        local.Offset(-childRect.GetPosition());
        child->RefreshRect(local, false);
    }
    // m_markedArea collects the union so that UpdateNow knows which children to update.
    m_markedArea.Union(area);
}

// Each window's repaint waits for the display: only the windows under what was marked are asked.
void NPanelView::UpdateNow()
{
    // While held, the update is only noted; ReleaseRepaints performs it.
    if (m_repaintHolds > 0) {
        m_heldUpdate = true;
        return;
    }
    // The marked area is taken and cleared before the view updates; only children overlapping it
    // are updated afterwards.
    const wxRect marked = m_markedArea;
    m_markedArea = wxRect();
    Update();
    if (marked.IsEmpty())
        return;
    for (wxWindow* child : GetChildren()) {
        if (child->GetRect().Intersects(marked))
            child->Update();
    }
}

void NPanelView::HoldRepaints()
{
    ++m_repaintHolds;
}

// One repaint of the view for all that was held: the item windows under it repaint with it, as its children.
void NPanelView::ReleaseRepaints()
{
    // Releases with no hold are ignored, and only the last of nested holds acts: two holds need
    // two releases before anything repaints.
    if (m_repaintHolds == 0 || --m_repaintHolds > 0)
        return;
    if (!m_heldArea.IsEmpty())
        InvalidateNow(m_heldArea);
    m_heldArea = wxRect();
    if (!m_heldUpdate)
        return;
    m_heldUpdate = false;
    m_markedArea = wxRect();
    Update();
}

NSize NPanelView::GetScreenSize() const
{
    const wxSize size = wxGetDisplaySize();
    return {size.x, size.y};
}

void NPanelView::PostCommand(int commandId)
{
    // Queued, not processed at once, so the command runs after the current handler returns.
    wxQueueEvent(GetEventHandler(), new wxCommandEvent(wxEVT_MENU, commandId));
}

void NPanelView::RunTracking(PControlTracker& tracker)
{
    // A tracker that has already stopped is ignored.
    if (!tracker.IsTracking())
        return;
    if (m_tracker || !IsShownOnScreen()) {
        // One drag at a time, and none on a panel nobody sees.
        tracker.Cancel();
        return;
    }
    // While m_tracker is set, OnLeftUp, OnMotion, OnKey, OnCaptureLost, OnEscape and the context
    // menu handler all serve the drag.
    m_tracker = &tracker;
    m_marks.dragOutline = tracker.GetRect();
    InvalidateOutline(m_marks.dragOutline);
    // Focus lets Escape and Ctrl reach OnKey, and capture keeps motion and the release coming to
    // this view outside its area.
    SetFocus();
    StartCapture();
    // The frame must not go while the drag's loop runs on this view's stack: a close asked meanwhile
    // cancels the drag instead, and can be asked again.
    wxWindow* frame = GetFrame();
    const auto refuseClose = [this](wxCloseEvent& event) {
        // A close that cannot be vetoed is let through.
        if (!event.CanVeto()) {
            event.Skip();
            return;
        }
        event.Veto();
        if (m_tracker) {
            m_tracker->Cancel();
            EndTracking();
        }
    };
    if (frame)
        frame->Bind(wxEVT_CLOSE_WINDOW, refuseClose);
    // The nested loop runs until EndTracking exits it, from the release, Escape, a lost capture or
    // a refused close.
    wxGUIEventLoop loop;
    m_trackingLoop = &loop;
    // Events already queued when the press came (its release among them) are handled by this loop only on an
    // idle pass; without a wake-up it could sleep until the next event from the desktop, which may never come.
    wxWakeUpIdle();
    // Checked again before entering, so a tracker already stopped does not leave a loop running
    // with nothing to end it.
    if (tracker.IsTracking())
        loop.Run();
    // Teardown undoes the setup: the tracker is cleared, the close hook removed, capture released,
    // the outline erased and the cursor reset.
    m_trackingLoop = nullptr;
    m_tracker = nullptr;
    if (frame)
        frame->Unbind(wxEVT_CLOSE_WINDOW, refuseClose);
    EndCapture();
    InvalidateOutline(m_marks.dragOutline);
    m_marks.dragOutline.reset();
    SetCursor(wxNullCursor);
}

void NPanelView::TrackTo(NPoint point)
{
    // Expects a running tracker; the outline is invalidated at its old place and its new place
    // around the move.
    m_tracker->OnMouseMove(point);
    InvalidateOutline(m_marks.dragOutline);
    m_marks.dragOutline = m_tracker->GetRect();
    InvalidateOutline(m_marks.dragOutline);
}

void NPanelView::EndTracking()
{
    // Does nothing when no loop is running, so each of the drag's end paths can call it.
    if (m_trackingLoop && m_trackingLoop->IsRunning())
        m_trackingLoop->Exit();
}

void NPanelView::ShowDragCursor(bool ctrlDown, bool ctrlPressed)
{
    switch (m_tracker->CursorFor(ctrlDown, ctrlPressed)) {
    case PControlTracker::Cursor::Copy: SetCursor(m_copyCursor); break;
    case PControlTracker::Cursor::FourWay: SetCursor(wxCursor(wxCURSOR_SIZING)); break;
    // Unchanged keeps the cursor set last.
    case PControlTracker::Cursor::Unchanged: break;
    }
}

void NPanelView::SetTrackerCursor(int hitCode)
{
    SetCursor(wxCursor(TrackerCursor(hitCode)));
}

// --- IPanelHost ---

bool NPanelView::IsDialogPanel() const
{
    return m_document.IsDialogPanel();
}

bool NPanelView::HasItemType3Control() const
{
    return m_document.HasStatusItem3Control();
}

void NPanelView::SetDialogInputActive(bool on)
{
    // Turning on begins the frame's modal state only if it is not active yet, and records that
    // this view began it. LeaveDialogInput ends the state only in that case, so a state begun
    // elsewhere is not ended here.
    m_document.EnableDialogButtons(on);
    FrameModalState* state = GetModalState();
    if (on && state && !state->IsActive()) {
        state->Begin();
        m_beganModalState = true;
    } else if (!on) {
        LeaveDialogInput();
    }
}

void NPanelView::EndDialogInputIfIdle()
{
    // Dialog input ends once no item is active any more.
    if (m_document.CountActiveItems() == 0)
        SetDialogInputActive(false);
}

void NPanelView::LeaveDialogInput()
{
    if (!m_beganModalState)
        return;
    m_beganModalState = false;
    if (FrameModalState* state = GetModalState())
        state->End();
}

bool NPanelView::IsInDialogInput() const
{
    const FrameModalState* state = GetModalState();
    return state && state->IsActive();
}

FrameModalState* NPanelView::GetModalState() const
{
    wxWindow* frame = GetFrame();
    // An NPanelFrame owns the state. Under any other top-level parent, the view makes its own
    // state on first use in a member assigned from this const method. With no frame the result is
    // null.
    if (auto* panelFrame = dynamic_cast<NPanelFrame*>(frame))
        return &panelFrame->GetModalState();
    if (!m_ownModalState && frame)
        m_ownModalState = std::make_unique<FrameModalState>(*frame);
    return m_ownModalState.get();
}

bool NPanelView::RunEditTypeDialog(int& kind, int& dynamicTypeId)
{
    // Both values are in-out: they seed the dialog and change only on OK.
    PEditTypeDlg dialog(this, kind, dynamicTypeId);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    kind = dialog.GetKind();
    dynamicTypeId = dialog.GetDynamicTypeId();
    return true;
}

void NPanelView::ShowFocusRect(const NRect& deviceRect)
{
    InvalidateOutline(m_marks.focusRect);
    m_marks.focusRect = deviceRect;
    InvalidateOutline(m_marks.focusRect);
    // Repaints at once instead of waiting for the next paint.
    UpdateNow();
}

void NPanelView::HideFocusRect()
{
    InvalidateOutline(m_marks.focusRect);
    m_marks.focusRect.reset();
}

// The pad belongs to the panel's frame: one owned by the main window can open behind a panel frame. The
// frame must not go while the pad is up, since the press of the control that opened it waits on this stack:
// a close asked meanwhile ends the pad as Cancel and is asked again once that press has returned.
std::optional<std::string> NPanelView::RunKeyPad(const std::string& value, const std::string& range)
{
    wxWindow* frame = GetFrame();
    NKeyPadDlg pad(frame);
    pad.Start(value, range);
    bool closeAsked = false;
    bool closeForced = false;
    // Each close asked while the pad is up is recorded and ends the pad as Cancel. The close is
    // remembered as forced if any of them could not be vetoed.
    const auto deferClose = [&](wxCloseEvent& event) {
        closeAsked = true;
        closeForced = closeForced || !event.CanVeto();
        if (event.CanVeto())
            event.Veto();
        if (pad.IsModal())
            pad.EndModal(wxID_CANCEL);
    };
    if (frame)
        frame->Bind(wxEVT_CLOSE_WINDOW, deferClose);
    const int result = pad.ShowModal();
    if (frame)
        frame->Unbind(wxEVT_CLOSE_WINDOW, deferClose);
    // The close is asked again from the frame's queue, after this press has returned, and the
    // pad's answer is dropped.
    if (closeAsked) {
        frame->CallAfter([frame, force = closeForced] { frame->Close(force); });
        return std::nullopt;
    }
    // The result is empty on Cancel and holds the pad's text on OK.
    if (result != wxID_OK)
        return std::nullopt;
    return pad.GetText();
}

platform::IPrompt& NPanelView::GetPrompt()
{
    return m_document.GetPrompt();
}

// An item window passes a design-mode press on to the view as a queued event. A quick click can release the
// button before the view has taken the mouse for the drag; the release then reaches the item window, and is
// passed on the same way, after the press, so that the drag ends.
// The framework's own AddChild first looks for the new child among all the others, a check against adding a
// window twice: with a walk of every item window per item window made, a panel of thousands of items took
// seconds to open. An item window is new when it is added, so the rest of that AddChild is done here.
void NPanelView::AddChild(wxWindowBase* child)
{
    // The child is appended without searching the list for it.
    GetChildren().Append(static_cast<wxWindow*>(child));
    child->SetParent(this);
    if (IsFrozen() && !child->IsTopLevel())
        child->Freeze();
    m_dirtyTabOrder = true;
    wxTheApp->WakeUpIdle();
    auto* window = static_cast<wxWindow*>(child);
    // Each item window passes its left-button releases to the view in design mode; Skip first
    // keeps the window's own handling.
    window->Bind(wxEVT_LEFT_UP, [this, window](wxMouseEvent& event) {
        event.Skip();
        if (m_design)
            m_windowHost.SendToParentView(*window, event);
    });
}

// --- IPanelView ---

void NPanelView::OnDocumentChanged()
{
    // A document change can move items, so the scroll sizes are refreshed before the full repaint.
    UpdateScrollSizes();
    RepaintAll();
}

void NPanelView::RepaintAll()
{
    // Each item window is refreshed too, so the marks it paints over itself redraw.
    Refresh();
    for (wxWindow* child : GetChildren())
        child->Refresh();
}

// --- Painting ---

void NPanelView::OnPaint(wxPaintEvent&)
{
    // PaintStarts comes before the DC is made. Then come the background, the boxes, and the labels
    // limited to the bounding box of the update region, with the marks drawn last so they lie on
    // top.
    m_windowHost.PaintStarts();
    wxAutoBufferedPaintDC dc(this);
    // Inside and outside the panel's extent alike: the items with windows draw themselves as child windows.
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    dc.Clear();
    m_windowHost.PaintBoxes(dc);
    m_windowHost.PaintLabels(dc, GetUpdateRegion().GetBox());
    DesignMarksPainter::Paint(dc, CurrentMarks(), {0, 0});
}

// --- Mouse and keys ---

void NPanelView::OnLeftDown(wxMouseEvent& event)
{
    // Skipped so default handling still runs. Ignored during a drag, outside design mode or
    // without a tool.
    event.Skip();
    if (m_tracker || !m_design || !m_tool)
        return;
    SetFocus();
    m_tool->OnLButtonDown(MouseFlags(event), PointOf(event));
}

void NPanelView::OnLeftUp(wxMouseEvent& event)
{
    event.Skip();
    // During a drag the release finishes it and ends the loop; the tool never sees it.
    if (m_tracker) {
        m_tracker->OnButtonUp(PointOf(event), event.ControlDown());
        EndTracking();
        return;
    }
    if (!m_design || !m_tool)
        return;
    m_tool->OnLButtonUp(MouseFlags(event), PointOf(event));
    // Unless the tool is locked, one use of a tool sends every view back to the select tool.
    if (!m_lockTool)
        PostSelectToolToMainWindow();
}

// Every panel view goes back to the select tool: through the main window's routing when there is one.
void NPanelView::PostSelectToolToMainWindow()
{
    wxWindow* frame = GetFrame();
    // The frame's parent is taken as the main window. Without one, the command goes to this view
    // only.
    wxWindow* mainWindow = frame ? frame->GetParent() : nullptr;
    wxEvtHandler* target = mainWindow ? mainWindow->GetEventHandler() : GetEventHandler();
    wxQueueEvent(target, new wxCommandEvent(wxEVT_MENU, ID_TOOL_SELECT));
}

void NPanelView::OnLeftDClick(wxMouseEvent& event)
{
    event.Skip();
    if (m_tracker || !m_design)
        return;
    // Only a selected item under the point is edited.
    if (NWidget* item = m_selection.ItemAt(DeviceToLogical(PointOf(event))))
        m_document.EditItem(*item);
}

void NPanelView::OnMotion(wxMouseEvent& event)
{
    event.Skip();
    // During a drag, motion moves the outline, and the cursor is refreshed while the tracker still
    // runs.
    if (m_tracker) {
        TrackTo(PointOf(event));
        if (m_tracker->IsTracking())
            ShowDragCursor(event.ControlDown(), false);
        return;
    }
    if (!m_design || !m_tool)
        return;
    m_tool->OnMouseMove(MouseFlags(event), PointOf(event));
    // A tool that sets the cursor itself wins; otherwise the selection's handles decide, and
    // failing that the default cursor returns.
    if (m_tool->OnSetCursor(PointOf(event)))
        return;
    if (!m_selection.SetCursorFor(DeviceToLogical(PointOf(event))))
        SetCursor(wxNullCursor);
}

void NPanelView::OnKey(wxKeyEvent& event)
{
    // Outside a drag, keys go on to normal handling. During a drag they are consumed: Escape
    // cancels, and Ctrl down or up switches the drag cursor.
    if (!m_tracker) {
        event.Skip();
        return;
    }
    if (event.GetKeyCode() == WXK_ESCAPE) {
        m_tracker->Cancel();
        EndTracking();
    } else if (event.GetKeyCode() == WXK_CONTROL) {
        const bool down = event.GetEventType() == wxEVT_KEY_DOWN;
        ShowDragCursor(down, down);
    }
}

void NPanelView::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    // Losing the mouse cancels a drag, or else the tool's rubber band, so nothing waits for a
    // release that cannot come.
    if (m_tracker) {
        m_tracker->Cancel();
        EndTracking();
    } else if (m_tool) {
        m_tool->CancelRubberBand();
    }
}

// Every scroll (bars, wheel, keys, or asked) ends here: the item windows move with the view's contents, and so
// must the boxes and labels the view draws for them.
void NPanelView::ScrollWindow(int dx, int dy, const wxRect* rect)
{
    // The base scroll moves the pixels and the child windows; the drawn items follow by the same
    // offset.
    wxScrolledCanvas::ScrollWindow(dx, dy, rect);
    m_windowHost.ScrollDrawnItems(dx, dy);
}

// --- Context menus ---

void NPanelView::OnContextMenu(wxContextMenuEvent& event)
{
    if (!m_design || m_tracker)
        return;
    // A menu asked from the keyboard arrives with wxDefaultPosition and opens a few pixels inside
    // the top-left corner.
    const bool fromKeyboard = event.GetPosition() == wxDefaultPosition;
    const wxPoint client = fromKeyboard ? wxPoint(kKeyboardMenuOffset, kKeyboardMenuOffset)
                                        : ScreenToClient(event.GetPosition());
    ShowContextMenu(client, fromKeyboard);
}

void NPanelView::ShowContextMenu(const wxPoint& clientPoint, bool)
{
    NWidget* item = nullptr;
    std::unique_ptr<wxMenu> menu;
    // A right click on an item outside the selection makes that item the only selection. On empty
    // space the selection is cleared unless kept.
    if (m_document.FindItemAt(DeviceToLogical({clientPoint.x, clientPoint.y}), item)) {
        if (!m_selection.Contains(*item)) {
            // Even with keep-selection on: the menu acts on the item clicked.
            ClearSelection(true);
            m_selection.Add(*item);
            item->UpdateParent();
        }
        menu = CreateItemMenu();
    } else {
        ClearSelection(false);
        menu = CreatePanelMenu();
    }
    // A presenter set on the view shows the menu in place of PopupMenu, with the same menu and
    // point.
    if (m_menuPresenter)
        m_menuPresenter(*menu, clientPoint);
    else
        PopupMenu(menu.get(), clientPoint);
}

std::unique_ptr<wxMenu> NPanelView::CreateItemMenu() const
{
    auto menu = std::make_unique<wxMenu>();
    menu->Append(ID_EDIT_PROPERTIES, "Edit &Properties...");
    menu->Append(ID_EDIT_TYPE, "Edit &Type...");
    menu->Append(ID_FIT_TO_HEIGHT, "&Fit To Height");
    menu->Append(ID_SIZE_TO_CONTENT, "&Size To Content");
    auto* align = new wxMenu;
    for (const MenuEntry& entry : kAlignEntries)
        align->Append(entry.id, entry.text);
    wxMenuItem* alignItem = menu->AppendSubMenu(align, "&Align");
    // Align needs two or more selected items; the submenu belongs to the menu once appended.
    alignItem->Enable(m_selection.Count() >= 2);
    menu->Append(ID_EDIT_DELETE_ITEM, "&Delete");
    return menu;
}

std::unique_ptr<wxMenu> NPanelView::CreatePanelMenu() const
{
    auto menu = std::make_unique<wxMenu>();
    for (const MenuEntry& entry : kPanelMenuEntries)
        menu->Append(entry.id, entry.text);
    return menu;
}

// --- Commands ---

void NPanelView::OnTool(wxCommandEvent& event)
{
    // Outside design mode tool commands are ignored.
    if (!m_design)
        return;
    for (const ToolCommand& tool : kToolOfCommand)
        if (tool.commandId == event.GetId())
            ChooseTool(tool.tool);
}

void NPanelView::OnUpdateSetObjectTool(wxUpdateUIEvent& event)
{
    event.Check(m_toolNumber == kSetObjectTool);
}

void NPanelView::OnDelete(wxCommandEvent&)
{
    if (!m_design || m_selection.IsEmpty())
        return;
    // A copy is taken, since the forced clear empties the selection the list came from.
    const std::vector<NWidget*> items = SelectionCopy();
    // The items go: the selection lets go of them first.
    ClearSelection(true);
    m_document.RemoveItemsUndoable(items);
}

void NPanelView::OnUpdateDelete(wxUpdateUIEvent& event)
{
    event.Enable(m_design && !m_selection.IsEmpty());
}

void NPanelView::OnEditProperties(wxCommandEvent&)
{
    if (!m_design)
        return;
    if (NWidget* item = m_selection.GetPrimary())
        m_document.EditItem(*item);
    else
        m_document.EditPanelProperties();
}

void NPanelView::OnUpdateEditProperties(wxUpdateUIEvent& event)
{
    // Enabled for no selected item or one: none edits the panel, one edits the item.
    event.Enable(m_design && (m_selection.IsEmpty() || m_selection.Count() == 1));
}

void NPanelView::OnEditType(wxCommandEvent&)
{
    if (NWidget* item = m_selection.GetPrimary(); item && m_design)
        m_document.EditItemType(*item);
}

void NPanelView::OnUpdateEditType(wxUpdateUIEvent& event)
{
    event.Enable(m_design && m_selection.Count() == 1 && m_selection.GetPrimary()->CanEditType());
}

void NPanelView::OnSizeToContent(wxCommandEvent&)
{
    if (!m_design)
        return;
    // Each selected item sizes itself, and the scroll area then follows any growth; the menu entry
    // is enabled when any selected item can.
    for (NWidget* item : SelectionCopy())
        item->SizeToContent();
    UpdateScrollSizes();
}

void NPanelView::OnUpdateSizeToContent(wxUpdateUIEvent& event)
{
    const auto& items = m_selection.GetItems();
    event.Enable(m_design && std::any_of(items.begin(), items.end(), [](NWidget* i) { return i->CanSizeToContent(); }));
}

void NPanelView::OnFitToHeight(wxCommandEvent&)
{
    if (!m_design)
        return;
    for (NWidget* item : SelectionCopy())
        item->FitToHeight();
    UpdateScrollSizes();
}

void NPanelView::OnUpdateFitToHeight(wxUpdateUIEvent& event)
{
    const auto& items = m_selection.GetItems();
    event.Enable(m_design && std::any_of(items.begin(), items.end(), [](NWidget* i) { return i->CanFitToHeight(); }));
}

void NPanelView::OnKeepSelection(wxCommandEvent&)
{
    if (m_design)
        m_keepSelection = !m_keepSelection;
}

void NPanelView::OnUpdateKeepSelection(wxUpdateUIEvent& event)
{
    event.Check(m_keepSelection);
}

void NPanelView::OnLockTool(wxCommandEvent& event)
{
    // One handler serves both ids: only the ON id locks.
    m_lockTool = event.GetId() == ID_LOCK_TOOL_ON;
}

void NPanelView::OnStep(wxCommandEvent& event)
{
    if (!m_design || m_selection.IsEmpty())
        return;
    const int id = event.GetId();
    // ID_STEP_LEFT gives dx -1 and dy 0; each of the four ids moves the selection one unit its
    // way.
    const int dx = id == ID_STEP_LEFT ? -1 : id == ID_STEP_RIGHT ? 1 : 0;
    const int dy = id == ID_STEP_UP ? -1 : id == ID_STEP_DOWN ? 1 : 0;
    m_document.StepItems(SelectionCopy(), dx, dy);
    UpdateScrollSizes();
}

void NPanelView::OnLayout(wxCommandEvent& event)
{
    const int id = event.GetId();
    // A selection too small for the layout's minimum is ignored, as OnUpdateLayout keeps the
    // command disabled then.
    if (!m_design || m_selection.Count() < MinimumItemsForLayout(id))
        return;
    // The selection in its order, the primary item first: the reference of every alignment.
    m_document.LayoutItems(CreateLayoutStrategy(id), SelectionCopy());
    UpdateScrollSizes();
}

void NPanelView::OnUpdateLayout(wxUpdateUIEvent& event)
{
    event.Enable(m_design && m_selection.Count() >= MinimumItemsForLayout(event.GetId()));
}

void NPanelView::OnUndo(wxCommandEvent&)
{
    // Undo and redo can change item extents, so the scroll sizes follow.
    m_document.Undo();
    UpdateScrollSizes();
}

void NPanelView::OnUpdateUndo(wxUpdateUIEvent& event)
{
    event.Enable(m_document.CanUndo());
}

void NPanelView::OnRedo(wxCommandEvent&)
{
    m_document.Redo();
    UpdateScrollSizes();
}

void NPanelView::OnUpdateRedo(wxUpdateUIEvent& event)
{
    event.Enable(m_document.CanRedo());
}

void NPanelView::OnFitToWindow(wxCommandEvent&)
{
    m_document.FitToWindow();
}

void NPanelView::OnToggleValue(wxCommandEvent&)
{
    // Works only in design and test mode at once. With nothing selected the document toggles all
    // values, otherwise only the selected items toggle.
    if (!m_design || !m_document.IsTestMode())
        return;
    if (m_selection.IsEmpty()) {
        m_document.ToggleValues();
        return;
    }
    for (NWidget* item : SelectionCopy())
        item->ToggleValue();
}

void NPanelView::OnUpdateToggleValue(wxUpdateUIEvent& event)
{
    event.Enable(m_document.IsTestMode());
}

void NPanelView::OnDialogOk(wxCommandEvent&)
{
    // The modal state this view began is ended before the document handles the answer.
    LeaveDialogInput();
    m_document.OnDialogOk();
}

void NPanelView::OnDialogCancel(wxCommandEvent&)
{
    LeaveDialogInput();
    m_document.OnDialogCancel();
}

void NPanelView::OnEscape(wxCommandEvent& event)
{
    // Escape cancels a drag first. With no drag, a dialog panel takes it as Cancel; any other
    // panel ignores it.
    if (m_tracker) {
        m_tracker->Cancel();
        EndTracking();
    } else if (IsDialogPanel()) {
        OnDialogCancel(event);
    }
}

}  // namespace ZEL
