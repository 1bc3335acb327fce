#pragma once
// The job's bytes as the source view shows them, and back. The view shows UTF-8; a job written on Windows holds
// Windows-1252. A line that is valid UTF-8 is shown as it stands; any other line is read as Windows-1252 (all 256
// bytes have a character there); CWindows1252Marks writes it back so, so that an unchanged job is saved byte for
// byte. Lines end as the view ends them: CR LF, a lone CR or a lone LF.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct SourceDisplayText {
    std::string shown;                  // UTF-8
    std::vector<std::size_t> legacyLines;  // zero-based, ascending: the lines read as Windows-1252
};

SourceDisplayText DisplayTextOf(std::string_view bytes);

// The length of the line starting at `from`, its end of line included.
std::size_t LineLengthAt(std::string_view text, std::size_t from);

// The line end a new line takes in this text: its first line's (CR LF, a lone CR or a lone LF); CR LF, as a job from
// Windows ends its lines, in a text without one.
std::string_view NewLineEndOf(std::string_view text);
