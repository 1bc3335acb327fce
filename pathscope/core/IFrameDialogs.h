#pragma once
// The main window's own dialogs as its core asks for them: the Found Breakpoint question, Save As's file choice
// and what follows a Save As (the window's title and the recent-file list).

#include "IStepModeHost.h"

#include <optional>
#include <string>

class IFrameDialogs {
public:
    virtual ~IFrameDialogs() = default;

    // "Found point at location %f, %f ..." answered Yes, No or Cancel.
    virtual IStepModeHost::Answer AskFoundBreakpoint(double x, double y) = 0;
    // "All Files (*.*)|*.*", the job path as the initial name; none when cancelled.
    virtual std::optional<std::string> ChooseSaveAsPath(const std::string& initialPath) = 0;
    // The job was saved under a new name: the window's title and the recent-file list take it.
    virtual void SavedAs(const std::string& path) = 0;
};
