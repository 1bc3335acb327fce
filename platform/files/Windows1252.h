#pragma once
// Windows-1252 text, as files written on Windows hold it, turned into UTF-8 for the file system and the screen,
// and text typed on the screen turned back; the checks of UTF-8 text, and its Latin-1 form where it has one.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Every byte as the character Windows-1252 gives it; the five bytes that code page leaves unassigned (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) become the control characters of the same number, as Windows converts them.
std::string Windows1252ToUtf8(std::string_view text);

// The Windows-1252 form of UTF-8 text; nothing when the text is no valid UTF-8 or holds a character that code
// page has no byte for. Exactly the inverse of Windows1252ToUtf8 on its results.
std::optional<std::string> Utf8ToWindows1252(std::string_view text);

// The bytes a Windows-1252 machine is sent for UTF-8 text: each character as its byte, '?' for one that code page
// has no byte for (as Windows sends it), and a byte that is no UTF-8 (already the machine's own) as it is.
std::string Utf8ToWindows1252Lossy(std::string_view text);

// Text as it is shown: UTF-8 as it stands; anything else is taken as the Windows-1252 that a name or a record
// written on Windows holds, and read as that code page reads it.
std::string Utf8OrWindows1252(std::string_view text);

// The bytes of the well-formed UTF-8 character that the text starts with; 0 when it starts with none (empty text,
// a stray or malformed byte).
std::size_t Utf8CharacterLength(std::string_view text);

// True when the text is well-formed UTF-8 (no overlong form, no surrogate, nothing above U+10FFFF).
bool IsValidUtf8(std::string_view text);

// The ISO-8859-1 form of UTF-8 text (one byte a character); nothing when the text is no valid UTF-8 or holds a
// character above U+00FF.
std::optional<std::string> Utf8ToLatin1(std::string_view text);

// Why UTF-8 text has no Windows-1252 form, named by its first character that code page lacks, as it reads and by its
// code point: "Windows-1252 has no character "Ω" (U+03A9)."; empty when there is none (text that is no valid UTF-8
// is not named here).
std::string MissingWindows1252Character(std::string_view utf8);
