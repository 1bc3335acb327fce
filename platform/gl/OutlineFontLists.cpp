/*
 * Finds a scalable font file through fontconfig and then records one OpenGL display list per
 * printable character with FTGL's polygon renderer, measuring each glyph on request. Build calls
 * FindFontFile and needs the target context to be current. DrawText later replays the lists from
 * the same base. Each list draws its glyph scaled from face pixels to em units and leaves the
 * modelview moved right by the glyph's advance, so that consecutive calls lay out a line.
 */
#include "OutlineFontLists.h"

#include <FTGL/ftgl.h>
#include <GL/gl.h>
#include <fontconfig/fontconfig.h>

#include <memory>

namespace platform::gl {

namespace {

// FTGL works in pixels of a face size; the lists scale that down to an em of 1.
constexpr unsigned kFaceSize = 256;

// Lets unique_ptr free each fontconfig pattern on every return path of FindFontFile.
struct PatternDeleter {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

}  // namespace

std::optional<std::string> OutlineFontLists::FindFontFile(const std::string& family)
{
    if (!FcInit())
        return std::nullopt;
    Pattern pattern(FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str())));
    if (!pattern)
        return std::nullopt;
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    // Configuration substitution and then default substitution fill in the properties that a bare
    // family name lacks, which is the order FcFontMatch expects.
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    Pattern match(FcFontMatch(nullptr, pattern.get(), &result));
    FcChar8* file = nullptr;
    if (!match || FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch || !file)
        return std::nullopt;
    return std::string(reinterpret_cast<const char*>(file));
}

bool OutlineFontLists::Build(const std::string& family, unsigned listBase, std::vector<GlyphMetrics>* metrics)
{
    auto path = FindFontFile(family);
    if (!path)
        return false;
    FTPolygonFont font(path->c_str());
    // FTGL would compile each glyph into a list of its own when first drawn: inside our glNewList that
    // would nest lists, which OpenGL refuses.
    font.UseDisplayList(false);
    // At 72 dpi a point equals a pixel, so glyph coordinates come out in pixels of a 256-unit em.
    if (font.Error() || !font.FaceSize(kFaceSize, 72))
        return false;
    if (metrics)
        metrics->assign(kCount, GlyphMetrics{});
    const float scale = 1.0f / kFaceSize;
    for (unsigned i = 0; i < kCount; ++i) {
        const char text[2] = {char(kFirstChar + i), 0};
        // For example, an advance of 128 face pixels becomes 0.5 em.
        const float advance = font.Advance(text, 1) * scale;
        glNewList(listBase + i, GL_COMPILE);
        glPushMatrix();
        glScalef(scale, scale, scale);
        font.Render(text, 1);
        glPopMatrix();
        // This sits outside the push/pop pair, so the pen move stays in effect after the list ends
        // and the next glyph starts where this one stopped.
        glTranslatef(advance, 0, 0);
        glEndList();
        if (metrics) {
            FTBBox box = font.BBox(text, 1);
            GlyphMetrics& m = (*metrics)[i];
            m.blackBoxX = (box.Upper().Xf() - box.Lower().Xf()) * scale;
            m.blackBoxY = (box.Upper().Yf() - box.Lower().Yf()) * scale;
            m.originX = box.Lower().Xf() * scale;
            // Takes the upper edge rather than the lower, because the origin is the box's top-left
            // corner measured up from the baseline.
            m.originY = box.Upper().Yf() * scale;
            m.cellIncX = advance;
        }
    }
    return true;
}

void OutlineFontLists::DrawText(unsigned listBase, std::string_view text)
{
    std::string printable;
    for (char c : text)
        if (static_cast<unsigned char>(c) >= kFirstChar && static_cast<unsigned char>(c) <= kLastChar)
            printable += char(c - kFirstChar);
    if (printable.empty())
        return;
    glListBase(listBase);
    glCallLists(GLsizei(printable.size()), GL_UNSIGNED_BYTE, printable.data());
    // Restores the base so that later glCallLists calls elsewhere are not offset by it.
    glListBase(0);
}

}  // namespace platform::gl
