#pragma once
// Letter case and blanks of Windows-1252 text, from the suite's own tables: the user's locale never decides
// how a section name or an extension compares.

#include <string>
#include <string_view>

// The lower-case letter of a Windows-1252 character (others unchanged).
char ToLower1252(char c);

// Equal when the texts differ at most in letter case.
bool EqualsNoCase1252(std::string_view a, std::string_view b);

// Blank as the C library's isspace of the "C" locale: space, tab, CR, LF, vertical tab, form feed.
bool IsBlank(char c);

// The text without leading and trailing blanks.
std::string_view TrimBlanks(std::string_view text);
