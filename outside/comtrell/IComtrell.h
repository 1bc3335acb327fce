#pragma once
// The Comtrell control as its callers see it: one named method per operation of the control. Failures throw
// ComtrellError; sends while not connected return false (or 0) instead.

#include "ComtrellError.h"

#include <cstdint>
#include <string>

class IComtrell {
public:
    virtual ~IComtrell() = default;

    virtual std::string GetProjectFile() = 0;
    virtual void SetProjectFile(const std::string& path) = 0;
    // Milliseconds a request or an acknowledgement may take.
    virtual void SetTimeout(long milliseconds) = 0;
    virtual void SetAutoDBIPath(const std::string& path) = 0;

    virtual bool IsConnected() = 0;
    virtual void Disconnect() = 0;
    // Connects by connection name (description or subkey name, letter case ignored).
    virtual bool Connect(const std::string& connectionName) = 0;
    virtual std::string GetDefaultConnection() = 0;

    virtual long SendString(const std::string& text, long length) = 0;
    virtual bool SendData(const std::uint8_t* bytes, long length) = 0;
    // Queues a job file sent byte for byte.
    virtual bool SendFile(const std::string& path, bool binary) = 0;
    // Queues a job file sent through the control's translator: CNC and HPGL files are translated to Tarvo when
    // Motionpanel's "Use translator" is set (a job the translator refuses throws and nothing is sent), every
    // other file goes as text.
    virtual bool SendTranslatedFile(const std::string& path) = 0;
    virtual void AbortTransfer() = 0;

    virtual bool StartHostSession() = 0;
    virtual short GetControllerMode() = 0;
    virtual bool IsExecuting() = 0;
    virtual std::string GetPrejobTable() = 0;
    // Starts a validation; the outcome arrives as HostResult after the call returns.
    virtual bool ValidateJob(const std::string& path) = 0;
    virtual void SetOnline(long online) = 0;

    // Waits up to `limitSeconds` for a pendant message beginning with `character`.
    virtual bool WaitForKey(short character, long limitSeconds) = 0;
    // Copies up to `maximum` received bytes; 0 when nothing waits.
    virtual long ReadData(std::uint8_t* buffer, long maximum) = 0;

    virtual bool SetInputCapture(const std::string& path) = 0;
    virtual bool SetOutputCapture(const std::string& path) = 0;
    // Bit 0: input capture on; bit 1: output capture on.
    virtual short GetCaptureState() = 0;

    // Sends the job from the move nearest (x, y); with `translate`, translated as SendTranslatedFile would.
    virtual bool ProxRestart(const std::string& path, bool translate, double x, double y, double tolerance) = 0;

    // Writes the failure into the log file.
    virtual void ReportException(const ComtrellError& failure) = 0;
    virtual void SetLogFile(const std::string& path) = 0;
    // While allowed, events reach the caller also from a nested message loop inside an event handler (a job
    // converted aside while the handler waits): the pendant and a lost link are heard at once, not when the
    // handler returns. The handlers must then expect to be entered again.
    virtual void AllowNestedEvents(bool allowed) {}
};
