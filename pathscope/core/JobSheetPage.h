#pragma once
// The job sheet's page, worked out from the printer's page size and resolution and the size of the view it
// shows: where the captured view goes (at most six inches each way, centred, half an inch from the top), where
// the barcode and its text go under it, and the framed block of job information at the foot of the page.
// Pure: nothing is drawn here, so every place can be checked without a printer.

#include <array>
#include <functional>
#include <string>

// What a printer device context tells about its page (device pixels and pixels per inch).
struct PageMetrics {
    int horzRes = 0;
    int vertRes = 0;
    int logPixelsX = 0;
    int logPixelsY = 0;
};

struct PageRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const PageRect&) const = default;
};

// The 17 texts of the sheet, in the render view's order.
enum JobSheetField {
    kAuthor, kDrill1, kDrill2, kNotes, kThickness, kTool1, kTool10, kTool2, kTool3, kTool4, kTool5, kTool6,
    kTool7, kTool8, kTool9, kMaterialType, kXY, kJobSheetFieldCount
};
using JobSheetTexts = std::array<std::string, kJobSheetFieldCount>;

// The Job Information dialog's texts (material type, X,Y, thickness, tools 1 to 10, drills 1 and 2, author,
// notes) in the sheet's order.
JobSheetTexts JobSheetTextsFromJobInformation(const std::array<std::string, kJobSheetFieldCount>& dialogTexts);

struct JobSheetRow {
    PageRect rect;  // the text is written left-aligned at its top
    std::string text;
};

struct JobSheetLayout {
    PageRect preview;         // the captured view, stretched
    PageRect barcode;         // the PDF417 symbol, stretched
    PageRect barcodeText;     // the barcode's text under the symbol
    PageRect fontBarcode;     // the 1-D form, centred, when a barcode font writes it
    int fontBarcodeHeight = 0;
    std::array<PageRect, 3> frames;
    std::array<JobSheetRow, 10> rows;
};

// The 2-D barcode's printed size in inches (2DBarcodeWidth and 2DBarcodeHeight, read as numbers).
struct BarcodeSize {
    double widthInches = 3.0;
    double heightInches = 1.0;
};

JobSheetLayout LayOutJobSheet(const PageMetrics& page, int viewWidth, int viewHeight, const BarcodeSize& barcode,
                              const std::string& jobPath, const JobSheetTexts& texts);

// The text as it fits `width` by `measure` (the printed width of a text): whole when it fits, otherwise with
// characters of its middle put out for "...", from the middle of its folders first, so that a path keeps its
// start and its file name as long as room allows. UTF-8 in and out; characters are never split.
std::string ShortenedInTheMiddle(const std::string& text, int width, const std::function<int(const std::string&)>& measure);

// A profile text read as a number of inches, as atof reads it (text that is no number reads as 0).
double InchesFromText(const std::string& text);

// The stored 2DBarcodeWidth and 2DBarcodeHeight as the sheet prints them. Each is checked before use: a size the
// Program Settings dialog would refuse (below 0.001 inch, not a number) or one larger than any page
// (kMostBarcodeInches) reads as its default, 3.0 by 1.0 inches.
constexpr double kMostBarcodeInches = 100.0;
BarcodeSize StoredBarcodeSize(const std::string& width, const std::string& height);
