#pragma once
// The message of a syntax checker error code.

#include <string>

int SyntaxErrorText(int code, std::string& text);
