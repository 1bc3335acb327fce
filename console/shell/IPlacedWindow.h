#pragma once
// A top-level window as the placement record sees it: its placement read and set as Windows keeps it
// (show command, minimised and maximised positions, normal rectangle), shown, and painted at once.

#include "PWindowPlacement.h"

namespace ZEL {

class IPlacedWindow {
public:
    virtual ~IPlacedWindow() = default;
    virtual PWindowPlacement GetPlacement() const = 0;
    // Sets the normal rectangle and shows the window with the record's show command.
    virtual void SetPlacement(const PWindowPlacement& placement) = 0;
    virtual void ShowWindow(int showCommand) = 0;
    virtual void UpdateWindow() = 0;
    virtual int ScreenWidth() const = 0;
    virtual int ScreenHeight() const = 0;
    // The part of the screen a window may take (the screen less the desktop's bars).
    virtual PWindowPlacement::Rect WorkArea() const = 0;
};

}  // namespace ZEL
