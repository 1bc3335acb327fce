/*
 * Lays out the printed job sheet in device pixels, with every value truncated toward zero. The
 * captured view is scaled into six inches square and centred, the barcode and its text sit below
 * it, and three frames and ten text rows are measured up from the page's foot. The file also
 * reorders the Job Information texts into the sheet's fields, shortens a path that is too wide
 * around its middle, and checks the stored barcode size.
 */
#include "JobSheetPage.h"

#include "NumberText.h"
#include "Windows1252.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kMostPreviewInches = 6.0;
// These are device pixels, not inches, as kBarcodeLeft is.
constexpr int kMargin = 10;
constexpr int kBarcodeLeft = 15;

int Truncated(double value)
{
    return static_cast<int>(value);
}

// The framed block's lines: how far above the page's foot their tops stand (in inches), and their texts.
std::array<JobSheetRow, 10> Rows(const PageMetrics& page, const std::string& jobPath, const JobSheetTexts& t)
{
    // Each tool text is padded to 15 columns and left-aligned; a longer text is not cut.
    auto tools = [&](const char* a, int i, const char* b, int j, const char* c, int k) {
        return fmt::format("     {}: {:<15}   {}: {:<15}   {}: {:<15}", a, t[i], b, t[j], c, t[k]);
    };
    // A job named in Windows-1252 bytes prints its name as that code page reads.
    const std::pair<double, std::string> lines[10] = {
        {2.75, Utf8OrWindows1252(jobPath)},
        {2.4, "   Material: " + t[kMaterialType]},
        {2.2, "  Thickness: " + t[kThickness]},
        {2.0, "        X,Y: " + t[kXY]},
        {1.6, tools("Tool 1", kTool1, "Tool 5", kTool5, "Tool  9", kTool9)},
        {1.4, tools("Tool 2", kTool2, "Tool 6", kTool6, "Tool 10", kTool10)},
        {1.2, tools("Tool 3", kTool3, "Tool 7", kTool7, "Drill 1", kDrill1)},
        {1.0, tools("Tool 4", kTool4, "Tool 8", kTool8, "Drill 2", kDrill2)},
        {0.6, "     Author: " + t[kAuthor]},
        {0.4, "      Notes: " + t[kNotes]},
    };
    std::array<JobSheetRow, 10> rows;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Measured up from the foot: at 300 pixels per inch on a 3300-pixel page, the 2.75-inch
        // line's top is 3300 - 825 = 2475.
        const int top = Truncated(page.vertRes - lines[i].first * page.logPixelsY);
        // Each row's rectangle reaches the right margin and the page's foot.
        rows[i] = {{kMargin, top, page.horzRes - kMargin, page.vertRes}, lines[i].second};
    }
    return rows;
}

}  // namespace

JobSheetLayout LayOutJobSheet(const PageMetrics& page, int viewWidth, int viewHeight, const BarcodeSize& barcode,
                              const std::string& jobPath, const JobSheetTexts& texts)
{
    // The smaller ratio keeps the view's shape and holds both sides within six inches. At 300
    // pixels per inch, a 1000 by 500 view gives min(1.8, 3.6) = 1.8 and prints 1800 by 900 pixels.
    JobSheetLayout layout;
    // A view of no size (never shown) leaves the scale at 0 rather than dividing by it.
    const double scale = viewWidth > 0 && viewHeight > 0
                             ? std::min(page.logPixelsX * kMostPreviewInches / viewWidth,
                                        page.logPixelsY * kMostPreviewInches / viewHeight)
                             : 0.0;
    const int top = Truncated(page.logPixelsY * 0.5);
    // Centred across the page: a page 2550 pixels wide with an 1800-pixel preview leaves 375
    // pixels on each side.
    const int left = Truncated((page.horzRes - viewWidth * scale) * 0.5);
    const int bottom = Truncated(top + viewHeight * scale);
    const int right = Truncated(left + viewWidth * scale);
    layout.preview = {left, top, right, bottom};

    const int barcodeWidth = Truncated(barcode.widthInches * page.logPixelsX);
    const int barcodeHeight = Truncated(barcode.heightInches * page.logPixelsY);
    // The symbol starts one margin below the preview, its size converted from inches at the page's
    // resolution.
    layout.barcode = {kBarcodeLeft, bottom + kMargin, kBarcodeLeft + barcodeWidth, bottom + kMargin + barcodeHeight};
    // The barcode's text starts a margin under the symbol and runs to the page's bottom right
    // corner.
    layout.barcodeText = {kMargin, bottom + kMargin + barcodeHeight + kMargin, page.horzRes, page.vertRes};
    layout.fontBarcode = {kMargin, bottom + kMargin, page.horzRes - kMargin, page.vertRes};
    // Half an inch in device pixels, the same value as the preview's top.
    layout.fontBarcodeHeight = top;

    // Three frame tops, in inches above the foot; each frame spans the full width down to the
    // foot.
    const double frameTops[3] = {2.8, 2.5, 2.45};
    for (std::size_t i = 0; i < layout.frames.size(); ++i)
        layout.frames[i] = {0, Truncated(page.vertRes - frameTops[i] * page.logPixelsY), page.horzRes, page.vertRes};
    layout.rows = Rows(page, jobPath, texts);
    return layout;
}

