#include "JobSheetBarcode.h"

#include "Windows1252.h"
#include "WindowsPath.h"

#include <algorithm>

namespace {

// The letters of Latin-1 in their capitals: a to z, and U+00E0 to U+00FE but the division sign. In UTF-8 those
// are C3 A0 to C3 BE, whose capitals are C3 80 to C3 9E. The three with no capital in Latin-1 (sharp s, micro
// sign, y with diaeresis) stay, so that a Latin-1 name stays Latin-1; other characters pass unchanged.
std::string UpperCase(std::string text)
{
    constexpr char kLatin1Lead = '\xC3';
    constexpr unsigned char kDivisionSign = 0xB7;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char& c = text[i];
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        } else if (c == kLatin1Lead && i + 1 < text.size()) {
            const auto next = static_cast<unsigned char>(text[i + 1]);
            if (next >= 0xA0 && next <= 0xBE && next != kDivisionSign)
                text[i + 1] = static_cast<char>(next - 0x20);
            ++i;
        }
    }
    return text;
}

std::optional<std::string> PathInsideFolder(const std::string& path, std::string folder)
{
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    if (folder.empty() || path.size() <= folder.size() || path.compare(0, folder.size(), folder) != 0)
        return std::nullopt;
    if (folder.back() != '/' && path[folder.size()] != '/')
        return std::nullopt;
    std::string rest = path.substr(folder.size());
    rest.erase(0, rest.find_first_not_of('/'));
    if (rest.empty())
        return std::nullopt;
    return rest;
}

}  // namespace

std::string BarcodeText(const std::string& jobPath, const std::string& dncFolder)
{
    if (std::optional<std::string> relative = PathInsideFolder(jobPath, dncFolder))
        return UpperCase(Utf8OrWindows1252(*relative));
    const std::size_t slash = jobPath.rfind('/');
    return UpperCase(Utf8OrWindows1252(slash == std::string::npos ? jobPath : jobPath.substr(slash + 1)));
}

std::string LocalDncFolder(const std::string& storedDncPath)
{
    return platform::WindowsPath::ToLocal(storedDncPath).value_or(std::string());
}

std::string FontBarcodeText(const std::string& barcodeText)
{
    std::string text = barcodeText;
    std::replace(text.begin(), text.end(), ' ', '_');
    return "*" + text + "*";
}

std::string NoFontBarcodeNote(const std::string& fontName)
{
    if (fontName.empty())
        return "No barcode: no barcode font is set (Program Settings, Barcode Font)";
    return "No barcode: the barcode font \"" + fontName + "\" is not installed";
}

std::string NoPdf417Note()
{
    return "No barcode: the 2D barcode could not be made";
}
