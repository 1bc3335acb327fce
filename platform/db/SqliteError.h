#pragma once
// The failure of a SQLite call: its primary and extended result codes, the text SQLite gave for it, and the
// system's errno of the file operation behind it (0 when none is known).

#include <stdexcept>
#include <string>

namespace platform {

class SqliteError : public std::runtime_error {
public:
    SqliteError(int code, const std::string& what, int extendedCode = 0, int systemErrno = 0)
        : std::runtime_error(what), m_code(code), m_extendedCode(extendedCode != 0 ? extendedCode : code),
          m_systemErrno(systemErrno)
    {
    }
    int Code() const { return m_code; }   // the primary SQLite result code (SQLITE_BUSY, SQLITE_CORRUPT, ...)
    // The extended code (SQLITE_CONSTRAINT_UNIQUE, SQLITE_IOERR_READ, ...); the primary code when none is known.
    int ExtendedCode() const { return m_extendedCode; }
    // Why the file operation failed (ENOSPC, EROFS, EACCES, ...): a disk I/O error says no more by itself.
    int SystemErrno() const { return m_systemErrno; }

private:
    int m_code;
    int m_extendedCode;
    int m_systemErrno;
};

}  // namespace platform
