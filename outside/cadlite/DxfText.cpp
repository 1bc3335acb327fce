#include "DxfText.h"

#include <charconv>
#include <cstdint>

namespace cadlite {

namespace {

// Code points of the bytes 0x80 to 0x9F of Windows-1252 (0 where the code page leaves the byte undefined).
constexpr char16_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char CodePointTo1252(char32_t cp)
{
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<char>(cp);
    for (int i = 0; i < 32; ++i) {
        if (kHighControls[i] != 0 && kHighControls[i] == cp)
            return static_cast<char>(0x80 + i);
    }
    return '?';
}

// One UTF-8 character from the text; a byte that starts no valid sequence stands for itself.
char32_t NextUtf8(std::string_view text, std::size_t& i)
{
    unsigned char lead = static_cast<unsigned char>(text[i]);
    int extra = lead >= 0xF0 && lead < 0xF5 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC2 && lead < 0xE0 ? 1 : 0;
    if (lead < 0x80 || extra == 0 || i + extra >= text.size()) {
        ++i;
        return lead;
    }
    char32_t cp = lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        unsigned char next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80) {
            ++i;
            return lead;
        }
        cp = (cp << 6) | (next & 0x3F);
    }
    i += extra + 1;
    return cp;
}

// A \U+XXXX escape at i: its code point, i moved past it; false when there is none.
bool UnicodeEscape(std::string_view text, std::size_t& i, char32_t& cp)
{
    if (text.substr(i, 3) != "\\U+" || i + 7 > text.size())
        return false;
    unsigned value = 0;
    const char* first = text.data() + i + 3;
    auto [end, error] = std::from_chars(first, first + 4, value, 16);
    if (error != std::errc() || end != first + 4)
        return false;
    cp = value;
    i += 7;
    return true;
}

}  // namespace

std::string DrawingTextTo1252(std::string_view text, bool utf8)
{
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        char32_t cp = 0;
        if (UnicodeEscape(text, i, cp))
            out.push_back(CodePointTo1252(cp));
        else if (utf8)
            out.push_back(CodePointTo1252(NextUtf8(text, i)));
        else
            out.push_back(text[i++]);
    }
    return out;
}

}  // namespace cadlite
