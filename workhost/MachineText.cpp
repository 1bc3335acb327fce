/*
 * Converts between the host's UTF-8 and the machine's Windows-1252, and measures host text in
 * machine characters. EachCharacter walks the text one UTF-8 character at a time, and Length,
 * Prefix and PaddedTo all count through it.
 */
#include "MachineText.h"

#include "Windows1252.h"

namespace machinetext {

namespace {

// Calls `take` with each machine character's host bytes, in order; stops when it answers false.
template <typename Take>
void EachCharacter(std::string_view text, Take take)
{
    while (!text.empty()) {
        const std::size_t length = Utf8CharacterLength(text);
        // A length of 0 marks a byte that starts no UTF-8 character; stepping one byte counts it
        // as one character and keeps the loop moving.
        const std::size_t step = length == 0 ? 1 : length;
        if (!take(text.substr(0, step), length != 0))
            return;
        text.remove_prefix(step);
    }
}

}  // namespace

std::string ToMachine(std::string_view hostText)
{
    return Utf8ToWindows1252Lossy(hostText);
}

std::string FromMachine(std::string_view machineText)
{
    return Windows1252ToUtf8(machineText);
}

std::size_t Length(std::string_view hostText)
{
    std::size_t count = 0;
    EachCharacter(hostText, [&](std::string_view, bool) {
        ++count;
        return true;
    });
    return count;
}

std::string Prefix(std::string_view hostText, std::size_t characters)
{
    std::size_t bytes = 0;
    EachCharacter(hostText, [&](std::string_view character, bool) {
        // Stops before taking a character once the count is used up, so Prefix("a\xC3\xA9b", 2)
        // keeps 3 bytes.
        if (characters == 0)
            return false;
        --characters;
        bytes += character.size();
        return true;
    });
    return std::string(hostText.substr(0, bytes));
}

std::string PaddedTo(std::string hostText, std::size_t characters)
{
    const std::size_t length = Length(hostText);
    // A text that is already as long or longer comes back unchanged and is never cut.
    if (length < characters)
        hostText.append(characters - length, ' ');
    return hostText;
}

}  // namespace machinetext
