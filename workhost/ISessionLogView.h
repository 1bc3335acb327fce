#pragma once
// The session log's window as the core sees it: a read-only text that shows the log file and the messages
// of the running session, titled with the log path. The GUI converts the text (Windows-1252) for display;
// tests record the calls.

#include <string>

class ISessionLogView {
public:
    virtual ~ISessionLogView() = default;
    virtual void SetLogTitle(const std::string& title) = 0;
    virtual void SetText(const std::string& text) = 0;
    virtual void AppendText(const std::string& text) = 0;
    // Shows the window without taking the focus, its text scrolled to the end.
    virtual void ShowWithoutActivating() = 0;
    virtual void Hide() = 0;
};
