#pragma once
// Lines of tab-separated fields that the host keeps in its own small files and settings (rows waiting for
// JobHistory, where a stopped JobQueue run resumes). A field may hold any byte: '%', tab, CR and LF are written
// as %25, %09, %0D and %0A.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace storedfields {

std::string Escape(std::string_view text);
// Nothing when an escape is cut off or no hexadecimal byte.
std::optional<std::string> Unescape(std::string_view text);
std::vector<std::string_view> Split(std::string_view line);
// A whole decimal integer within [low, high], or nothing.
std::optional<long long> Integer(std::string_view text, long long low, long long high);

}  // namespace storedfields
