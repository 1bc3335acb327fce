#pragma once
// The job host's wrapper of the Comtrell control: one member per operation the host calls, forwarding to the
// control. Failures of the control arrive as ComtrellError.

#include "IComtrell.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

class CComtrell {
public:
    CComtrell() = default;
    explicit CComtrell(IComtrell* control) : m_control(control) {}
    virtual ~CComtrell() = default;

    void Attach(IComtrell* control) { m_control = control; }
    IComtrell* Control() const { return m_control; }

    std::string GetProjectFile() { return C().GetProjectFile(); }
    void SetProjectFile(const std::string& path) { C().SetProjectFile(path); }
    void SetTimeout(long milliseconds) { C().SetTimeout(milliseconds); }
    void SetAutoDBIPath(const std::string& path) { C().SetAutoDBIPath(path); }
    bool IsConnected() { return C().IsConnected(); }
    void Disconnect() { C().Disconnect(); }
    long SendString(const std::string& text, long length) { return C().SendString(text, length); }
    bool SendFile(const std::string& path, bool binary)
    {
        return HandOver([&] { return C().SendFile(path, binary); });
    }
    bool Connect(const std::string& connectionName) { return C().Connect(connectionName); }
    bool StartHostSession() { return C().StartHostSession(); }
    short GetControllerMode() { return C().GetControllerMode(); }
    bool SendTranslatedFile(const std::string& path) { return HandOver([&] { return C().SendTranslatedFile(path); }); }
    void AbortTransfer() { C().AbortTransfer(); }
    std::string GetDefaultConnection() { return C().GetDefaultConnection(); }
    bool SetInputCapture(const std::string& path) { return C().SetInputCapture(path); }
    bool SetOutputCapture(const std::string& path) { return C().SetOutputCapture(path); }
    short GetCaptureState() { return C().GetCaptureState(); }
    bool ProxRestart(const std::string& path, bool translate, double x, double y, double tolerance) {
        return HandOver([&] { return C().ProxRestart(path, translate, x, y, tolerance); });
    }
    bool WaitForKey(short character, long limit) { return C().WaitForKey(character, limit); }
    bool ValidateJob(const std::string& path) { return C().ValidateJob(path); }
    long ReadData(std::uint8_t* buffer, long maximum) { return C().ReadData(buffer, maximum); }
    bool SendData(const std::uint8_t* bytes, long length) { return C().SendData(bytes, length); }
    // A text command for the machine or its pendant, written in the host's UTF-8: sent with SendData in the
    // machine's Windows-1252.
    bool SendText(const std::string& text);
    // The end of a job or run the host could not carry out: the pendant shows "ERROR:See session log" while
    // `pause` blocks (none: no wait), long enough to be read, then gets its keys back.
    void TellPendantToSeeTheLog(const std::function<void(std::chrono::milliseconds)>& pause);
    bool IsExecuting() { return C().IsExecuting(); }
    void SetOnline(long online) { C().SetOnline(online); }
    void ReportException(const ComtrellError& failure) { C().ReportException(failure); }
    void SetLogFile(const std::string& path) { C().SetLogFile(path); }
    std::string GetPrejobTable() { return C().GetPrejobTable(); }
    void AllowNestedEvents(bool allowed) { C().AllowNestedEvents(allowed); }

    // Told when a job is about to be handed to the control (true) and when that hand-over failed (false).
    void SetJobObserver(std::function<void(bool handed)> observer) { m_jobObserver = std::move(observer); }

private:
    IComtrell& C() const;

    template <typename Send>
    bool HandOver(const Send& send)
    {
        if (m_jobObserver)
            m_jobObserver(true);
        bool handed = false;
        try {
            handed = send();
        } catch (...) {
            if (m_jobObserver)
                m_jobObserver(false);
            throw;
        }
        if (!handed && m_jobObserver)
            m_jobObserver(false);
        return handed;
    }

    IComtrell* m_control = nullptr;
    std::function<void(bool handed)> m_jobObserver;
};
