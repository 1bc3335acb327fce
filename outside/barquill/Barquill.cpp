#include "Barquill.h"

#include "Windows1252.h"

#include <zint.h>

#include <memory>
#include <optional>
#include <string>

namespace {

// PDF417 allows 3 to 90 rows; a larger count is no limit at all, and zint then picks the rows (and widens the
// columns when 90 rows would not hold the data).
constexpr int kMostPdf417Rows = 90;
constexpr int kFirstErrorCode = ZINT_ERROR;
constexpr int kUtf8Eci = 26;

struct SymbolDeleter {
    void operator()(zint_symbol* symbol) const { ZBarcode_Delete(symbol); }
};

void CopyBitmap(const zint_symbol& symbol, BarquillImage& image)
{
    image.width = symbol.bitmap_width;
    image.height = symbol.bitmap_height;
    image.rgb.assign(symbol.bitmap, symbol.bitmap + std::size_t(image.width) * image.height * 3);
}

}  // namespace

int InitPDF417()
{
    return 0;
}

void UnInitPDF417() {}

int Barquill(BarquillImage& image, const char* text, const BarquillParameters& parameters)
{
    image = {};
    if (text == nullptr || !IsValidUtf8(text))
        return kFirstErrorCode;
    // Readers take unmarked bytes as Latin-1: only other text needs the marker.
    const std::optional<std::string> latin1 = Utf8ToLatin1(text);
    const std::string bytes = latin1 ? *latin1 : std::string(text);
    std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    if (!symbol)
        return kFirstErrorCode;
    symbol->symbology = BARCODE_PDF417;
    symbol->option_1 = parameters.errorCorrection;
    symbol->option_2 = parameters.columns;
    symbol->option_3 = parameters.rows > kMostPdf417Rows ? 0 : parameters.rows;
    // One pixel a module: the caller stretches the picture to the size it prints.
    symbol->scale = 0.5f;
    symbol->show_hrt = 0;
    symbol->input_mode = DATA_MODE;
    symbol->eci = latin1 ? 0 : kUtf8Eci;
    // A warning (zint widening the columns, say) still gives a readable symbol; only errors fail.
    symbol->warn_level = WARN_DEFAULT;
    const int result = ZBarcode_Encode_and_Buffer(symbol.get(), reinterpret_cast<const unsigned char*>(bytes.data()),
                                                  static_cast<int>(bytes.size()), 0);
    if (result >= kFirstErrorCode)
        return result;
    CopyBitmap(*symbol, image);
    return 0;
}
