#pragma once
// The shell's side of the controls' commands: a command control hands its click to the main window's routing
// (then the panel manager's) before it sends anything, and command windows ask the same routing whether they
// are enabled. Both records carry the sending control in place of its window.

#include <optional>

namespace ZEL {

struct NControlNotify;
class NControlCmdUI;

class IControlCommandRouter {
public:
    virtual ~IControlCommandRouter() = default;
    // True when a handler took the notification; the control then sends nothing.
    virtual bool RouteNotify(const NControlNotify& notify) = 0;
    // The handler's answer (enable or not), or none when no handler exists for the id.
    virtual std::optional<bool> RouteUpdateUI(const NControlCmdUI& update) = 0;
};

}  // namespace ZEL
