#pragma once
// What a controller's dialog command needs of the panel manager: the modal dialog panel it opens and closes,
// and the execution command that answers a dialog no panel stands for.

#include <string>

namespace ZEL {

class NController;

class IDialogPanelHost {
public:
    virtual ~IDialogPanelHost() = default;
    // When the current panel frame is in its modal state: ends that state, asks the frame to close and answers
    // true; else false.
    virtual bool CloseModalPanel() = 0;
    // Opens the panel file as the modal dialog panel (no dialog question, no stored placement, visible, told
    // the lock tool, fitted, counted and made current, every other window of the program disabled); false
    // when it was not opened.
    virtual bool OpenModalPanel(const std::string& path) = 0;
    // Posts the execution command (type 0x21) to the controller when it is one that talks on a link.
    virtual void PostExecution(NController& controller, int command) = 0;
};

}  // namespace ZEL