JobSheetTexts JobSheetTextsFromJobInformation(const std::array<std::string, kJobSheetFieldCount>& dialogTexts)
{
    // Where each sheet field's text stands in the dialog's order.
    constexpr std::array<int, kJobSheetFieldCount> kFromDialog = {15, 13, 14, 16, 2, 3, 12, 4, 5,
                                                                   6,  7,  8,  9,  10, 11, 0, 1};
    JobSheetTexts texts;
    for (int i = 0; i < kJobSheetFieldCount; ++i)
        texts[i] = dialogTexts[kFromDialog[i]];
    return texts;
}

std::string ShortenedInTheMiddle(const std::string& text, int width, const std::function<int(const std::string&)>& measure)
{
    // A text that fits is returned unchanged.
    if (measure(text) <= width)
        return text;
    // Character starts: a UTF-8 continuation byte never begins a cut.
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            starts.push_back(i);
    const std::size_t count = starts.size();
    const auto cut = [&](std::size_t from, std::size_t to) {  // characters [from, to) put out
        // A cut through the last character keeps nothing after the dots.
        const std::size_t end = to < count ? starts[to] : text.size();
        return text.substr(0, starts[from]) + "..." + text.substr(end);
    };
    // The cut grows around the middle of the folders (the text before the last "/"), or of the whole text.
    const std::size_t slash = text.rfind('/');
    std::size_t centre = count / 2;
    // The centre is the first character at or after half the slash's byte offset. In
    // "/home/jobs/part.nc" the slash at 10 gives byte 5, the second "/". A slash at offset 0
    // leaves the middle of the whole text.
    if (slash != std::string::npos && slash > 0)
        centre = static_cast<std::size_t>(std::lower_bound(starts.begin(), starts.end(), slash / 2) - starts.begin());
    const auto shortened = [&](std::size_t removed) {
        // The cut is shifted left where it would run past the end, so it still puts out exactly
        // the requested number of characters.
        std::size_t from = centre >= removed / 2 ? centre - removed / 2 : 0;
        from = std::min(from, count - removed);
        return cut(from, from + removed);
    };
    // The fewest characters put out that make it fit: a wider cut prints narrower.
    std::size_t fits = count, tooFew = 0;
    // Each pass halves the gap between a count known to be too small (tooFew) and one that fits or
    // is the last resort (fits).
    while (fits - tooFew > 1) {
        const std::size_t removed = tooFew + (fits - tooFew) / 2;
        (measure(shortened(removed)) <= width ? fits : tooFew) = removed;
    }
    // When nothing fits, fits stays at count, and the result is "..." alone, returned without
    // being measured.
    return shortened(fits);
}

double InchesFromText(const std::string& text)
{
    // Reads as atof does, so "2.5in" reads as 2.5.
    return ParseDoubleLikeAtof(text);
}

BarcodeSize StoredBarcodeSize(const std::string& width, const std::string& height)
{
    const auto checked = [](const std::string& text, double fallback) {
        const double inches = InchesFromText(text);
        // Sizes from 0.001 to 100 inches are kept: "2.5" stays 2.5, while "abc" (read as 0) or
        // "inf" falls back to the default.
        return std::isfinite(inches) && inches >= 0.001 && inches <= kMostBarcodeInches ? inches : fallback;
    };
    // The defaults come from BarcodeSize's own initialisers, 3.0 by 1.0 inches.
    const BarcodeSize defaults;
    return {checked(width, defaults.widthInches), checked(height, defaults.heightInches)};
}
