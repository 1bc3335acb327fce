#pragma once
// Windows-1252, the code page of every string in the registry stand-in, and UTF-8, the text of a Linux
// terminal: the `reg` command converts at this one place, where a person types and reads.

#include <optional>
#include <string>

namespace platform {

class Windows1252 {
public:
    // UTF-8 text as Windows-1252 bytes; nothing when a character has no Windows-1252 form or the text is not
    // valid UTF-8.
    static std::optional<std::string> FromUtf8(const std::string& text);
    // Windows-1252 bytes as UTF-8 (the five bytes that code page leaves undefined pass as U+0081 and so on).
    static std::string ToUtf8(const std::string& bytes);
};

}  // namespace platform
