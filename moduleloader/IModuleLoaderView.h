#pragma once
// What the module updater's core asks of its windows: the main window's connection box, pointer, buttons and
// displays, the progress window and the completion window. The GUI fills it with wx windows; tests record.

#include <string>

class IModuleLoaderView {
public:
    virtual ~IModuleLoaderView() = default;

    virtual void SetConnectionText(const std::string& text) = 0;
    virtual void SetBusyPointer(bool busy) = 0;
    // Update with Select Connection, and Exit; Help is never disabled.
    virtual void EnableButtons(bool updateAndConnection, bool exit) = 0;
    // The grid or the tree changed: show them again.
    virtual void DisplayChanged() = 0;

    // The progress window, kept above the other windows while shown.
    virtual void ShowProgressWindow() = 0;
    virtual void HideProgressWindow() = 0;
    virtual void SetProgressText(const std::string& text) = 0;
    virtual void ShowProgressBar(bool visible) = 0;
    // Any value may come; the window keeps the bar within its range.
    virtual void SetProgressValue(int value) = 0;
    // Shows the completion window and returns once the user closed it.
    virtual void ShowCompleteWindow() = 0;

    // Closes the main window; the program ends once its close ran.
    virtual void CloseMainWindow() = 0;
};
