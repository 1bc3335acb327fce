/*
 * Fills SimProgramOptions from argv, taking each argument as --baud=N, --stream=N or a bare
 * address. The first argument that fits none, or whose number is out of range, fails the whole
 * parse and leaves whatever was already stored in options.
 */
#include "SimProgramOptions.h"

#include <charconv>
#include <string_view>

namespace sim {

namespace {

// True only when from_chars takes the entire text, so "", "3x" and values beyond int all fail.
bool ParseNumber(std::string_view text, int& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

bool SimProgramOptions::Parse(int argc, char** argv, SimProgramOptions& options)
{
    constexpr std::string_view kBaud = "--baud=";
    constexpr std::string_view kStream = "--stream=";
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        int value = 0;
        if (arg.starts_with(kBaud)) {
            if (!ParseNumber(arg.substr(kBaud.size()), value) || value < 0)
                return false;
            options.baud = value;
        } else if (arg.starts_with(kStream)) {
            if (!ParseNumber(arg.substr(kStream.size()), value) || value < 1 || value > 2000)
                return false;
            options.streamSize = value;
        } else if (ParseNumber(arg, value) && value >= 0 && value <= 7) {
            options.addresses.push_back(value);
        } else {
            return false;
        }
    }
    // Addresses are appended as given, duplicates included; 0 is added only when none came.
    if (options.addresses.empty())
        options.addresses.push_back(0);
    return true;
}

}  // namespace sim
