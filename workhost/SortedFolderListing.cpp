#include "SortedFolderListing.h"

#include "IsTarvoSafe.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

unsigned char FoldWindows1252(unsigned char byte)
{
    if ((byte >= 'A' && byte <= 'Z') || (byte >= 0xC0 && byte <= 0xDE && byte != 0xD7))
        return static_cast<unsigned char>(byte + 0x20);
    switch (byte) {
    case 0x8A: return 0x9A;  // S caron
    case 0x8C: return 0x9C;  // OE
    case 0x8E: return 0x9E;  // Z caron
    case 0x9F: return 0xFF;  // Y diaeresis
    default: return byte;
    }
}

bool FolderNameLess(std::string_view a, std::string_view b)
{
    const auto folded = [](char c) { return FoldWindows1252(static_cast<unsigned char>(c)); };
    const auto mismatch = std::mismatch(a.begin(), a.end(), b.begin(), b.end(),
                                        [&](char x, char y) { return folded(x) == folded(y); });
    if (mismatch.first != a.end() && mismatch.second != b.end())
        return folded(*mismatch.first) < folded(*mismatch.second);
    if (a.size() != b.size())
        return a.size() < b.size();
    // Same name but for letter case: bytes decide, so the order never depends on the enumeration.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
}

namespace {

// FolderNameLess's order, with each name folded once instead of at every comparison (large folders).
void SortByName(std::vector<FolderListing::Item>& items)
{
    std::vector<std::pair<std::string, std::size_t>> keys;
    keys.reserve(items.size());
    for (std::size_t index = 0; index < items.size(); ++index) {
        std::string folded = items[index].name;
        for (char& c : folded)
            c = static_cast<char>(FoldWindows1252(static_cast<unsigned char>(c)));
        keys.emplace_back(std::move(folded), index);
    }
    const auto bytes = [](std::string_view a, std::string_view b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
            return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
        });
    };
    std::sort(keys.begin(), keys.end(), [&](const auto& a, const auto& b) {
        if (a.first != b.first)
            return bytes(a.first, b.first);
        return bytes(items[a.second].name, items[b.second].name);
    });
    std::vector<FolderListing::Item> sorted;
    sorted.reserve(items.size());
    for (const auto& key : keys)
        sorted.push_back(std::move(items[key.second]));
    items = std::move(sorted);
}

}  // namespace

FolderListing SortedFolderListing(const std::string& folder)
{
    FolderListing listing;
    const std::string base = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    std::error_code error;
    fs::directory_iterator it(base.empty() ? std::string(".") : base, error);
    if (error) {
        listing.readable = false;
        return listing;
    }
    for (const fs::directory_iterator end; it != end; it.increment(error)) {
        if (error) {
            // An entry that vanished while listing ends the listing; what was read stands.
            break;
        }
        std::string name = it->path().filename().string();
        if (!IsTarvoSafe(name)) {
            ++listing.unsafeNames;
            continue;
        }
        std::error_code kindError;
        const bool isFolder = it->is_directory(kindError);
        auto& list = isFolder ? listing.folders : listing.files;
        list.push_back({name, base + name});
    }
    SortByName(listing.folders);
    SortByName(listing.files);
    return listing;
}
