#pragma once
// The panel view: one panel document's items shown as child windows of a scrolled window inside the panel
// frame. Outside design mode it is the panel the operator works with, dialog panels included; in design mode
// it is the editing surface: the current design tool acts on the mouse, and the selection can be moved,
// resized, nudged, aligned, spaced, edited and deleted through the document's edits, which Undo and Redo
// take back and do again.
//
// It hosts the items (their parent for geometry, repainting, drags and property sheets), the controls (the
// panel's dialog state, controller and command routing) and their windows; it paints the divider boxes and
// the designer's marks, over itself and, through the window host's hook, over each item window.
//
// A drag of a selected item runs a nested event loop with the mouse captured, fed to the item's tracker
// until the button goes up, Escape is pressed or the capture is lost; the caller gets the result in order.

#include "DesignMarksPainter.h"
#include "IItemHost.h"
#include "IPanelHost.h"
#include "IPanelView.h"
#include "PWidgetSelection.h"
#include "PanelWindowHost.h"
#include "WxControlWindowFactory.h"
#include "WxItemWindowFactory.h"

#include <wx/cursor.h>
#include <wx/scrolwin.h>
#include <wx/utils.h>

#include <functional>
#include <memory>
#include <string>

class wxGUIEventLoop;
class wxMenu;

namespace platform {
class WxMessagePoster;
}

namespace ZEL {

class FrameModalState;
class IControlCommandRouter;
class IControllerFinder;
class IPropertySheetRunner;
class NPanelDoc;
class PPanelTool;

struct NPanelViewServices {
    platform::WxMessagePoster& poster;
    const IControllerFinder& controllers;
    IControlCommandRouter& router;
    IPropertySheetRunner& propertySheets;
};

class NPanelView final : public wxScrolledCanvas, public IItemHost, public IPanelHost, public IPanelView {
public:
    // Tool numbers: 1 select, 2 text, 3 box, 4 picture, 5 controller-bound item, 6 alignment object, 7 OK,
    // 8 Cancel.
    enum Tool : int { kNoTool, kSelectTool, kTextTool, kBoxTool, kPictureTool, kDynamicTool, kSetObjectTool,
                      kOkTool, kCancelTool };

    // Shows a context menu at a point of the view (the standard way: a popup menu).
    using MenuPresenter = std::function<void(wxMenu& menu, const wxPoint& point)>;

    NPanelView(wxWindow* parent, NPanelDoc& document, const NPanelViewServices& services);
    ~NPanelView() override;

    NPanelDoc& GetDocument() const { return m_document; }
    // The document's items get their windows; the scroll sizes follow the panel.
    void OnInitialUpdate() override;
    void UpdateScrollSizes();

    // --- Modes and selection ---
    void SetDesignMode(bool on) override;
    bool IsDesignMode() const { return m_design; }
    void SetTestMode(bool on) override;
    void ShowSelection(bool show) override;
    void ClearSelection(bool force) override;
    void SelectItem(NWidget& item) override;
    PWidgetSelection& GetSelection() { return m_selection; }
    int GetToolNumber() const { return m_toolNumber; }
    bool IsKeepSelection() const { return m_keepSelection; }
    bool IsLockTool() const { return m_lockTool; }
    const DesignMarks& GetMarks() const { return m_marks; }

    // --- Controller ---
    void SetControllerName(const std::string& name) override;
    NController* GetController() override;

    // --- Frame size ---
    // Resizes the frame, without moving or activating it, so that the panel fits with equal margins.
    void FitFrameToPanel() override;
    NSize GetFitSize() const override;

    // --- What the design tools ask ---
    // The select tool's click at a logical point; false when it hit nothing (a rubber band starts).
    bool PointerDown(int flags, NPoint point);
    void SelectItemsInside(const NRect& logicalRect);
    bool AddItem(int type, const NRect& logicalRect);
    // The topmost item at the logical point becomes the primary item.
    void MakePrimaryAt(NPoint point);
    void ShowRubberBand(const NRect& deviceRect);
    void HideRubberBand();
    void StartCapture();
    void EndCapture();
    bool HoldsCapture() const;
    bool IsInClientArea(NPoint devicePoint) const;
    void ShowCrossCursor();

    // The items the view draws itself (boxes and labels) and the hook of the item windows.
    const PanelWindowHost& GetWindowHost() const { return m_windowHost; }

    // Tests see the context menus here instead of a popup.
    void SetMenuPresenter(MenuPresenter presenter) { m_menuPresenter = std::move(presenter); }

    // --- IItemHost ---
    NPoint LogicalToDevice(NPoint point) const override;
    NPoint DeviceToLogical(NPoint point) const override;
    void Invalidate(const NRect& deviceRect) override;
    void UpdateNow() override;
    void HoldRepaints() override;
    void ReleaseRepaints() override;
    NSize GetScreenSize() const override;
    void PostCommand(int commandId) override;
    IItemWindowFactory& GetItemWindowFactory() override { return m_itemWindows; }
    void RunTracking(PControlTracker& tracker) override;
    void SetTrackerCursor(int hitCode) override;
    IPropertySheetRunner& GetPropertySheetRunner() override { return m_propertySheets; }
    IPanelHost* GetPanelHost() override { return this; }

