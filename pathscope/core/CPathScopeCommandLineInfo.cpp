/*
 * Each argument is either a switch or a plain parameter. A leading "-" makes the next character a
 * switch letter. A leading "/" does so only when the rest is a word IsSlashSwitchWord accepts, so
 * a path like "/home/job.nc" stays a plain parameter. Parse passes the arguments in order and
 * marks only the final one as last.
 */
#include "CPathScopeCommandLineInfo.h"

#include <cctype>

namespace {

char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

bool IsSlashSwitchWord(const std::string& word)
{
    std::string upper;
    for (char c : word)
        upper += Upper(c);
    return upper == "E" || upper == "F" || upper == "M" || upper == "T" || upper == "EDIT";
}

}  // namespace

void CPathScopeCommandLineInfo::ParseParam(const std::string& parameter, bool last)
{
    // A lone "-" or "/" has size 1, so it is taken as a file name rather than a switch.
    const bool dashSwitch = parameter.size() > 1 && parameter[0] == '-';
    const bool slashSwitch = parameter.size() > 1 && parameter[0] == '/' && IsSlashSwitchWord(parameter.substr(1));
    if (dashSwitch || slashSwitch) {
        ParseSwitchLetter(parameter[1]);
        return;
    }
    if (fileName.empty())
        fileName = parameter;
    // The first plain parameter keeps the name, but only a plain last argument sets fileOpen. With
    // "a.nc b.nc", a.nc is the name and fileOpen is set.
    if (last)
        shellCommand = ShellCommand::fileOpen;
}

void CPathScopeCommandLineInfo::Parse(const std::vector<std::string>& arguments)
{
    for (std::size_t i = 0; i < arguments.size(); ++i)
        ParseParam(arguments[i], i + 1 == arguments.size());
}

void CPathScopeCommandLineInfo::ParseSwitchLetter(char letter)
{
    // Only the character after the sign counts, so "-edit" and "/EDIT" both set editAllowed, while
    // "-x" sets nothing.
    switch (Upper(letter)) {
    case 'E': switches.editAllowed = true; break;
    case 'F': switches.fiducialMode = true; break;
    case 'M': switches.translationMode = true; break;
    case 'T': switches.originShiftMode = true; break;
    default: break;  // other switches are ignored
    }
}
