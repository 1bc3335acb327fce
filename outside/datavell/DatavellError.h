#pragma once
// A failure of the Datavell control: a 16-bit code and a description, as a dispatch exception carried them.

#include "DatavellApi.h"

#include <stdexcept>
#include <string>

struct DATAVELL_API DatavellError : std::runtime_error {
    DatavellError(short errorCode, const std::string& text) : std::runtime_error(text), code(errorCode) {}
    std::string Description() const { return what(); }

    short code;
};

namespace datavell {
constexpr short kErrNoFile = 1;        // no DBI file is open
constexpr short kErrNoTable = 2;       // no table chosen, or a table the file does not hold
constexpr short kErrNoRecord = 3;      // the record pointer is past the last record
}  // namespace datavell
