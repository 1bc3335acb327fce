#pragma once
// A panel item: anything a supervisor places on a control panel. It keeps its rectangle in logical units of
// the panel view, the design rectangle that zooming starts from, and a unique id by which undo commands find
// it; it owns the window that shows it (made by the concrete item) and saves itself as a section of the panel
// file. The panel document owns the items; the view, design tools, edit and layout commands use them through
// this class without knowing their type.
//
// A selected item is marked by the view, which paints a tracker over it (hatched for the primary selection);
// the item only keeps the flags and has its area repainted.

#include "NPoint.h"
#include "NRect.h"
#include "NSize.h"

#include <memory>
#include <string>

namespace ZEL {

class IItemHost;
class NCCPMessage;
class NControlProperties;
class NIniFile;
class NPositionPage;

class NWidget {
public:
    // The minimum size of the tracker that resizes an item; the type's own minimum only fits new items.
    static constexpr NSize kTrackerMinimum{10, 10};

    virtual ~NWidget() = default;

    virtual std::unique_ptr<NWidget> Clone() const = 0;  // a copy with the same unique id, without window
    // Puts "Type" and "Position" (and the type's own keys) into the store's current section; the rectangle
    // becomes the design rectangle.
    virtual void Save(NIniFile& store);
    // Gets "Position" (default: the minimum size at the origin) and the type's own keys.
    virtual void Load(const NIniFile& store);
    virtual int GetType() const = 0;
    // Both corners of the item lie in the rectangle (its right and bottom edges lie outside).
    virtual bool IsInside(const NRect& rect) const;
    // The point lies in the item, or while selected in its tracker with the outside handles.
    virtual bool HitTest(NPoint point) const;
    virtual NRect GetRect() const { return m_rect; }
    // Runs the item's property sheet; true when something changed.
    virtual bool EditProperties() = 0;
    virtual bool CanEditType() const { return false; }
    virtual bool EditType() { return false; }
    virtual void RebuildControl() {}
    virtual bool CanResize() const { return true; }
    virtual bool CanMove() const { return true; }
    virtual bool CanSizeToContent() const { return false; }
    virtual bool CanFitToHeight() const { return false; }
    virtual bool CanToggleValue() const { return false; }
    virtual void ToggleValue() {}
    virtual void SizeToContent() {}
    virtual void FitToHeight() {}

    // Alignment to a reference item; each does nothing when the reference is the item itself.
    virtual void AlignLeftTo(const NWidget& reference);
    virtual void AlignRightTo(const NWidget& reference);
    virtual void AlignTopTo(const NWidget& reference);
    virtual void AlignBottomTo(const NWidget& reference);
    virtual void CentreHorizontallyOn(const NWidget& reference);
    virtual void CentreVerticallyOn(const NWidget& reference);
    virtual void MakeSameWidth(const NWidget& reference);
    virtual void MakeSameHeight(const NWidget& reference);
    virtual void MakeSameSize(const NWidget& reference);
    // Mode 0: offset from the reference's right (bottom) edge; 2: from its left (top) edge; else centred on it.
    virtual void PlaceHorizontally(int offset, const NWidget& reference, int mode);
    virtual void PlaceVertically(int offset, const NWidget& reference, int mode);

    virtual void Select(bool selected, bool primary);
    virtual void SetDesignMode(bool on) { m_designMode = on; }
    virtual bool IsDesignMode() const { return m_designMode; }
    virtual void UpdatePlacement() { ApplyPlacement(); }
    // Takes the other item's rectangle and unique id (not its design rectangle); items of the same type also
    // take its settings. Undo restores items with it.
    virtual void AssignFrom(const NWidget& other);
    virtual bool IsActive() const { return false; }
    virtual void ResetActive() {}
    virtual int GetStatusItem() const { return 0; }
    virtual void AppendValue(NCCPMessage& message) {}
    virtual void Enable(bool enable) {}
    // Each design-rectangle coordinate times the factor, rounded half up.
    virtual void Scale(double factor, bool apply);
    virtual void CreateItemWindow(const NRect& deviceRect) = 0;
    virtual void MoveItemWindow(const NRect& deviceRect) = 0;

