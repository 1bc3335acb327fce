#include "MachineText.h"

#include "Windows1252.h"

namespace machinetext {

namespace {

// The length of the UTF-8 character at the start of `text`, or 0 when it begins with no whole, valid one.
std::size_t CharacterLength(std::string_view text)
{
    const auto lead = static_cast<unsigned char>(text.front());
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xF0 && lead <= 0xF4                  ? 4
                                                                               : 0;
    if (length == 0 || length > text.size() || !IsValidUtf8(text.substr(0, length)))
        return 0;
    return length;
}

// Calls `take` with each machine character's host bytes, in order; stops when it answers false.
template <typename Take>
void EachCharacter(std::string_view text, Take take)
{
    while (!text.empty()) {
        const std::size_t length = CharacterLength(text);
        const std::size_t step = length == 0 ? 1 : length;
        if (!take(text.substr(0, step), length != 0))
            return;
        text.remove_prefix(step);
    }
}

}  // namespace

std::string ToMachine(std::string_view hostText)
{
    std::string machine;
    machine.reserve(hostText.size());
    EachCharacter(hostText, [&](std::string_view character, bool utf8) {
        if (!utf8) {
            machine += character;
        } else if (const auto byte = Utf8ToWindows1252(character)) {
            machine += *byte;
        } else {
            machine += '?';
        }
        return true;
    });
    return machine;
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
    if (length < characters)
        hostText.append(characters - length, ' ');
    return hostText;
}

}  // namespace machinetext
