/*
 * Holds the rules a job read applies around the translator: whether the origin is shifted, the
 * port lines that state the shift in each job language, skipping the lines of a preamble, and
 * choosing a language from the job's extension lists.
 */
#include "JobReading.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

// An offset of 0.0009 is no shift; 0.001 is one.
constexpr double kSmallestShift = 0.001;

std::string Lower(std::string_view s)
{
    std::string lower;
    for (char c : s)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// Only whole entries match. Only the list is lowered, so a match needs the extension already in
// lower case.
bool ListNames(const std::string& list, const std::string& extension)
{
    const std::string lower = Lower(list);
    std::size_t start = 0;
    while (start <= lower.size()) {
        const std::size_t end = lower.find_first_of(" ,\t\n", start);
        const std::size_t stop = end == std::string::npos ? lower.size() : end;
        // Adjacent separators leave empty entries, which are skipped. For "nc, tap" and "tap", the
        // loop passes "nc", skips the empty entry at the blank, and matches the last entry.
        if (stop > start && lower.compare(start, stop - start, extension) == 0)
            return true;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return false;
}

}  // namespace

bool HasOriginShift(const OriginValues& origin)
{
    return std::fabs(origin.offsetX) >= kSmallestShift || std::fabs(origin.offsetY) >= kSmallestShift ||
           std::fabs(origin.rotation) >= kSmallestShift;
}

bool BuildOriginPreamble(int fileType, const OriginValues& origin, std::string& text)
{
    if (!HasOriginShift(origin))
        return false;
    // A null format marks the native languages, whose lines give the value first and the port
    // second.
    const char* format = nullptr;
    switch (fileType) {
    case 1: format = "G98 P%d D%d\r\n"; break;
    case 2: format = "ZO %d,%d;\r\n"; break;
    case 3:
    case 4: format = nullptr; break;
    default: return false;
    }
    const std::array<std::pair<int, double>, 5> ports = {{{3000, origin.offsetX},
                                                          {3001, origin.offsetY},
                                                          {3009, origin.centreX},
                                                          {3010, origin.centreY},
                                                          {3008, origin.rotation}}};
    for (const auto& [port, value] : ports) {
        // Kept within the port's integer range, so that a wild value cannot overflow the conversion.
        const double scaled = std::isnan(value) ? 0.0 : std::clamp(std::trunc(value * 1000.0), -2147483648.0, 2147483647.0);
        const int thousandths = static_cast<int>(scaled);
        // The buffer has room for the longest format with two ints.
        char line[96];
        if (format)
            std::snprintf(line, sizeof line, format, port, thousandths);
        else
            std::snprintf(line, sizeof line, "%d %d set_port\r\n", thousandths, port);
        text += line;
    }
    return true;
}

std::size_t SkipLines(const char* buffer, std::size_t length, int n)
{
    std::size_t offset = 0;
    for (int line = 0; line < n; ++line) {
        // Each pass steps just past the next line feed. For a, line feed, b (length 3), n of 1
        // gives 2, and n of 2 gives 3, the length.
        const void* feed = offset < length ? std::memchr(buffer + offset, '\n', length - offset) : nullptr;
        if (!feed)
            return length;
        offset = static_cast<std::size_t>(static_cast<const char*>(feed) - buffer) + 1;
    }
    return offset;
}

int ClassifyByExtension(const std::string& jobExtension, const std::string& cncList, const std::string& hpglList,
                        const std::string& tarvoList)
{
    // An empty extension is never looked up.
    if (jobExtension.empty())
        return 0;
    // This order decides which language wins for an extension named in more than one list.
    if (ListNames(cncList, jobExtension))
        return 1;
    if (ListNames(hpglList, jobExtension))
        return 2;
    if (ListNames(tarvoList, jobExtension))
        return 3;
    return 0;
}
