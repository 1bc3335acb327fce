#pragma once
// The raster library of the job host: raster images and native jobs reworked into Tarvo jobs, with the
// rubber-stamp, blank-line, box and PICT settings it keeps between calls. No raster job format is known to
// this build, so both conversions answer 5 (an internal failure) and log why.

#include <cstdint>

#define RASTREL_EXPORT __attribute__((visibility("default")))

extern "C" {

// The conversion record, 32 bytes, handed by address. Fields the caller does not set stay as they were.
struct RasterParams {
    std::uint8_t rasterInput;    // 1: an image is converted, 0: a native job is reworked
    std::uint8_t reserved1[3];
    std::int32_t cropX;
    std::int32_t cropY;
    std::int32_t offsetX;
    std::int32_t offsetY;
    std::uint8_t scanBothWays;
    std::uint8_t dither;
    std::uint8_t invert;         // 1: dark and light exchanged
    std::uint8_t reserved23;
    std::uint16_t levels;
    std::uint16_t maximum;
    std::uint8_t threshold;
    std::uint8_t reserved29;
    std::uint16_t midpoint;
};

struct RubberStampParams {
    std::int32_t baseWidth;
    std::int32_t splitPixel;
    std::int32_t splitPower;
};

RASTREL_EXPORT void InitRasterConverter();
RASTREL_EXPORT void UnInitRasterConverter();
// The log file of the library's entries (null keeps it).
RASTREL_EXPORT void SetRastrelLog(const char* logPath);
// 0 written, 5 not available in this build, 6 a null argument.
RASTREL_EXPORT int ConvertRaster(const char* sourcePath, const char* outputPath, RasterParams* params);
RASTREL_EXPORT int ConvertRasterJob(const char* sourcePath, const char* outputPath, RasterParams* params);
// 0 when the profile is valid (no negative value).
RASTREL_EXPORT int SetRubberStampParams(RubberStampParams params);
RASTREL_EXPORT void SetRubberStampMode(int mode);
RASTREL_EXPORT void SkipWhiteLines(int maximumBlankLines);
RASTREL_EXPORT void EnableBox(int enable);
RASTREL_EXPORT void OutputPICT_UL(int enable);
}

static_assert(sizeof(RasterParams) == 32, "the record is 32 bytes");
