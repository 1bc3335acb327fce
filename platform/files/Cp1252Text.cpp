/*
 * Folds case and trims blanks for single-byte Windows-1252 text. A 256-entry lower-case table is
 * built at compile time and applied byte by byte, so comparisons need no locale.
 */
#include "Cp1252Text.h"

#include <array>

namespace {

constexpr std::array<unsigned char, 256> MakeLowerTable()
{
    std::array<unsigned char, 256> table{};
    // The table starts as the identity, so every byte without a listed capital maps to itself.
    for (int c = 0; c < 256; ++c)
        table[c] = static_cast<unsigned char>(c);
    for (int c = 'A'; c <= 'Z'; ++c)
        table[c] = static_cast<unsigned char>(c + 0x20);
    // Latin-1 capitals À..Þ, except the multiplication sign.
    for (int c = 0xC0; c <= 0xDE; ++c)
        if (c != 0xD7)
            table[c] = static_cast<unsigned char>(c + 0x20);
    table[0x8A] = 0x9A;  // Š
    table[0x8C] = 0x9C;  // Œ
    table[0x8E] = 0x9E;  // Ž
    table[0x9F] = 0xFF;  // Ÿ
    return table;
}

constexpr auto kLower = MakeLowerTable();

}  // namespace

char ToLower1252(char c)
{
    // The cast to unsigned char is needed because char may be signed, and bytes of 0x80 and above
    // would otherwise index below zero.
    return static_cast<char>(kLower[static_cast<unsigned char>(c)]);
}

bool EqualsNoCase1252(std::string_view a, std::string_view b)
{
    // Each byte folds to exactly one byte, so texts of different lengths can never match; two
    // empty texts are equal.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (ToLower1252(a[i]) != ToLower1252(b[i]))
            return false;
    return true;
}

bool IsBlank(char c)
{
    // A fixed set of six ASCII blanks, which does not depend on the locale.
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string_view TrimBlanks(std::string_view text)
{
    // The result is a view into the caller's buffer; a text made only of blanks gives an empty
    // view.
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}
