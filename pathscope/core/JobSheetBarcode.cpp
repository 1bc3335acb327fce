#include "JobSheetBarcode.h"

#include "WindowsPath.h"

#include <algorithm>

namespace {

// ASCII letters only: the rest of a UTF-8 name passes byte for byte, so no character is cut in two.
std::string UpperCase(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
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
        return UpperCase(*relative);
    const std::size_t slash = jobPath.rfind('/');
    return UpperCase(slash == std::string::npos ? jobPath : jobPath.substr(slash + 1));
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
