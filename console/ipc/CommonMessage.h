#pragma once
// The console's registered message: its name, the commands it carries in wParam and the value with
// which a running console identifies itself.

#include <cstdint>

namespace ZEL {

constexpr const char* kCommonMessageName = "Zellmark Common Application Message";

// Answered to kCommandIdentify by a running console, and compared by a second start.
constexpr std::uint32_t kConsoleIdentificationValue = 0x5A504431u;

enum CommonMessageCommand : std::uint32_t {
    kCommandIdentify = 1,
    kCommandCloseWhenHidden = 2,
    kCommandCommandLine = 4,
    kCommandLendOpen = 5,
    kCommandLendSend = 6,
    kCommandLendReceive = 7,
    kCommandLendClose = 8,
    kCommandVersion = 9,
    kCommandRawProgress = 10,
};

// The show commands of a handed-over command line after which the console comes to the front.
constexpr bool ShowCommandActivates(int show)
{
    return show == 1 || show == 2 || show == 3 || show == 5 || show == 9;
}

}  // namespace ZEL
