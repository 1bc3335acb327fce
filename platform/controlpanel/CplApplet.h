#pragma once
// The Control Panel applet protocol: the messages a host sends to an applet library's CPlApplet entry point
// and the NEWCPLINFO record an applet fills. The record is laid out as 32-bit Windows has it (the icon as its
// resource number, the applet data as a 32-bit value), so that its size field, 244, stays true on a 64-bit
// system and host and library read it alike.

#include <cstdint>

namespace platform {

enum CplMessage : unsigned {
    CPL_INIT = 1,
    CPL_GETCOUNT = 2,
    CPL_INQUIRE = 3,
    CPL_SELECT = 4,
    CPL_DBLCLK = 5,
    CPL_STOP = 6,
    CPL_EXIT = 7,
    CPL_NEWINQUIRE = 8,
};

struct NEWCPLINFO {
    std::uint32_t dwSize;
    std::uint32_t dwFlags;
    std::uint32_t dwHelpContext;
    std::int32_t lData;
    std::uint32_t hIcon;   // the icon's resource number
    char szName[32];
    char szInfo[64];
    char szHelpFile[128];
};
static_assert(sizeof(NEWCPLINFO) == 244);

// The entry point: window handle (the host's window), message and its two parameters.
using CplAppletFunction = long (*)(void* window, unsigned message, std::intptr_t param1, std::intptr_t param2);
inline constexpr const char* kCplAppletName = "CPlApplet";

}  // namespace platform
