/*
 * Converts a job's bytes into the UTF-8 text the source view shows, line by line, and notes which
 * lines were read as Windows-1252. LineLengthAt splits the text into lines with their line ends.
 * NewLineEndOf picks the line end a new line takes from the first line.
 */
#include "SourceDisplayText.h"

#include "Windows1252.h"

std::size_t LineLengthAt(std::string_view text, std::size_t from)
{
    std::size_t at = from;
    while (at < text.size() && text[at] != '\r' && text[at] != '\n')
        ++at;
    if (at < text.size())
        at += text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1;
    return at - from;
}

std::string_view NewLineEndOf(std::string_view text)
{
    const std::size_t length = LineLengthAt(text, 0);
    // An empty text, or a first line that runs to the end with no line end, takes CR LF.
    if (length == 0 || (text[length - 1] != '\n' && text[length - 1] != '\r'))
        return "\r\n";
    return length >= 2 && text.substr(length - 2, 2) == "\r\n" ? std::string_view("\r\n") : text.substr(length - 1, 1);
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
    // Each step advances by at least one byte, since a line is never empty before the text's end.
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
