#pragma once
// The failure of a SQLite call: its primary and extended result codes and the text SQLite gave for it.

#include <stdexcept>
#include <string>

namespace platform {

class SqliteError : public std::runtime_error {
public:
    SqliteError(int code, const std::string& what, int extendedCode = 0)
        : std::runtime_error(what), m_code(code), m_extendedCode(extendedCode != 0 ? extendedCode : code)
    {
    }
    int Code() const { return m_code; }   // the primary SQLite result code (SQLITE_BUSY, SQLITE_CORRUPT, ...)
    // The extended code (SQLITE_CONSTRAINT_UNIQUE, SQLITE_IOERR_READ, ...); the primary code when none is known.
    int ExtendedCode() const { return m_extendedCode; }

private:
    int m_code;
    int m_extendedCode;
};

}  // namespace platform
