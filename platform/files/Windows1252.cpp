/*
 * Converts between Windows-1252 bytes and UTF-8 and checks UTF-8, all resting on one strict
 * decoder, NextUtf8, that rejects overlong forms, surrogates and code points above U+10FFFF. Bytes
 * 0x00–0x7F and 0xA0–0xFF are the same numbers in both code pages, so only 0x80–0x9F go through
 * the kHighControls table, in both directions. The strict converters give nothing for the whole
 * text at its first bad character. The lossy one and the diagnostic walk the text character by
 * character, so they can keep going past a bad character or name it.
 */
#include "Windows1252.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>

namespace {

// The characters of 0x80 to 0x9F; the rest of the upper half is Latin-1.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D,
    0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A,
    0x0153, 0x009D, 0x017E, 0x0178};

// Writes at most three bytes, enough for every value passed here, since these are table entries or
// single bytes.
void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        // U+00E9 becomes 0xC3 0xA9: the top five bits go after 110, the low six after 10.
        out.push_back(static_cast<char>(0xC0 | c >> 6));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | c >> 12));
        out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// The next character of UTF-8 text at `at` (moved past it); nothing for a malformed or overlong sequence.
std::optional<char32_t> NextUtf8(std::string_view text, std::size_t& at)
{
    const auto lead = static_cast<std::uint8_t>(text[at++]);
    if (lead < 0x80)
        return lead;
    // A lead of 0x80–0xC1 is a continuation byte or an overlong two-byte form, so its length stays
    // 0 and it is rejected.
    const int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    // `at` already stands past the lead byte, so the length-1 continuation bytes must fit before
    // the end.
    if (length == 0 || lead > 0xF4 || at + length - 1 > text.size())
        return std::nullopt;
    // The lead byte keeps only its payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for
    // four.
    char32_t c = lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        const auto next = static_cast<std::uint8_t>(text[at++]);
        if ((next & 0xC0) != 0x80)
            return std::nullopt;
        c = c << 6 | (next & 0x3F);
    }
    // The smallest code point each length may carry. Anything below it is an overlong form, such
    // as 0xC0 0x80 for U+0000, which is already rejected by its lead byte.
    constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kShortest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return std::nullopt;
    return c;
}

std::optional<char> Windows1252Byte(char32_t c)
{
    // Code points that are their own byte in both code pages.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    // Linear search over 32 entries; the position found gives the byte, 0x80 plus the index.
    for (std::size_t i = 0; i < kHighControls.size(); ++i)
        if (kHighControls[i] == c)
            return static_cast<char>(0x80 + i);
    return std::nullopt;
}

}  // namespace

std::optional<std::string> Utf8ToWindows1252(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::optional<char32_t> c = NextUtf8(text, at);
        // A malformed sequence and a character without a byte both end the conversion with
        // nothing.
        const std::optional<char> byte = c ? Windows1252Byte(*c) : std::nullopt;
        if (!byte)
            return std::nullopt;
        out.push_back(*byte);
    }
    return out;
}

std::string Windows1252ToUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char byte : text) {
        const auto b = static_cast<std::uint8_t>(byte);
        // Only 0x80–0x9F are looked up; every other byte is its own code point.
        AppendUtf8(out, b >= 0x80 && b < 0xA0 ? kHighControls[b - 0x80] : char32_t{b});
    }
    return out;
}

std::string Utf8OrWindows1252(std::string_view text)
{
    // Valid UTF-8 is kept as it is, so Windows-1252 text that happens to form valid UTF-8 is read
    // as UTF-8.
    return IsValidUtf8(text) ? std::string(text) : Windows1252ToUtf8(text);
}

std::size_t Utf8CharacterLength(std::string_view text)
{
    std::size_t at = 0;
    // NextUtf8 has advanced `at` past the character, so `at` is its length; on failure 0 is
    // returned even though `at` moved.
    return !text.empty() && NextUtf8(text, at) ? at : 0;
}

bool IsValidUtf8(std::string_view text)
{
    // Runs of ASCII, nearly all of a job's text, are passed eight bytes at a time.
    constexpr std::uint64_t kHighBits = 0x8080808080808080u;
    for (std::size_t at = 0; at < text.size();) {
        std::uint64_t eight = 0;
        // Fewer than eight bytes left, or a high bit among them: the decoder goes on one character
        // at a time.
        if (text.size() - at >= sizeof eight) {
            std::memcpy(&eight, text.data() + at, sizeof eight);
            if ((eight & kHighBits) == 0) {
                at += sizeof eight;
                continue;
            }
        }
        if (!NextUtf8(text, at))
            return false;
    }
    return true;
}

std::optional<std::string> Utf8ToLatin1(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::optional<char32_t> c = NextUtf8(text, at);
        // Latin-1 maps code points 0x00–0xFF to the same byte, so anything above that has no form
        // here.
        if (!c || *c > 0xFF)
            return std::nullopt;
        out.push_back(static_cast<char>(*c));
    }
    return out;
}

std::string Utf8ToWindows1252Lossy(std::string_view text)
{
    std::string bytes;
    bytes.reserve(text.size());
    while (!text.empty()) {
        const std::size_t length = Utf8CharacterLength(text);
        // A byte that starts no valid UTF-8 character is copied as it is.
        if (length == 0) {
            bytes += text.front();
            text.remove_prefix(1);
            continue;
        }
        // Each well-formed character is converted alone, so one without a Windows-1252 byte
        // becomes a single '?'.
        if (const auto byte = Utf8ToWindows1252(text.substr(0, length)))
            bytes += *byte;
        else
            bytes += '?';
        text.remove_prefix(length);
    }
    return bytes;
}

std::string MissingWindows1252Character(std::string_view utf8)
{
    for (std::size_t at = 0; at < utf8.size();) {
        const std::size_t start = at;
        const std::optional<char32_t> c = NextUtf8(utf8, at);
        // Text that is not valid UTF-8 is not diagnosed here, so the result is empty.
        if (!c)
            return {};
        if (Windows1252Byte(*c))
            continue;
        char codePoint[16];
        // %04X pads to at least four hex digits: 0x3A9 gives "U+03A9"; sixteen bytes also hold six
        // digits.
        std::snprintf(codePoint, sizeof codePoint, "U+%04X", static_cast<unsigned>(*c));
        return "Windows-1252 has no character \"" + std::string(utf8.substr(start, at - start)) + "\" (" + codePoint +
               ").";
    }
    return {};
}