    // --- IPanelHost ---
    bool IsDialogPanel() const override;
    bool HasItemType3Control() const override;
    void SetDialogInputActive(bool on) override;
    void EndDialogInputIfIdle() override;
    std::string GetControllerName(bool useDefault) const override;
    const IControllerFinder& GetControllers() const override { return m_controllers; }
    IControlCommandRouter& GetCommandRouter() override { return m_router; }
    IControlWindowFactory& GetControlWindowFactory() override { return m_controlWindows; }
    bool RunEditTypeDialog(int& kind, int& dynamicTypeId) override;
    void ShowFocusRect(const NRect& deviceRect) override;
    void HideFocusRect() override;
    std::optional<std::string> RunKeyPad(const std::string& value, const std::string& range) override;
    void ClosePanelFrame() override;
    platform::IPrompt& GetPrompt() override;
    // The panel's frame is in its modal state (begun by a value entered, or by the controller's dialog).
    bool IsInDialogInput() const;

    // Item windows send design-mode releases here too (see AddChild).
    void AddChild(wxWindowBase* child) override;
    void ScrollWindow(int dx, int dy, const wxRect* rect = nullptr) override;
    // An item window taking the focus leaves the view where it is.
    bool ShouldScrollToChildOnFocus(wxWindow*) override { return false; }

    // --- IPanelView ---
    IItemHost& GetItemHost() override { return *this; }
    void OnDocumentChanged() override;
    void RepaintAll() override;

private:
    // The marks as they stand: the kept ones and every selected item's tracker at its device rectangle.
    DesignMarks CurrentMarks() const;
    // Marks an area of the view and of the item windows under it, and notes it for the next UpdateNow.
    void InvalidateNow(const wxRect& area);
    // Repaints where a dotted outline lies (its four edges), over the view and the item windows.
    void InvalidateOutline(const std::optional<NRect>& rect);
    wxWindow* GetFrame() const;
    std::vector<NWidget*> SelectionCopy() const { return m_selection.GetItems(); }
    void ChooseTool(int number);
    void PostSelectToolToMainWindow();
    void LeaveDialogInput();
    FrameModalState* GetModalState() const;
    void ShowContextMenu(const wxPoint& clientPoint, bool fromKeyboard);
    std::unique_ptr<wxMenu> CreateItemMenu() const;
    std::unique_ptr<wxMenu> CreatePanelMenu() const;

    // Events.
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnLeftDClick(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnKey(wxKeyEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);
    void OnTool(wxCommandEvent& event);
    void OnUpdateSetObjectTool(wxUpdateUIEvent& event);
    void OnDelete(wxCommandEvent& event);
    void OnUpdateDelete(wxUpdateUIEvent& event);
    void OnEditProperties(wxCommandEvent& event);
    void OnUpdateEditProperties(wxUpdateUIEvent& event);
    void OnEditType(wxCommandEvent& event);
    void OnUpdateEditType(wxUpdateUIEvent& event);
    void OnSizeToContent(wxCommandEvent& event);
    void OnUpdateSizeToContent(wxUpdateUIEvent& event);
    void OnFitToHeight(wxCommandEvent& event);
    void OnUpdateFitToHeight(wxUpdateUIEvent& event);
    void OnKeepSelection(wxCommandEvent& event);
    void OnUpdateKeepSelection(wxUpdateUIEvent& event);
    void OnLockTool(wxCommandEvent& event);
    void OnStep(wxCommandEvent& event);
    void OnLayout(wxCommandEvent& event);
    void OnUpdateLayout(wxUpdateUIEvent& event);
    void OnUndo(wxCommandEvent& event);
    void OnUpdateUndo(wxUpdateUIEvent& event);
    void OnRedo(wxCommandEvent& event);
    void OnUpdateRedo(wxUpdateUIEvent& event);
    void OnFitToWindow(wxCommandEvent& event);
    void OnToggleValue(wxCommandEvent& event);
    void OnUpdateToggleValue(wxUpdateUIEvent& event);
    void OnDialogOk(wxCommandEvent& event);
    void OnDialogCancel(wxCommandEvent& event);
    void OnEscape(wxCommandEvent& event);

    // The drag in progress.
    void TrackTo(NPoint point);
    void EndTracking();
    void ShowDragCursor(bool ctrlDown, bool ctrlPressed);

    NPanelDoc& m_document;
    platform::WxMessagePoster& m_poster;
    const IControllerFinder& m_controllers;
    IControlCommandRouter& m_router;
    IPropertySheetRunner& m_propertySheets;
    PanelWindowHost m_windowHost;
    WxItemWindowFactory m_itemWindows;
    WxControlWindowFactory m_controlWindows;

    bool m_design = false;
    int m_toolNumber = kNoTool;
    std::unique_ptr<PPanelTool> m_tool;
    bool m_keepSelection = false;
    bool m_lockTool = false;
    PWidgetSelection m_selection;
    std::string m_controllerName;

    DesignMarks m_marks;
    bool m_marksShown = true;
    // Held repaints: how many holders, the area they marked meanwhile and whether one asked for a repaint.
    int m_repaintHolds = 0;
    wxRect m_heldArea;
    bool m_heldUpdate = false;
    // What was marked since the last repaint: only the item windows under it are made to repaint at once.
    wxRect m_markedArea;
    PControlTracker* m_tracker = nullptr;
    wxGUIEventLoop* m_trackingLoop = nullptr;
    // Only a modal state this view began is ended by its input's end: one begun for a controller's dialog
    // lasts until the controller closes the dialog.
    bool m_beganModalState = false;
    // For a frame that is no panel frame (which holds its own).
    mutable std::unique_ptr<FrameModalState> m_ownModalState;
    MenuPresenter m_menuPresenter;
    wxCursor m_copyCursor;
};

}  // namespace ZEL
