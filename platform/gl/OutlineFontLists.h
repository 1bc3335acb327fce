#pragma once
// Outline-font display lists in the current OpenGL context: filled glyph polygons of the printable
// characters 32 to 126 in the lists base to base + 94, an em of 1 unit, each list moving on by its glyph's
// advance so that glCallLists draws a string. The font is the one fontconfig matches to a family name
// ("Arial" gives Liberation Sans). The lists belong to the context that was current when they were built.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::gl {

// The size of one glyph in em units, origin at the pen position on the base line.
struct GlyphMetrics {
    float blackBoxX = 0;  // width of the smallest box around the outline
    float blackBoxY = 0;  // its height
    float originX = 0;    // its upper left corner, from the pen position
    float originY = 0;
    float cellIncX = 0;  // how far the pen moves on
    float cellIncY = 0;
};

class OutlineFontLists {
public:
    static constexpr unsigned char kFirstChar = 32;
    static constexpr unsigned char kLastChar = 126;
    static constexpr unsigned kCount = kLastChar - kFirstChar + 1;

    // The font file fontconfig chooses for the family, or nothing when there is none.
    static std::optional<std::string> FindFontFile(const std::string& family);

    // Compiles the 95 lists from listBase in the current context. False (no lists made) when the font cannot
    // be found or read. The metrics, one per character from 32, are filled when asked for.
    static bool Build(const std::string& family, unsigned listBase, std::vector<GlyphMetrics>* metrics = nullptr);

    // Draws the printable characters of the text with lists built from listBase; others are skipped.
    static void DrawText(unsigned listBase, std::string_view text);
};

}  // namespace platform::gl
