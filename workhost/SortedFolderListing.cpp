#include "SortedFolderListing.h"

#include "IsTarvoSafe.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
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

// The names of one kind as the folder gives them, packed into one buffer: a large folder's listing spends its
// time on the memory it touches, and a vector of items grown one by one moves every item many times over.
class PackedNames {
public:
    void Add(std::string_view name)
    {
        m_starts.push_back(static_cast<std::uint32_t>(m_bytes.size()));
        m_bytes.append(name);
    }
    std::size_t Count() const { return m_starts.size(); }
    std::string_view Name(std::size_t i) const
    {
        const std::size_t end = i + 1 < m_starts.size() ? m_starts[i + 1] : m_bytes.size();
        return std::string_view(m_bytes).substr(m_starts[i], end - m_starts[i]);
    }

    // The items in FolderNameLess's order, each name folded once instead of at every comparison.
    std::vector<FolderListing::Item> SortedItems(const std::string& base) const
    {
        std::string folded(m_bytes);
        for (char& c : folded)
            c = static_cast<char>(FoldWindows1252(static_cast<unsigned char>(c)));
        struct Keyed {
            std::string_view folded;
            std::uint32_t index;
        };
        std::vector<Keyed> order(Count());
        for (std::size_t i = 0; i < order.size(); ++i) {
            const std::string_view name = Name(i);
            order[i] = {std::string_view(folded).substr(m_starts[i], name.size()), static_cast<std::uint32_t>(i)};
        }
        // string_view compares its bytes unsigned, as FolderNameLess does.
        std::sort(order.begin(), order.end(), [&](const Keyed& a, const Keyed& b) {
            const int byFolded = a.folded.compare(b.folded);
            return byFolded != 0 ? byFolded < 0 : Name(a.index) < Name(b.index);
        });
        std::vector<FolderListing::Item> items;
        items.reserve(order.size());
        for (const Keyed& keyed : order) {
            const std::uint32_t i = keyed.index;
            std::string path;
            path.reserve(base.size() + Name(i).size());
            path.append(base).append(Name(i));
            items.push_back({std::string(Name(i)), std::move(path)});
        }
        return items;
    }

private:
    std::string m_bytes;
    std::vector<std::uint32_t> m_starts;
};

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
    PackedNames folders, files;
    for (const fs::directory_iterator end; it != end; it.increment(error)) {
        if (error) {
            // An entry that vanished while listing ends the listing; what was read stands.
            break;
        }
        const std::string name = it->path().filename().string();
        if (!IsTarvoSafe(name)) {
            ++listing.unsafeNames;
            continue;
        }
        std::error_code kindError;
        (it->is_directory(kindError) ? folders : files).Add(name);
    }
    listing.folders = folders.SortedItems(base);
    listing.files = files.SortedItems(base);
    return listing;
}
