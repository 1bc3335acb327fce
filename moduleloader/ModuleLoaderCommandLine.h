#pragma once
// ModuleLoader's command line: one text split into tokens, and the value that follows a switch.
// Blanks, tabs, "=" and ":" outside double quotes separate tokens, so "/IP=10.0.0.5" and "/IP 10.0.0.5" read
// alike and an unquoted "C:\x.dbi" gives "C".

#include <cstddef>
#include <string>
#include <vector>

namespace moduleloader {

constexpr std::size_t kMaximumTokens = 25;

// The arguments (without the program) joined by blanks; an argument that is empty or holds a blank or a tab
// is put in double quotes, so that it stays one token.
std::string JoinArguments(const std::vector<std::string>& arguments);

// At most `maximum` tokens; the text after the token that would exceed it is ignored. Double quotes group and
// are dropped; two in a row give an empty token.
std::vector<std::string> TokenizeCommandLine(const std::string& text, std::size_t maximum = kMaximumTokens);

// The token after the last occurrence of `switchName` (letter case ignored; "-" may stand for a leading "/")
// that has one; empty when there is none.
std::string GetSwitchValue(const std::vector<std::string>& tokens, const std::string& switchName);

// How the program is called, for a command line it refuses.
constexpr const char* kUsage = "Usage: ModuleLoader [/DBI <file>] [/IP <address>] [/Silent Yes|No]";

// Why the command line cannot be run: /Silent given without Yes or No (in any letter case) after it; empty when
// it can.
std::string CommandLineRefusal(const std::vector<std::string>& tokens);

}  // namespace moduleloader
