/*
 * Keeps one process-wide pointer to the most recently constructed applet and routes each Control
 * Panel message to that applet's virtual handler. The base handlers give the neutral answers. A
 * destructor clears the pointer only while it still points to that object, so destroying a
 * replaced applet leaves the newer one registered.
 */
#include "CControlPanelApplet.h"

#include <atomic>
#include <cstring>

namespace motionpanel {

namespace {

std::atomic<CControlPanelApplet*> g_registered{nullptr};

void CopyText(char* field, std::size_t size, const char* text)
{
    std::memset(field, 0, size);
    // After zeroing, at most size-1 bytes are copied, so the last byte stays 0; with size 4,
    // "Motion" becomes "Mot". Requires size of at least 1.
    std::strncpy(field, text, size - 1);
}

}  // namespace

CControlPanelApplet::CControlPanelApplet() { g_registered = this; }

CControlPanelApplet::~CControlPanelApplet()
{
    CControlPanelApplet* self = this;
    g_registered.compare_exchange_strong(self, nullptr);
}

int CControlPanelApplet::OnDblClk(void*, std::intptr_t, std::intptr_t) { return 0; }
int CControlPanelApplet::OnExit() { return 0; }
int CControlPanelApplet::OnGetCount() { return 1; }
int CControlPanelApplet::OnInit() { return 1; }
int CControlPanelApplet::OnSelect(std::intptr_t, std::intptr_t) { return 1; }
int CControlPanelApplet::OnStop(std::intptr_t, std::intptr_t) { return 1; }

int CControlPanelApplet::OnNewInquire(std::intptr_t, NEWCPLINFO* info)
{
    if (info != nullptr)
        FillInfo(*info, 1, "Applet", "Control Panel applet");
    return 0;
}

CControlPanelApplet* CControlPanelApplet::Registered() { return g_registered; }

void CControlPanelApplet::FillInfo(NEWCPLINFO& info, std::uint32_t icon, const char* name, const char* text)
{
    info.dwSize = sizeof(NEWCPLINFO);
    info.dwFlags = 0;
    info.dwHelpContext = 0;
    info.lData = 0;
    info.hIcon = icon;
    CopyText(info.szName, sizeof info.szName, name);
    CopyText(info.szInfo, sizeof info.szInfo, text);
    CopyText(info.szHelpFile, sizeof info.szHelpFile, "");
}

long CPlAppletDispatch(void* window, unsigned message, std::intptr_t param1, std::intptr_t param2)
{
    CControlPanelApplet* applet = CControlPanelApplet::Registered();
    if (applet == nullptr)
        return 0;
    switch (message) {
    case CPL_INIT: return applet->OnInit();
    case CPL_GETCOUNT: return applet->OnGetCount();
    case CPL_INQUIRE: return 0;
    case CPL_SELECT: return applet->OnSelect(param1, param2);
    case CPL_DBLCLK: return applet->OnDblClk(window, param1, param2);
    case CPL_STOP: return applet->OnStop(param1, param2);
    case CPL_EXIT: return applet->OnExit();
    // For this message param2 carries the record's address; a zero param2 reaches the handler as
    // null.
    case CPL_NEWINQUIRE: return applet->OnNewInquire(param1, reinterpret_cast<NEWCPLINFO*>(param2));
    default: return 1;
    }
}

}  // namespace motionpanel
