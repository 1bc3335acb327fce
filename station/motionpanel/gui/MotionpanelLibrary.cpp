// The library's entry points. Loading the library registers its one applet; the Control Panel (here the
// host program) then talks to it through CPlApplet. The library brings no application of its own: it shows its
// windows in the host's, and answers CPL_INIT with 0 where none runs. No exception leaves an entry point.

#include "AppletContext.h"
#include "CMainPropertySheet.h"
#include "CMotionControllerApplet.h"
#include "MotionpanelPorts.h"
#include "MotionpanelStrings.h"
#include "MotionpanelVersion.h"
#include "WxAppletDialogs.h"
#include "WxCloseAfterDialogs.h"

#include <wx/app.h>

#include <cstdint>

#define MOTIONPANEL_EXPORT extern "C" __attribute__((visibility("default")))

namespace motionpanel {
namespace {

bool CanShowWindows() { return wxTheApp != nullptr && wxTheApp->IsGUI(); }

std::unique_ptr<station::MotionpanelControllerLink> MakeLink()
{
    station::LinkEnvironment environment;
    environment.caption = kAppletName;
    return std::make_unique<station::MotionpanelControllerLink>(environment);
}

int RunSheet(void* parent, const std::string& workspace)
{
    WxAppletDialogs dialogs;
    AppletContext context{dialogs, ListSerialPorts, MakeLink};
    CMainPropertySheet sheet(static_cast<wxWindow*>(parent), workspace, context);
    // A close asked for while one of the sheet's boxes is up reaches the sheet once the box is answered.
    platform::WxCloseAfterDialogs closeAfterDialogs(sheet);
    return sheet.ShowModal() == wxID_OK ? platform::IDOK : platform::IDCANCEL;
}

CMotionControllerApplet g_applet({CanShowWindows, RunSheet});

}  // namespace
}  // namespace motionpanel

MOTIONPANEL_EXPORT long CPlApplet(void* window, unsigned message, std::intptr_t param1, std::intptr_t param2)
{
    try {
        return motionpanel::CPlAppletDispatch(window, message, param1, param2);
    } catch (...) {
        return 0;
    }
}

MOTIONPANEL_EXPORT int DllGetVersion(DLLVERSIONINFO* info)
{
    try {
        return motionpanel::GetDllVersion(info);
    } catch (...) {
        return 1;
    }
}
