#pragma once
// The failure of a SQLite call: its primary result code and the text SQLite gave for it.

#include <stdexcept>
#include <string>

namespace platform {

class SqliteError : public std::runtime_error {
public:
    SqliteError(int code, const std::string& what) : std::runtime_error(what), m_code(code) {}
    int Code() const { return m_code; }   // the primary SQLite result code (SQLITE_BUSY, SQLITE_CORRUPT, ...)

private:
    int m_code;
};

}  // namespace platform
