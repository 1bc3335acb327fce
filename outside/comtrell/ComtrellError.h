#pragma once
// A failure of the Comtrell control: a 16-bit code and a description, as a dispatch exception carried them.
// The codes are listed in docs/comtrell-protocol.md.

#include "ComtrellApi.h"

#include <stdexcept>
#include <string>

struct COMTRELL_API ComtrellError : std::runtime_error {
    ComtrellError(short errorCode, const std::string& text) : std::runtime_error(text), code(errorCode) {}
    const std::string Description() const { return what(); }

    short code;
};

namespace comtrell {
constexpr short kErrUnknownConnection = 1;
constexpr short kErrPortUnavailable = 2;
constexpr short kErrConnectFailed = 3;
constexpr short kErrNoAnswer = 4;
constexpr short kErrNotConnected = 5;
constexpr short kErrFile = 6;
constexpr short kErrCapture = 7;
constexpr short kErrBadSettings = 8;
constexpr short kErrTranslate = 9;
}  // namespace comtrell
