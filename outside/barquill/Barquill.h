#pragma once
// Barquill, the PDF417 maker of the job sheet: the symbol of a text as a black-on-white picture, one pixel per
// module across and per row unit down, which the caller stretches onto the page. The picture takes the place of
// the memory device context and bitmap object a Windows caller hands over. See docs/barquill.md.

#include <cstdint>
#include <vector>

// The symbol as Barquill leaves it: rows from the top, three bytes (red, green, blue) a pixel, no padding.
struct BarquillImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
};

// The parameter block: data columns, largest row count, a value carried for callers that pass it (unused), and
// the error-correction level.
struct BarquillParameters {
    int columns = 6;
    int rows = 999;
    int reserved = 8;
    int errorCorrection = 5;
};

// Callers bracket every Barquill call with these two, whatever its result.
int InitPDF417();
void UnInitPDF417();

// Fills the image with the symbol of the UTF-8 text; 0 on success. Latin-1 text is encoded as Latin-1 (a reader's
// default), any other as UTF-8 behind the ECI marker that says so, so that a reader decodes it as written. A text
// that is no valid UTF-8, or a text or block the encoder refuses, gives a non-zero answer and leaves the image
// empty.
int Barquill(BarquillImage& image, const char* text, const BarquillParameters& parameters);
