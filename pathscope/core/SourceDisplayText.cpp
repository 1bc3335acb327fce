#include "SourceDisplayText.h"

#include "Windows1252.h"

namespace {

// The length of the UTF-8 character that starts with this byte (1 for a byte that starts none).
std::size_t CharacterLength(unsigned char lead)
{
    return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

}  // namespace

std::size_t LineLengthAt(std::string_view text, std::size_t from)
{
    std::size_t at = from;
    while (at < text.size() && text[at] != '\r' && text[at] != '\n')
        ++at;
    if (at < text.size())
        at += text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1;
    return at - from;
}

SourceDisplayText DisplayTextOf(std::string_view bytes)
{
    SourceDisplayText display;
    if (IsValidUtf8(bytes)) {  // the common case: nothing to convert
        display.shown.assign(bytes);
        return display;
    }
    display.shown.reserve(bytes.size() + bytes.size() / 8);
    std::size_t line = 0;
    for (std::size_t at = 0; at < bytes.size(); ++line) {
        const std::string_view text = bytes.substr(at, LineLengthAt(bytes, at));
        if (IsValidUtf8(text)) {
            display.shown.append(text);
        } else {
            display.shown.append(Windows1252ToUtf8(text));
            display.legacyLines.push_back(line);
        }
        at += text.size();
    }
    return display;
}

std::string LineBytes(std::string_view shownLine, bool legacy)
{
    if (!legacy)
        return std::string(shownLine);
    if (std::optional<std::string> bytes = Utf8ToWindows1252(shownLine))
        return std::move(*bytes);
    // Some character has no Windows-1252 byte: each character on its own.
    std::string bytes;
    for (std::size_t at = 0; at < shownLine.size();) {
        const std::string_view character =
            shownLine.substr(at, CharacterLength(static_cast<unsigned char>(shownLine[at])));
        bytes += Utf8ToWindows1252(character).value_or(std::string(character));
        at += character.size();
    }
    return bytes;
}

std::size_t ShownColumn(std::string_view shownLine, bool legacy, std::size_t byteColumn)
{
    if (!legacy)
        return byteColumn;
    std::size_t shown = 0, bytes = 0;
    while (shown < shownLine.size() && bytes < byteColumn) {
        const std::string_view character =
            shownLine.substr(shown, CharacterLength(static_cast<unsigned char>(shownLine[shown])));
        bytes += LineBytes(character, true).size();
        shown += character.size();
    }
    return shown + (byteColumn > bytes ? byteColumn - bytes : 0);
}
