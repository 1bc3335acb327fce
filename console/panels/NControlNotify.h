#pragma once
// What a command control hands to the shell's routing when it is pressed: the control, its window's id, a
// code, and the controller, notify index and notify item of the control, so that a handler can act on the
// same controller function.

namespace ZEL {

class IControlCommandRouter;
class NController;
class NDynamicControl;

struct NControlNotify {
    // Without a control: id 0, no controller, index and item 0.
    NControlNotify(const NDynamicControl* control, unsigned code);

    // True when a handler took it.
    bool Route(IControlCommandRouter& router) const;

    const NDynamicControl* from;  // in place of the sending window
    unsigned idFrom;              // the window's control id; 0 without window
    unsigned code;
    NController* controller;
    int index;
    int item;
};

}  // namespace ZEL
