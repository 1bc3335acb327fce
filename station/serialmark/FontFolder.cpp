/*
 * Turns a stored job-file path into one with forward slashes, placed under the data folder when
 * relative, then finds the file even when its last component differs in letter case: the exact
 * name is tried first, then a scan of the folder.
 */
#include "FontFolder.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <vector>

namespace serialmark {

namespace {

bool SameIgnoringCase(const std::string& a, const std::string& b)
{
    // Sizes are compared first so std::equal never reads past b; each byte reaches tolower as
    // unsigned char, the range it accepts.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

}  // namespace

std::string ResolveDataPath(const std::string& dataDir, const std::string& path)
{
    std::string resolved = path;
    std::replace(resolved.begin(), resolved.end(), '\\', '/');
    // An empty or absolute path, or no data folder, comes back with only its separators turned.
    if (resolved.empty() || resolved.front() == '/' || dataDir.empty()) {
        return resolved;
    }
    std::string base = dataDir;
    std::replace(base.begin(), base.end(), '\\', '/');
    // "C:\data" with "fonts\A.FM" gives "C:/data/fonts/A.FM".
    if (base.back() != '/') {
        base += '/';
    }
    return base + resolved;
}

std::optional<std::string> FindFileIgnoringCase(const std::string& folder, const std::string& name)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path exact = fs::path(folder) / name;
    if (fs::is_regular_file(exact, error)) {
        return exact.string();
    }
    std::vector<std::string> matches;
    // A folder that cannot be read stops the scan at its first error, which gives no match.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string entry = it->path().filename().string();
        if (SameIgnoringCase(entry, name) && it->is_regular_file(error)) {
            matches.push_back(it->path().string());
        }
    }
    if (matches.empty()) {
        return std::nullopt;
    }
    // Of several matches the least full path in byte order wins, so METRICS.FM comes before
    // Metrics.fm.
    return *std::min_element(matches.begin(), matches.end());
}

std::optional<std::string> FindPathIgnoringCase(const std::string& dataDir, const std::string& path)
{
    const std::filesystem::path full = ResolveDataPath(dataDir, path);
    if (!full.has_filename()) {
        return std::nullopt;
    }
    const std::string folder = full.has_parent_path() ? full.parent_path().string() : std::string(".");
    return FindFileIgnoringCase(folder, full.filename().string());
}

}  // namespace serialmark
