#pragma once
// The `reg` command: lets a person read and set values of the registry stand-in, in the manner of the Windows
// command of that name.
//
//   reg query  KEY [/v NAME | /ve] [/s]
//   reg add    KEY [/v NAME | /ve] [/t REG_SZ|REG_DWORD|REG_BINARY] [/d DATA] [/f]
//   reg delete KEY [/v NAME | /ve | /va] [/f]
//
// KEY is ROOT\Subkey\... with ROOT one of HKLM, HKCU, HKCR or their long names. Switches take "/" or "-" in
// any letter case; the argument after /v, /t and /d is taken as it is (a /d of "/dev/ttyUSB0" is data).
// REG_DWORD data is decimal or 0x-hex; REG_BINARY data is hex digit pairs. Without /f, overwriting a value
// and deleting ask first on standard input. Text is UTF-8 in the store as on the terminal, so it passes
// unchanged. Exit code 0 on success, 1 on failure (with "ERROR: ..." on standard error); a store that cannot be
// read or written is named with its file and what is wrong, and a query that could not read every value fails.

#include <iosfwd>
#include <string>
#include <vector>

#include "Registry.h"

namespace platform {

class RegCommand {
public:
    RegCommand(std::istream& in, std::ostream& out, std::ostream& err) : m_in(in), m_out(out), m_err(err) {}

    // args: the command line without the program name.
    int Run(const std::vector<std::string>& args);

private:
    struct Options;

    int Query(const Options& options);
    int QueryTree(HKEY key, const Options& options);
    int Add(const Options& options);
    int Delete(const Options& options);
    bool Confirm(const std::string& question);
    int Fail(const std::string& message);
    int Usage();

    std::istream& m_in;
    std::ostream& m_out;
    std::ostream& m_err;
};

}  // namespace platform
