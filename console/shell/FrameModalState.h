#pragma once
// The modal state of a panel's frame: every other window of the program is disabled and the frame itself is
// kept enabled, so that the operator answers this panel first. It is no nested event loop: the panels, the
// controllers' polls and their messages go on while it lasts. A frame is in it while a dialog panel waits
// for the operator's input or for the controller that asked for it to close it.

#include <memory>

class wxWindow;
class wxWindowDisabler;

namespace ZEL {

class FrameModalState {
public:
    explicit FrameModalState(wxWindow& frame);
    // The windows it disabled are enabled again.
    ~FrameModalState();
    FrameModalState(const FrameModalState&) = delete;
    FrameModalState& operator=(const FrameModalState&) = delete;

    // Nothing more while already in it.
    void Begin();
    // Nothing while not in it.
    void End();
    bool IsActive() const { return m_disabler != nullptr; }

private:
    wxWindow& m_frame;
    std::unique_ptr<wxWindowDisabler> m_disabler;
};

}  // namespace ZEL
