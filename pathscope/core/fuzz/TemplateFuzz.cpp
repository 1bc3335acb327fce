// Bounded fuzz run of job-information templates: damaged template files (bytes flipped, inserted, deleted,
// lines repeated) read through the private-profile reader as the Job Information dialog loads them, then every
// key written back. Nothing may crash, no value read may exceed 259 characters, and after the writes each key
// must read back as written, whatever the file held before.

#include "FuzzArguments.h"
#include "CJobInfoTemplates.h"
#include "PrivateProfile.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

const std::vector<std::string> kLines = {
    "[]", "[ ]", "[", "]", "[Other]", "[[]]", "MaterialType=Oak", "XY = 600,400", "Tool7=", "tool7=1/4in",
    "PrintNotes=\"quoted\"", "Author='x'", "=value", "Drill1", ";comment", "Tool10=" + std::string(300, 'x'),
    "Thickness= 3 mm ", std::string(1, '\0'), "\x1A", "\xE9t\xE9=\xFF",
};

std::string Mutate(std::mt19937& random)
{
    std::string text;
    const int lines = static_cast<int>(random() % 30);
    for (int i = 0; i < lines; ++i) {
        text += kLines[random() % kLines.size()];
        text += (random() % 3 == 0) ? "\n" : "\r\n";
    }
    const int edits = static_cast<int>(random() % 8);
    for (int e = 0; e < edits && !text.empty(); ++e) {
        const std::size_t at = random() % text.size();
        switch (random() % 3) {
        case 0: text[at] = static_cast<char>(random()); break;
        case 1: text.insert(at, 1, static_cast<char>(random())); break;
        default: text.erase(at, 1); break;
        }
    }
    return text;
}

}  // namespace

int main(int argc, char** argv)
{
    const auto arguments = platform::ReadFuzzArguments(argc, argv, {1542, 300, {}});
    if (!arguments)
        return 2;
    const auto iterations = static_cast<long>(arguments->count);
    std::string pattern = (std::filesystem::temp_directory_path() / "template-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        return 1;
    const std::string folder = pattern;
    CJobInfoTemplates templates(folder);
    std::mt19937 random(arguments->seed);
    int status = 0;
    for (long i = 0; i < iterations && status == 0; ++i) {
        std::ofstream(folder + "/t.jpt", std::ios::binary) << Mutate(random);
        for (const std::string& value : templates.Load("t"))
            if (value.size() > CJobInfoTemplates::kValueCapacity)
                status = 1;
        CJobInfoTemplates::Values values;
        for (int k = 0; k < CJobInfoTemplates::kKeyCount; ++k)
            values[k] = "v" + std::to_string(random() % 1000);
        templates.Save("t", values);
        if (templates.Load("t") != values) {
            std::fprintf(stderr, "iteration %ld: a written key does not read back\n", i);
            status = 1;
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return status;
}
