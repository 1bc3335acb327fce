// Bounded fuzz run of the DNC service's pendant dialogue: random sequences of start codes, keys, end codes and
// noise, with bytes flipped, on a small DNC folder and a recording control. Checked: nothing crashes
// (ASan/UBSan); the machine holds no other service than DNC; every path announced to the machine lies in the
// DNC folder; the list never shows a folder above it.
//
// Usage: DncPendantFuzz [--seed=N] [--count=N]

#include "FuzzArguments.h"
#include "CDncService.h"
#include "CJobFileTypes.h"
#include "RecordingComtrell.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Joins 1 to 5 random pieces (start codes, numbers, path pieces, separators, a NUL) and may
// overwrite one byte; the NUL piece is built by length because a literal would end at it.
std::string RandomMessage(std::mt19937& random)
{
    static const std::string kPieces[] = {
        "\x06S0", "\x06S1", "\x06S6", "\x06S2", "\x06S3", "\x06SY", "\x06S4", "\x06SX", "\x06E", "\x06P", "#", "\x06",
        "0", "1", "2", "3", "4", "9", "12", "13", "24", "25", "26", "43", "96", "99", "129", "141", "152", "154", "15",
        "sub/", "../", "..\\", "a.nc", "/", ",", "-1", "\n", " ", "\xAF", std::string(1, '\0')};
    std::string text;
    const int parts = 1 + static_cast<int>(random() % 5);
    for (int i = 0; i < parts; ++i)
        text += kPieces[random() % (sizeof kPieces / sizeof *kPieces)];
    // random() % 2 gives zero or one overwrite; the empty check guards the modulo.
    for (int flips = static_cast<int>(random() % 2); flips > 0 && !text.empty(); --flips)
        text[random() % text.size()] = static_cast<char>(random() % 256);
    return text;
}

// Reports only the message's size, not its bytes, and ends the process with 1, so the first
// failure stops the run.
void Fail(const std::string& what, const std::string& text)
{
    std::fprintf(stderr, "DncPendantFuzz: %s after a message of %zu bytes\n", what.c_str(), text.size());
    std::exit(1);
}

}  // namespace

int main(int argc, char** argv)
{
    const auto arguments = platform::ReadFuzzArguments(argc, argv, {27, 20000, {}});
    if (!arguments)
        return 2;
    const auto iterations = static_cast<unsigned>(arguments->count);
    std::mt19937 random(arguments->seed);
    const fs::path home = fs::temp_directory_path() / ("dnc-fuzz-" + std::to_string(::getpid()));
    const fs::path dnc = home / "dnc";
    // The folder holds a file of each kind the type callback tells apart and a subfolder, with
    // outside.nc one level above it, which must never be announced.
    fs::create_directories(dnc / "sub");
    for (const char* name : {"a.nc", "b.plt", "c.bin", "sub/a.nc", "sub/d.nc"})
        std::ofstream(dnc / name) << "G0 X1\n";
    std::ofstream(home / "outside.nc") << "G0 X1\n";
    ::setenv("CNCSUITE_HOME", home.c_str(), 1);

    RecordingComtrell control;
    CComtrell comtrell(&control);
    CAppProfile profile("Quorvanta", "WorkHostFuzz");
    WorkHostState state;
    // The type callback maps nc, plt and bin to CNC, HPGL and binary and anything else to unknown,
    // and bin alone answers the second callback; the other callbacks return their input, nothing
    // or fixed values, so only the service's own logic runs.
    CDncService service({comtrell, profile, state,
                         [](const std::string& path) {
                             const std::string ext = CJobFileTypes::ExtensionOf(path);
                             return ext == "nc" ? JobFileCnc : ext == "plt" ? JobFileHpgl
                                                           : ext == "bin" ? JobFileBinary : JobFileUnknown;
                         },
                         [](const std::string& path) { return CJobFileTypes::ExtensionOf(path) == "bin"; },
                         [](const std::string& path) { return path; }, [](const std::string&) {},
                         [](char, const std::string&) {},
                         [](const std::string&) { return std::optional<CJobHistoryDatabase::LastRun>(); },
                         [](const std::string&) {}, [](const std::string&) {}, [](const ComtrellError&) {},
                         [](const std::tm&) { return std::string("date"); }, [](std::chrono::milliseconds) {},
                         [] { return std::time_t{0}; }, [](bool) {}});
    service.SetDncFolder(dnc.string());
    // The trailing '/' makes the prefix test refuse a sibling folder such as "dnc2".
    const std::string root = dnc.string() + "/";

    for (unsigned i = 0; i < iterations; ++i) {
        const std::string text = RandomMessage(random);
        // Cleared for each message, so only what this message caused is checked.
        control.sent.clear();
        // About one message in eight comes from the host, the rest from the machine.
        service.OnPendantMessage(text, random() % 8 == 0 ? CDncService::Origin::Host : CDncService::Origin::Machine);
        // An empty name is allowed; any name other than DNC fails.
        if (!state.activeService.empty() && state.activeService != "DNC")
            Fail("another service named", text);
        // An empty shown folder passes; any other must begin with root.
        if (!service.FileList().ShownFolder().empty() && service.FileList().ShownFolder().rfind(root, 0) != 0)
            Fail("a folder above the DNC folder listed", text);
        for (const auto& sent : control.sent) {
            // 16 is the length of "RW_PATH RW_PATH ", so at + 16 is where the path begins.
            const auto at = sent.find("RW_PATH RW_PATH ");
            // A blank entry announces an empty path, as the pendant program expects.
            const bool empty = at != std::string::npos && sent.compare(at + 16, 1, "\n") == 0;
            // The path must begin with root: root + "sub/a.nc" passes, while home + "/outside.nc"
            // fails.
            if (at != std::string::npos && !empty && sent.compare(at + 16, root.size(), root) != 0)
                Fail("a path outside the DNC folder announced: " + sent, text);
        }
    }
    std::error_code ignored;
    // Errors of the cleanup are ignored; the messages have all passed by then.
    fs::remove_all(home, ignored);
    std::printf("DncPendantFuzz: %u messages\n", iterations);
    return 0;
}
