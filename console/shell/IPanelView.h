#pragma once
// What a panel document asks of the view that shows it: the items' host, the selection, the panel's
// controller, the design and test modes, repainting and the size of its client area. The wx panel view
// implements it; core tests use a fake.

#include "NPoint.h"
#include "NRect.h"
#include "NSize.h"

#include <string>

namespace ZEL {

class IItemHost;
class NController;
class NWidget;

class IPanelView {
public:
    virtual ~IPanelView() = default;

    // The parent of the panel's items (their windows live in the view).
    virtual IItemHost& GetItemHost() = 0;

    // force: even while keep-selection is on.
    virtual void ClearSelection(bool force) = 0;
    virtual void SelectItem(NWidget& item) = 0;

    // The name the panel file gives (empty: the default controller).
    virtual void SetControllerName(const std::string& name) = 0;
    // The controller of that name, or the default one when the name is empty; null when there is none.
    virtual NController* GetController() = 0;

    // Design mode on selects the select tool; off drops the selection and keep-selection.
    virtual void SetDesignMode(bool on) = 0;
    // Tells every item window of the test mode (commands 173 on, 174 off).
    virtual void SetTestMode(bool on) = 0;

    // The document changed: the scroll sizes follow its extent and the view is repainted.
    virtual void OnDocumentChanged() = 0;
    // The whole view is repainted.
    virtual void RepaintAll() = 0;

    // The client size as if no scroll bar were shown, plus the bars the current scroll sizes need.
    virtual NSize GetFitSize() const = 0;

    // The view's first update: the items get their windows and the scroll sizes follow the panel.
    virtual void OnInitialUpdate() = 0;
    // The frame takes the size that shows the panel with equal margins, without moving or activating it.
    virtual void FitFrameToPanel() = 0;
    // The selection marks shown or hidden (the panel frame becomes or stops being the current one).
    virtual void ShowSelection(bool show) = 0;
};

}  // namespace ZEL
