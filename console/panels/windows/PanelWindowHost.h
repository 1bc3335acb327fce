#pragma once
// The panel view's side for the windows of its items: the view window they are children of, where they
// register for posted messages, the hook that paints the designer's marks over an item window after it has
// painted itself, and the items drawn by the view beneath the item windows, which have no window of their own:
// the divider boxes (a GTK child window would hide and swallow the items inside the box) and, over them, the
// static texts' labels (a panel may hold thousands).

#include "IPostTargetRegistry.h"
#include "NRect.h"

#include <wx/event.h>

#include <functional>
#include <list>
#include <vector>

class wxDC;
class wxMouseEvent;
class wxWindow;

namespace ZEL {

class NBoxCtrlImp;
class NLabel;

class PanelWindowHost {
public:
    // Paints the marks that cross the item window (selection marks, rubber band, focus rectangle, drag
    // outline) into the window's device context, in the window's client coordinates.
    using DesignMarksPainter = std::function<void(wxWindow& item, wxDC& dc)>;
    // Where a label stands in the host's list, so that thousands of them leave in constant time each.
    using LabelEntry = std::list<NLabel*>::iterator;

    // The view and the registry must outlive every window made for it.
    PanelWindowHost(wxWindow& view, platform::IPostTargetRegistry& registry);

    wxWindow& GetView() const { return m_view; }
    platform::IPostTargetRegistry& GetRegistry() const { return m_registry; }

    void SetDesignMarksPainter(DesignMarksPainter painter) { m_designMarks = std::move(painter); }
    void PaintDesignMarks(wxWindow& item, wxDC& dc) const;

    // Posts the mouse event to the view with its point in the view's client coordinates, so that the
    // designer sees a click on an item window as a click on the view.
    void SendToParentView(wxWindow& item, const wxMouseEvent& event) const;

    void AddBox(NBoxCtrlImp& box);
    void RemoveBox(NBoxCtrlImp& box);
    // The view calls it first in its paint: the boxes' frames and titles, in the order they were made.
    void PaintBoxes(wxDC& dc) const;
    LabelEntry AddLabel(NLabel& label);
    void RemoveLabel(LabelEntry entry);
    // The view calls it after the boxes: the labels that reach into the area, in the order they were made.
    void PaintLabels(wxDC& dc, const wxRect& area) const;
    // Where the labels stand on the view, in the order they were made.
    std::vector<NRect> GetLabelRects() const;

    // The view scrolled its contents (and the item windows) by the distance: the drawn items go with them.
    void ScrollDrawnItems(int dx, int dy);

    // A drawn item's area (in the view's client coordinates) is to be painted again. The view is asked for one
    // rectangle round all that was asked for since it last painted: the toolkit merges each area into a list of
    // rectangles, so that thousands of labels leaving or placed anew one by one, each with an area of its own,
    // cost time in the square of their number (seconds for a panel of ten thousand texts to close).
    void Repaint(const NRect& area);
    // The view calls it as its paint begins: all that was asked for until then is being painted.
    void PaintStarts() { m_toRepaint = {}; }

private:
    wxWindow& m_view;
    platform::IPostTargetRegistry& m_registry;
    DesignMarksPainter m_designMarks;
    std::vector<NBoxCtrlImp*> m_boxes;
    std::list<NLabel*> m_labels;
    NRect m_toRepaint;  // asked for since the view last painted
};

}  // namespace ZEL
