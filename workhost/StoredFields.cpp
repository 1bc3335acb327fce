/*
 * Escapes, splits and parses the fields of stored tab-separated lines: Escape turns the four bytes
 * that would break a line or field into %XX, Unescape turns any %XX back into its byte, Split cuts
 * at every tab, and Integer reads a bounded decimal.
 */
#include "StoredFields.h"

#include <charconv>

namespace storedfields {

std::string Escape(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '%': out += "%25"; break;
        case '\t': out += "%09"; break;
        case '\n': out += "%0A"; break;
        case '\r': out += "%0D"; break;
        default: out += c; break;
        }
    }
    return out;
}

std::optional<std::string> Unescape(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Two hex digits must follow the '%': for "a%4" (size 3) with i at 1, i + 2 is 3, so the
        // text is refused.
        if (i + 2 >= text.size())
            return std::nullopt;
        unsigned value = 0;
        // Any two hex digits are taken, not only the four Escape writes: "%41" gives "A", while
        // "%4G" stops early and is refused.
        const auto [end, error] = std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16);
        if (error != std::errc() || end != text.data() + i + 3)
            return std::nullopt;
        out += static_cast<char>(value);
        i += 2;
    }
    return out;
}

std::vector<std::string_view> Split(std::string_view line)
{
    std::vector<std::string_view> fields;
    for (std::size_t from = 0;;) {
        const std::size_t tab = line.find('\t', from);
        // A trailing tab gives an empty last field, so "a\t" splits into "a" and "", and an empty
        // line gives one empty field.
        fields.push_back(line.substr(from, tab == std::string_view::npos ? std::string_view::npos : tab - from));
        if (tab == std::string_view::npos)
            return fields;
        from = tab + 1;
    }
}

std::optional<long long> Integer(std::string_view text, long long low, long long high)
{
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed, so a leading space or "+" is refused, and a value too big
    // for long long sets an error.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < low || value > high)
        return std::nullopt;
    return value;
}

}  // namespace storedfields