    // The item's window at its device rectangle (new items) or at its rectangle as it stands (loaded items).
    void Create(bool deviceUnits);

    int GetId() const { return m_id; }
    void SetId(int id) { m_id = id; }
    std::unique_ptr<NWidget> CloneWithNewId() const;
    // Only tests start the process-wide count of unique ids again.
    static void ResetUniqueIdCounterForTests();

    bool IsSelected() const { return m_selected; }
    bool IsPrimarySelection() const { return m_selected && m_primary; }
    NRect GetDesignRect() const { return m_designRect; }
    NSize GetMinimumSize() const { return m_minimum; }
    IItemHost* GetHost() const { return m_host; }

    int GetWidth() const { return m_rect.Width(); }
    int GetHeight() const { return m_rect.Height(); }
    bool IsLeftOf(const NWidget& other) const { return m_rect.left < other.m_rect.left; }
    bool IsAbove(const NWidget& other) const { return m_rect.top < other.m_rect.top; }
    int HorizontalCentreDistance(const NWidget& other) const;
    int VerticalCentreDistance(const NWidget& other) const;
    // The space between the two items, or how far they overlap.
    int HorizontalGap(const NWidget& other) const;
    int VerticalGap(const NWidget& other) const;
    // Grows the bounds to hold the item's rectangle, or its tracker with the handles.
    void AddToBounds(NRect& bounds, bool useTrueRect) const;

    // Design-time interaction of the panel view; points in logical units.
    int HitTestHandles(NPoint point) const;
    bool TrackResize(NPoint point, NRect& newRect);
    bool TrackMove(NPoint point, const NRect& rect, NPoint& offset, bool& copy);
    // Shows the tracker's cursor over the item: resize cursors only when it is the one selected item.
    bool SetTrackerCursor(NPoint point, int selectedCount);

    void SetRect(const NRect& rect, bool apply = true);
    void MoveBy(NPoint offset, bool apply);
    // The window follows the rectangle and the item is repainted at once.
    void ApplyPlacement();
    void InvalidateTrueRect();
    void UpdateParent();

    NRect GetDeviceRect() const;
    NRect LogicalToDevice(const NRect& rect) const;
    NPoint LogicalToDevice(NPoint point) const;
    NRect DeviceToLogical(const NRect& rect) const;

    void GetPositionFields(NPositionPage& page) const;
    // Applies X, Y, Width and Height; false when they equal the rectangle.
    bool ApplyPositionFields(const NPositionPage& page);

protected:
    // From the store's current section; the concrete item loads its own keys after this.
    NWidget(IItemHost* host, const NIniFile& store, NSize minimum);
    // A new item at a rectangle, fitted to the minimum size and the screen; a click is centred.
    NWidget(IItemHost* host, const NRect& rect, NSize minimum);
    // Same id, rectangles and design mode; not selected.
    NWidget(const NWidget& other);
    NWidget& operator=(const NWidget&) = delete;

    // Has the view repaint an area (device units).
    void InvalidateArea(const NRect& deviceRect) const;
    // Runs the item's sheet (position page and the item's own pages) over the view, the position page filled
    // from the item; on OK the position is applied. False when cancelled or there is no view; otherwise
    // `positionChanged` tells whether the position changed.
    bool RunPropertySheet(NControlProperties& sheet, bool& positionChanged);
    // Takes an edited text when it differs from the item's (exact comparison); true when it did.
    static bool TakeIfChanged(std::string& value, const std::string& edited);

private:
    void FitNewRect();
    void ClampToScreen();
    void CentreOn(NPoint centre);
    void MoveTo(int left, int top);
    NRect TrueRect() const;

    static int s_uniqueIdCounter;

    IItemHost* m_host;
    NSize m_minimum;
    NRect m_rect;
    NRect m_designRect;
    bool m_designMode;
    int m_id;
    bool m_selected = false;
    bool m_primary = false;
};

}  // namespace ZEL
