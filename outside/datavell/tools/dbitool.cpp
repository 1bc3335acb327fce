// dbitool: makes a DBI file (docs/dbi-format.md) and lists what one holds.
//
//   dbitool create OUT --family CODE [--format V] NAME:NUMBER:VERSION:FILE ...
//   dbitool list FILE
//
// create writes the modules in the order given, each the bytes of its FILE (the text after the third colon,
// so a path may hold colons). list prints the format version, the family code, then one line per module:
// name, number, version and size in bytes, separated by blanks.

#include "DbiFile.h"

#include <fmt/core.h>

#include <charconv>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr const char* kUsage =
    "usage: dbitool create OUT --family CODE [--format V] NAME:NUMBER:VERSION:FILE ...\n"
    "       dbitool list FILE\n";

std::optional<std::string> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return data;
}

// NAME:NUMBER:VERSION:FILE with its bytes read, or a message saying what is wrong.
std::optional<DbiModuleImage> ParseModule(const std::string& argument, std::string& problem) {
    std::size_t first = argument.find(':');
    std::size_t second = first == std::string::npos ? first : argument.find(':', first + 1);
    std::size_t third = second == std::string::npos ? second : argument.find(':', second + 1);
    if (third == std::string::npos || first == 0) {
        problem = "not NAME:NUMBER:VERSION:FILE: " + argument;
        return std::nullopt;
    }
    DbiModuleImage image;
    image.module.name = argument.substr(0, first);
    std::string number = argument.substr(first + 1, second - first - 1);
    auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), image.module.number);
    if (number.empty() || error != std::errc() || end != number.data() + number.size()) {
        problem = "not a whole number: " + number;
        return std::nullopt;
    }
    image.module.version = argument.substr(second + 1, third - second - 1);
    std::string path = argument.substr(third + 1);
    auto data = ReadFile(path);
    if (!data) {
        problem = "cannot read " + path;
        return std::nullopt;
    }
    image.data = std::move(*data);
    return image;
}

int Create(const std::vector<std::string>& args) {
    if (args.empty()) return fmt::print(stderr, "{}", kUsage), 2;
    std::string out = args[0];
    std::string family;
    std::string format = "1.1";
    bool haveFamily = false;
    std::vector<DbiModuleImage> modules;
    for (std::size_t i = 1; i < args.size(); ++i) {
        if ((args[i] == "--family" || args[i] == "--format") && i + 1 < args.size()) {
            (args[i] == "--family" ? family : format) = args[i + 1];
            haveFamily = haveFamily || args[i] == "--family";
            ++i;
            continue;
        }
        std::string problem;
        auto module = ParseModule(args[i], problem);
        if (!module) return fmt::print(stderr, "dbitool: {}\n", problem), 1;
        modules.push_back(std::move(*module));
    }
    if (!haveFamily) return fmt::print(stderr, "{}", kUsage), 2;
    if (!DbiFile::ParseFormatVersion(format)) return fmt::print(stderr, "dbitool: not a format version: {}\n", format), 2;
    try {
        DbiFile::Write(out, format, family, modules);
    } catch (const std::exception& error) {
        return fmt::print(stderr, "dbitool: {}\n", error.what()), 1;
    }
    return 0;
}

int List(const std::string& path) {
    static const char* const kWhy[] = {"",           "is no DBI file",
                                       "is of a format too old", "is damaged",
                                       "is locked by another program", "cannot be opened"};
    DbiContents contents;
    DbiFile::Check check = DbiFile::Read(path, 0.0, contents);
    if (check != DbiFile::Check::Usable) {
        return fmt::print(stderr, "dbitool: {} {}\n", path, kWhy[static_cast<int>(check)]), 1;
    }
    fmt::print("FORMAT {}\nFAMILY {}\n", contents.formatVersion, contents.family);
    for (const DbiModule& module : contents.modules) {
        fmt::print("{} {} {} {}\n", module.name, module.number, module.version, module.size);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() >= 2 && args[0] == "create") return Create({args.begin() + 1, args.end()});
    if (args.size() == 2 && args[0] == "list") return List(args[1]);
    fmt::print(stderr, "{}", kUsage);
    return 2;
}
