#pragma once
// Byte-level file helpers of the job tools. Their files come from Windows, where text-mode streams write every
// LF as CR LF; these helpers keep that form on disk.

#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

// What an editor saving "UTF-8 with BOM" puts before the first line of a text file.
inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// Takes a leading UTF-8 byte-order mark off the text; true when there was one. Readers of line-based files pass
// over it, or the first line (often a section header) would not be recognised.
bool StripUtf8Bom(std::string_view& text);

// Every LF written as CR LF, as a Windows text-mode stream does (a CR before it stays: "\r\n" becomes "\r\r\n").
std::string ToTextModeBytes(std::string_view text);

// Appends the bytes to the file, creating it when missing. False when it cannot be opened or written.
bool AppendToFile(const std::string& path, std::string_view bytes);

// Replaces the file's contents through a temporary file in the same folder and a rename, so that a failure
// leaves the old file whole. The new file keeps the old one's permissions. On failure `errorText` gets the
// system's text for the cause. Temporary files that an earlier save of the same file left behind when it was
// killed (.name.saving-XXXXXX, no longer locked by a save under way) are removed first.
bool ReplaceFileContents(const std::string& path, std::string_view bytes, std::string& errorText);

// The whole file, or nothing when it cannot be opened or read.
std::optional<std::string> ReadFileBytes(const std::string& path);

// As above, with the cause of a failure in `error`: the system's error number (ENOENT when the file does not
// exist, EACCES, EISDIR for a folder, EIO...); 0 after a read.
std::optional<std::string> ReadFileBytes(const std::string& path, int& error);

// As ReadFileBytes, but only a regular file is read: a folder, FIFO or device counts as a file that cannot be
// opened (a FIFO would otherwise block the reader until someone writes to it), and so does one larger than
// maxBytes.
std::optional<std::string> ReadRegularFileBytes(const std::string& path,
                                                std::size_t maxBytes = std::numeric_limits<std::size_t>::max());
