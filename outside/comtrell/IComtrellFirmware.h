#pragma once
// The operations of the Comtrell control that the firmware module updater calls and the job host does not:
// firmware sessions, connecting by address, the connection's DBI file, reboots, reading received text, and
// module downloads. Failures throw ComtrellError.

#include "ComtrellError.h"

#include <string>

struct DbiModuleImage;

class IComtrellFirmware {
public:
    virtual ~IComtrellFirmware() = default;

    // True marks the connections that follow as firmware sessions: connecting does not ask the controller's
    // mode (a controller at its NOINIT level answers none), and module downloads are allowed.
    virtual void PrepareConnect(bool firmwareSession) = 0;
    // The host that ConnectAddress connects to over TCP.
    virtual void SetAddress(const std::string& address) = 0;
    virtual void ConnectAddress() = 0;
    // The DBI file of the open connection (Motionpanel's DBIFile value), or the one SetDbiFile set for this
    // session; empty when there is none.
    virtual std::string GetDbiFile() = 0;
    virtual void SetDbiFile(const std::string& path) = 0;
    // Reboots the machine into normal operation, or (false) to its NOINIT level.
    virtual void Reboot(bool normal) = 0;
    // Takes at most `maximum` received characters, as ReadData takes them; the number taken.
    virtual long ReadText(std::string& text, long maximum) = 0;
    // Starts sending the named module of the DBI file; its progress follows as DownloadProgress events.
    // `option` is kept for the callers' signature and changes nothing.
    virtual bool StartModuleDownload(const std::string& name, bool option) = 0;
    // Starts sending this module as the caller read it (and checked it) out of the DBI file, so that the file
    // is not read a second time; its progress follows as DownloadProgress events.
    virtual bool StartModuleDownload(const DbiModuleImage& image) = 0;
};
