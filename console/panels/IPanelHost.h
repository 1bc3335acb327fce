#pragma once
// What a controller-bound control needs of the panel view that holds its window: the panel's dialog state and
// controller, the controllers themselves, the command routing, the windows of controls, and the Edit Type
// dialog with the focus rectangle it shows around the item. The panel view implements it; tests use fakes.

#include "NRect.h"

#include <optional>
#include <string>

namespace platform {
class IPrompt;
}

namespace ZEL {

class IControlCommandRouter;
class IControlWindowFactory;
class IControllerFinder;

class IPanelHost {
public:
    virtual ~IPanelHost() = default;

    // A panel with an OK or Cancel item: entered values wait for its OK.
    virtual bool IsDialogPanel() const = 0;
    // The panel holds a control bound to status item 3 (feed).
    virtual bool HasItemType3Control() const = 0;
    virtual void SetDialogInputActive(bool on) = 0;
    // Ends dialog input when no item holds an entered value any more.
    virtual void EndDialogInputIfIdle() = 0;
    // The panel's controller; when it names none and useDefault is set, the directory's default controller.
    virtual std::string GetControllerName(bool useDefault) const = 0;

    virtual const IControllerFinder& GetControllers() const = 0;
    virtual IControlCommandRouter& GetCommandRouter() = 0;
    virtual IControlWindowFactory& GetControlWindowFactory() = 0;

    // Runs the Edit Type dialog modally, opening on the kind and dynamic type given; on OK (true) both hold
    // the choice.
    virtual bool RunEditTypeDialog(int& kind, int& dynamicTypeId) = 0;
    // Marks the item being edited while the Edit Type dialog runs (device units of the view).
    virtual void ShowFocusRect(const NRect& deviceRect) = 0;
    virtual void HideFocusRect() = 0;

    // Runs the numeric keypad modally over the panel, opened at the value with the entry's range in its title:
    // the entered text on OK, nothing on Cancel (and nothing when the panel went away while the pad was up:
    // the caller must then not touch its control again).
    virtual std::optional<std::string> RunKeyPad(const std::string& value, const std::string& range) = 0;
    // Asks the panel's frame to close, as its close box does, once the caller has returned (the control that
    // asks goes with the panel).
    virtual void ClosePanelFrame() = 0;
    // Message boxes over the panel (an entry the controller cannot take).
    virtual platform::IPrompt& GetPrompt() = 0;
};

}  // namespace ZEL
