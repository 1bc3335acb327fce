#include "DroppedUriList.h"

#include "Cp1252Text.h"

namespace {

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    const char lower = ToLower1252(c);
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

// The path with its %XX escapes turned into their bytes. An escaped "/" would join two names into one path
// element's place, and a NUL cannot stand in a file name: both give nothing, as a broken escape does.
std::optional<std::string> Unescaped(std::string_view path)
{
    std::string bytes;
    bytes.reserve(path.size());
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (path[i] != '%') {
            bytes += path[i];
            continue;
        }
        if (i + 2 >= path.size())
            return std::nullopt;
        const int high = HexValue(path[i + 1]), low = HexValue(path[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        const char byte = static_cast<char>(high * 16 + low);
        if (byte == '\0' || byte == '/')
            return std::nullopt;
        bytes += byte;
        i += 2;
    }
    return bytes;
}

}  // namespace

std::vector<std::string> UrisOfList(std::string_view list)
{
    list = list.substr(0, list.find('\0'));
    std::vector<std::string> uris;
    while (!list.empty()) {
        const auto end = list.find('\n');
        std::string_view line = list.substr(0, end);
        list = end == std::string_view::npos ? std::string_view() : list.substr(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (!line.empty() && line.front() != '#')
            uris.emplace_back(line);
    }
    return uris;
}

std::optional<std::string> LocalPathOfUri(std::string_view uri)
{
    if (!EqualsNoCase1252(uri.substr(0, 5), "file:"))
        return std::nullopt;
    std::string_view rest = uri.substr(5);
    if (rest.substr(0, 2) == "//") {
        rest.remove_prefix(2);
        const auto slash = rest.find('/');
        if (slash == std::string_view::npos)
            return std::nullopt;
        const std::string_view host = rest.substr(0, slash);
        if (!host.empty() && !EqualsNoCase1252(host, "localhost"))
            return std::nullopt;
        rest.remove_prefix(slash);
    }
    // A "#" starts a fragment, which names no part of a file; a name's own "#" comes escaped.
    if (rest.empty() || rest.front() != '/' || rest.find('#') != std::string_view::npos)
        return std::nullopt;
    return Unescaped(rest);
}
