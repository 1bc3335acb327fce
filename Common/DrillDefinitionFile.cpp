#include "DrillDefinitionFile.h"

#include "CIniFile.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <string_view>
#include <vector>

namespace {

constexpr const char* kDrills = "DRILLS";

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

// The number n of a key that "Drill%d_X", "Drill%d_Y" or "Drill%d_Diameter" forms, or 0.
int DrillKeyNumber(std::string_view key)
{
    if (!StartsWithNoCase(key, "Drill"))
        return 0;
    key.remove_prefix(5);
    std::size_t underscore = key.find('_');
    if (underscore == std::string_view::npos || underscore == 0 || key[0] == '0')
        return 0;
    std::string_view suffix = key.substr(underscore);
    auto is = [&](std::string_view name) { return suffix.size() == name.size() && StartsWithNoCase(suffix, name); };
    if (!is("_X") && !is("_Y") && !is("_Diameter"))
        return 0;
    int number = 0;
    auto [end, error] = std::from_chars(key.data(), key.data() + underscore, number);
    return error == std::errc() && end == key.data() + underscore ? number : 0;
}

// The numbers of the drills that have at least one key, up to the declared count, in ascending order. A
// number between them without keys is a gap, not a drill, so the work follows the file's size rather than
// the count it declares.
std::vector<int> KeyedDrillNumbers(const CIniFile& ini, int declared)
{
    std::vector<int> numbers;
    for (const std::string& key : ini.KeyNames(kDrills)) {
        int number = DrillKeyNumber(key);
        if (number >= 1 && number <= declared)
            numbers.push_back(number);
    }
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return numbers;
}

// Whether the key, when the file gives it, holds a number: "abc" or an empty value is no coordinate to draw a
// drill at (read as a number it would be 0). A key the file leaves out takes its default.
bool IsNumberOrAbsent(const CIniFile& ini, const std::string& key)
{
    // Two different defaults tell a key that is absent from one that holds one of them.
    const std::string value = ini.GetString(kDrills, key, "a");
    if (value == "a" && ini.GetString(kDrills, key, "b") == "b")
        return true;
    std::string_view text = value;
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double number = 0.0;
    return std::from_chars(text.data(), text.data() + text.size(), number).ec == std::errc();
}

bool IsTooLarge(const std::string& path)
{
    std::error_code error;
    auto size = std::filesystem::file_size(path, error);
    return !error && size > DrillDefinitionFile::kMaxBytes;
}

}  // namespace

void DrillDefinitionFile::Load(const std::string& path)
{
    m_hasDrills = false;
    m_drills.clear();
    m_description.clear();
    m_refusal.clear();

    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        // A chooser reports a folder the user passes through as its selection: not a file without drills.
        m_refusal = "Not shown: this is a folder, not a drill definition file.";
        return;
    }
    if (IsTooLarge(path)) {
        m_refusal = fmt::format("Not shown: the file is larger than {} KB, too large for a drill definition file.",
                                kMaxBytes / 1024);
        return;
    }
    CIniFile ini;  // no reporter: a file that is not a drill file is simply shown without drills
    if (!ini.Load(path))
        return;
    int declared = ini.GetInt(kDrills, "Num_Drills", 0);
    if (declared < 1)
        return;
    m_hasDrills = true;
    m_description = ini.GetString("INFORMATION", "Description", "");
    for (int n : KeyedDrillNumbers(ini, declared)) {
        const std::string keys[3] = {fmt::format("Drill{}_X", n), fmt::format("Drill{}_Y", n),
                                     fmt::format("Drill{}_Diameter", n)};
        if (!std::all_of(std::begin(keys), std::end(keys), [&](const std::string& key) {
                return IsNumberOrAbsent(ini, key);
            }))
            continue;
        Drill drill{n, ini.GetDouble(kDrills, keys[0], 0.0), ini.GetDouble(kDrills, keys[1], 0.0),
                    ini.GetDouble(kDrills, keys[2], 0.0)};
        if (std::isfinite(drill.x) && std::isfinite(drill.y) && std::isfinite(drill.diameter))
            m_drills.push_back(drill);
    }
}
