#pragma once
// A Control Panel applet: one operation per Control Panel message, each with the answer an applet gives that
// has nothing to add. The library holds one applet; constructing it registers it (a later one replaces the
// earlier), and CPlAppletDispatch hands each message of the library's entry point to it.

#include <CplApplet.h>

#include <cstdint>

namespace motionpanel {

using platform::NEWCPLINFO;
using enum platform::CplMessage;

class CControlPanelApplet {
public:
    CControlPanelApplet();
    virtual ~CControlPanelApplet();
    CControlPanelApplet(const CControlPanelApplet&) = delete;
    CControlPanelApplet& operator=(const CControlPanelApplet&) = delete;

    virtual int OnDblClk(void* window, std::intptr_t index, std::intptr_t data);
    virtual int OnExit();
    virtual int OnGetCount();
    virtual int OnInit();
    // Fills the record with neutral texts and icon 1; 0.
    virtual int OnNewInquire(std::intptr_t index, NEWCPLINFO* info);
    virtual int OnSelect(std::intptr_t index, std::intptr_t data);
    virtual int OnStop(std::intptr_t index, std::intptr_t data);

    // The registered applet; null when none is.
    static CControlPanelApplet* Registered();

protected:
    // Fills every field of the record (the texts cut to their fields and ended).
    static void FillInfo(NEWCPLINFO& info, std::uint32_t icon, const char* name, const char* text);
};

// The entry point's work: passes the message to the registered applet. CPL_INQUIRE answers 0 and touches
// nothing; any message outside 1 to 8 answers 1; with no applet registered every message answers 0.
long CPlAppletDispatch(void* window, unsigned message, std::intptr_t param1, std::intptr_t param2);

}  // namespace motionpanel
