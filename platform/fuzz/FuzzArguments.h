#pragma once
// The command line of every fuzz driver:  DRIVER [--seed=N] [--count=N] [FILE...]
// The seed chooses the run and the count bounds it, so a failure is replayed with the same two numbers;
// the files are the driver's own (seed inputs, a project). Header only: the drivers are built on their own.

#include <unistd.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct FuzzArguments {
    unsigned seed = 1;
    unsigned long count = 1000;
    std::vector<std::string> files;
};

namespace detail {

template <typename Number>
bool ReadFuzzNumber(std::string_view text, Number& number)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

}  // namespace detail

// The driver's arguments over its own defaults; nothing (and a usage line) when a number is not one.
inline std::optional<FuzzArguments> ReadFuzzArguments(int argc, char** argv, FuzzArguments defaults)
{
    FuzzArguments arguments = std::move(defaults);
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        bool good = true;
        if (argument.starts_with("--seed="))
            good = detail::ReadFuzzNumber(argument.substr(7), arguments.seed);
        else if (argument.starts_with("--count="))
            good = detail::ReadFuzzNumber(argument.substr(8), arguments.count);
        else
            arguments.files.emplace_back(argument);
        if (!good) {
            std::fprintf(stderr, "usage: %s [--seed=N] [--count=N] [FILE...]; bad argument \"%s\"\n", argv[0],
                         argv[i]);
            return std::nullopt;
        }
    }
    return arguments;
}

// Printed when a check fails: the command line that replays the run.
inline void PrintFuzzReplay(const char* driver, const FuzzArguments& arguments)
{
    std::fprintf(stderr, "replay: %s --seed=%u --count=%lu", driver, arguments.seed, arguments.count);
    for (const std::string& file : arguments.files)
        std::fprintf(stderr, " %s", file.c_str());
    std::fprintf(stderr, "\n");
}

// For the libFuzzer entry points (CNCSUITE_LIBFUZZER): a folder of the process's own for readers that read
// through files, and a random source that is the same for the same input, so that a crash replays.
inline const std::string& FuzzScratchFolder()
{
    static const std::string folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "cncsuite-fuzz-XXXXXX").string();
        return ::mkdtemp(pattern.data()) ? pattern : std::filesystem::temp_directory_path().string();
    }();
    return folder;
}

inline std::mt19937 FuzzRandomFor(const std::uint8_t* data, std::size_t size)
{
    return std::mt19937(static_cast<std::mt19937::result_type>(
        std::hash<std::string_view>()(std::string_view(reinterpret_cast<const char*>(data), size))));
}

}  // namespace platform
