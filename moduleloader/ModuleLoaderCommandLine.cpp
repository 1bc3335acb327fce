#include "ModuleLoaderCommandLine.h"

#include <Cp1252Text.h>

#include <algorithm>
#include <cctype>

namespace moduleloader {

std::string JoinArguments(const std::vector<std::string>& arguments) {
    std::string text;
    for (const std::string& argument : arguments) {
        if (!text.empty()) text += ' ';
        bool quote = argument.empty() || argument.find_first_of(" \t") != std::string::npos;
        text += quote ? '"' + argument + '"' : argument;
    }
    return text;
}

namespace {

// "/DBI" or "-ip": a switch name, after which "=" or ":" may stand for the blank ("/DBI:rq32.dbi").
bool IsSwitchName(const std::string& token) {
    return token.size() > 1 && (token[0] == '/' || token[0] == '-') &&
           std::all_of(token.begin() + 1, token.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
}

}  // namespace

// A value is taken whole: a colon or an equals sign ends only a switch name, so "rq32:v3.dbi" and "C:\x.dbi"
// stay one path.
std::vector<std::string> TokenizeCommandLine(const std::string& text, std::size_t maximum) {
    std::vector<std::string> tokens;
    bool inToken = false;
    bool inQuotes = false;
    for (char c : text) {
        bool separator = c == '\t' || c == ' ' ||
                         ((c == '=' || c == ':') && inToken && !inQuotes && IsSwitchName(tokens.back()));
        if (separator && !inQuotes) {
            inToken = false;
            inQuotes = false;
            continue;
        }
        if (!inToken) {
            if (tokens.size() >= maximum) break;
            tokens.emplace_back();
            inToken = true;
        }
        if (c == '"')
            inQuotes = !inQuotes;
        else
            tokens.back() += c;
    }
    return tokens;
}

namespace {

bool MatchesSwitch(const std::string& token, const std::string& switchName) {
    if (EqualsNoCase1252(token, switchName)) return true;
    // "-ip" for "/IP": the dash form that every switch of the suite accepts.
    return switchName.size() > 1 && switchName[0] == '/' && token.size() == switchName.size() && token[0] == '-' &&
           EqualsNoCase1252(token.substr(1), switchName.substr(1));
}

}  // namespace

std::string GetSwitchValue(const std::vector<std::string>& tokens, const std::string& switchName) {
    if (switchName.find_first_not_of(" \t") == std::string::npos) return {};
    std::string value;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (!MatchesSwitch(tokens[i], switchName)) continue;
        if (i + 1 >= tokens.size()) break;
        value = tokens[i + 1];
    }
    return value;
}

std::string CommandLineRefusal(const std::vector<std::string>& tokens) {
    if (std::none_of(tokens.begin(), tokens.end(), [](const std::string& token) { return MatchesSwitch(token, "/Silent"); }))
        return {};
    // An unattended run that cannot say which it is would open a window and wait there for nobody.
    const std::string value = GetSwitchValue(tokens, "/Silent");
    if (EqualsNoCase1252(value, "Yes") || EqualsNoCase1252(value, "No")) return {};
    return value.empty() ? "/Silent wants Yes or No after it." : "/Silent wants Yes or No after it, not \"" + value + "\".";
}

}  // namespace moduleloader
