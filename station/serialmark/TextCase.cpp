/*
 * Upper-cases UTF-8 text one character at a time: each valid sequence is decoded to a code point,
 * mapped through the C library's wide-character upper case in a UTF-8 locale, and encoded back,
 * while bytes that begin no valid sequence are copied unchanged. SameUserId compares two IDs
 * through this mapping.
 */
#include "TextCase.h"

#include <clocale>
#include <cwctype>
#include <locale.h>

namespace serialmark {

namespace {

// The C library's Unicode case mapping; the program's own locale may be "C", which maps ASCII only.
locale_t UnicodeCtype()
{
    // Made once per process; when the C.UTF-8 locale cannot be made, newlocale gives null and
    // Upper falls back to ASCII letters.
    static const locale_t locale = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return locale;
}

// The length of the UTF-8 sequence at `at` and its character, or 0 when none begins there.
std::size_t Decode(const std::string& text, std::size_t at, char32_t& character)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    if (lead < 0x80) {
        character = lead;
        return 1;
    }
    // 0xC0 and 0xC1 could only begin overlong two-byte forms, and 0x80 to 0xBF are continuation
    // bytes, so neither begins a character.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, character = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, character = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, character = lead & 0x07;
    } else {
        return 0;
    }
    if (at + length > text.size()) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) {
            return 0;
        }
        // Six payload bits come from each continuation byte: C3 A9 gives 0x03, then (0x03 << 6) |
        // 0x29 = 0xE9.
        character = (character << 6) | (byte(at + i) & 0x3F);
    }
    // Overlong forms, surrogates and values past Unicode are no characters.
    static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    // kLeast is indexed by length: E0 80 80 decodes to 0, which is below 0x800, so it is refused.
    if (character < kLeast[length] || (character >= 0xD800 && character <= 0xDFFF) || character > 0x10FFFF) {
        return 0;
    }
    return length;
}

void Encode(char32_t character, std::string& out)
{
    if (character < 0x80) {
        out += static_cast<char>(character);
    } else if (character < 0x800) {
        out += static_cast<char>(0xC0 | (character >> 6));
        out += static_cast<char>(0x80 | (character & 0x3F));
    } else if (character < 0x10000) {
        out += static_cast<char>(0xE0 | (character >> 12));
        out += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (character & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (character >> 18));
        out += static_cast<char>(0x80 | ((character >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (character & 0x3F));
    }
}

char32_t Upper(char32_t character)
{
    if (const locale_t locale = UnicodeCtype()) {
        return static_cast<char32_t>(::towupper_l(static_cast<wint_t>(character), locale));
    }
    return character >= 'a' && character <= 'z' ? character - 'a' + 'A' : character;
}

}  // namespace

std::string UpperCaseEntry(const std::string& text)
{
    std::string upper;
    upper.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        char32_t character = 0;
        const std::size_t length = Decode(text, at, character);
        // Only the one bad byte is copied, so the next byte is tried as a lead again.
        if (length == 0) {
            upper += text[at++];
            continue;
        }
        // ö (C3 B6, U+00F6) maps to U+00D6 and is written as C3 96.
        Encode(Upper(character), upper);
        at += length;
    }
    return upper;
}

bool SameUserId(const std::string& a, const std::string& b)
{
    // Equal bytes skip both conversions.
    return a == b || UpperCaseEntry(a) == UpperCaseEntry(b);
}

}  // namespace serialmark
