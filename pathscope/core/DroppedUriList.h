#pragma once
// The files of a drop, as the desktop names them: a URI list ("text/uri-list", one URI a line, "#" lines are
// comments). A file on this computer is given by its path in bytes, its escapes decoded, so a name in any encoding
// opens as it lies on disk.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The URIs of the list in order, line ends and comments left out; the list ends at a NUL byte, which some
// desktops send after it.
std::vector<std::string> UrisOfList(std::string_view list);

// The path of a "file:" URI on this computer (no host, or "localhost"), bytes as they are; nothing for another
// scheme or host, a broken escape, an escaped NUL or "/", a fragment, or a path that is not absolute.
std::optional<std::string> LocalPathOfUri(std::string_view uri);
