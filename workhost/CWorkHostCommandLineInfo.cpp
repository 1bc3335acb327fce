#include "CWorkHostCommandLineInfo.h"

#include "HostText.h"

#include <cctype>

namespace {

using hosttext::Trimmed;

// "C=" or "W=" in either case: the value forms that make an argument a switch.
char SwitchLetter(const std::string& parameter)
{
    if (parameter.size() < 2 || parameter[1] != '=') {
        return 0;
    }
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(parameter[0])));
    return letter == 'C' || letter == 'W' ? letter : 0;
}

}  // namespace

void CWorkHostCommandLineInfo::Parse(const std::vector<std::string>& arguments)
{
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const bool marked = !argument.empty() && (argument[0] == '/' || argument[0] == '-');
        const std::string parameter = marked ? argument.substr(1) : argument;
        // A leading "/" also starts an absolute path: only the value forms count as switches.
        ParseParam(parameter, marked && SwitchLetter(parameter) != 0, i + 1 == arguments.size());
    }
}

void CWorkHostCommandLineInfo::ParseParam(const std::string& parameter, bool isFlag, bool isLast)
{
    if (parameter.size() < 3 || !isFlag) {
        return;
    }
    const std::string value = Trimmed(parameter.substr(2));
    switch (SwitchLetter(parameter)) {
    case 'C':
        m_connection = value;
        break;
    case 'W':
        if (m_onWorkspace) {
            m_onWorkspace(value);
        }
        break;
    default:
        break;
    }
}
