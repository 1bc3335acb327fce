#pragma once
// Windows-1252 text, as files written on Windows hold it, turned into UTF-8 for the file system and the screen.

#include <string>
#include <string_view>

// Every byte as the character Windows-1252 gives it; the five bytes that code page leaves unassigned (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) become the control characters of the same number, as Windows converts them.
std::string Windows1252ToUtf8(std::string_view text);
