#pragma once
// What the applet's windows work with: the dialogs, the serial ports a search goes through and the links it
// makes. The library fills it with the desktop's services; tests with their own.

#include "ControllerDetector.h"
#include "IAppletDialogs.h"

namespace motionpanel {

struct AppletContext {
    IAppletDialogs& dialogs;
    ControllerDetector::PortLister ports;
    ControllerDetector::LinkFactory links;
};

}  // namespace motionpanel
