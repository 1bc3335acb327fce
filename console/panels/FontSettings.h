#pragma once
// A text font as panel files and the font dialog describe it: the thirteen numeric fields of a Windows
// LOGFONT and its face name. Fields that mean nothing to the Linux font system (character set, precisions,
// quality, pitch and family) are carried unchanged, so that comparisons and the file round trip stay exact.

#include <cstdint>
#include <string>

namespace ZEL {

struct FontSettings {
    // Longest face name a LOGFONT holds (32 characters with the terminating zero).
    static constexpr std::size_t kMaxFaceNameLength = 31;

    std::int32_t height = 0;
    std::int32_t width = 0;
    std::int32_t escapement = 0;
    std::int32_t orientation = 0;
    std::int32_t weight = 0;
    std::uint8_t italic = 0;
    std::uint8_t underline = 0;
    std::uint8_t strikeOut = 0;
    std::uint8_t charSet = 0;
    std::uint8_t outPrecision = 0;
    std::uint8_t clipPrecision = 0;
    std::uint8_t quality = 0;
    std::uint8_t pitchAndFamily = 0;
    std::string faceName;  // Windows-1252, at most kMaxFaceNameLength characters

    friend bool operator==(const FontSettings&, const FontSettings&) = default;
};

}  // namespace ZEL
