// Bounded fuzz run of digitizing: streams of start messages (with hostile names), frames 6 of data, end
// markers, plain text and resets, mutated and cut into chunks, through the host stream parser into the digitize
// service, with a small run limit. Checked: nothing crashes (ASan/UBSan); nothing is written outside the
// Digitize folder; ActiveService is "Digitize" exactly while a run collects; between runs no temporary file is
// left and the buffer is empty.
//
// Usage: DigitizeFuzz [--seed=N] [--count=N]

#include "FuzzArguments.h"
#include "CDigitizeService.h"
#include "CHostStreamParser.h"
#include "FakeComtrell.h"

#include <Registry.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Joins 0 to 39 random pieces, then overwrites up to two random bytes, so framing can break
// mid-message; an empty stream leaves the parse loop without a call.
std::string RandomStream(std::mt19937& random)
{
    // Start pieces carry names such as "../up", "..", a slash, a leading space and a control byte;
    // the rest are whole and broken frame marks, end markers, plain text and a long data run.
    static const std::string kPieces[] = {
        "\xAD\x06\x06S2xPART1\x06\xAC", "\xAD\x06\x06S0xA\xAC", "\xAD\x06\x06S9x../up\xAC", "\x06S1x..\x06",
        "\x06S2x a/b \x06", "\x06S2x\x01\x06", "\xAD\x06", "\xAC", "\x06" "E00", "\xAD\x06\x06" "E00\xAC", "G1 X1\n",
        "X2 Y3\n", "\x11", "boot\r\n\x06", "\x06", "\xAD\x05\x06" "E0\x06\xAC", std::string(300, 'd'), "text"};
    std::string stream;
    const int parts = static_cast<int>(random() % 40);
    for (int i = 0; i < parts; ++i)
        stream += kPieces[random() % (sizeof kPieces / sizeof *kPieces)];
    // The empty check guards the modulo against a zero size.
    for (int flips = static_cast<int>(random() % 3); flips > 0 && !stream.empty(); --flips)
        stream[random() % stream.size()] = static_cast<char>(random() % 256);
    return stream;
}

// Returns false so a check can report and fail in one statement.
bool Fail(unsigned iteration, const char* what)
{
    std::fprintf(stderr, "iteration %u: %s\n", iteration, what);
    return false;
}

bool Consistent(unsigned i, const CDigitizeService& service, const WorkHostState& state, const fs::path& folder)
{
    // Holds in both directions: no Digitize name without a run, no run without it.
    if (service.IsCapturing() != (state.activeService == "Digitize"))
        return Fail(i, "ActiveService does not follow the run");
    // The output file is open exactly while a run collects.
    if (service.IsCapturing() != service.OutputOpen())
        return Fail(i, "a run without its file, or a file without its run");
    if (!service.IsCapturing()) {
        // Between runs the digitize buffer must be empty.
        if (service.Buffer().Size() != 0)
            return Fail(i, "a buffer left after the run");
        // Outputs end "DIG." or "DIG.nc"; a temporary file is ".<output>.XXXXXX".
        for (const auto& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with(".") && !name.ends_with("DIG.") && !name.ends_with("DIG.nc"))
                return Fail(i, "a temporary file left after the run");
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    // Without usable arguments the run ends with 2.
    const auto arguments = platform::ReadFuzzArguments(argc, argv, {28, 20000, {}});
    if (!arguments)
        return 2;
    const auto iterations = static_cast<unsigned>(arguments->count);
    std::mt19937 random(arguments->seed);
    // The process id in the name keeps runs of separate processes apart.
    const fs::path root = fs::temp_directory_path() / ("digitize-fuzz-" + std::to_string(::getpid()));
    const fs::path folder = root / "digitized";
    fs::create_directories(folder);
    ::setenv("CNCSUITE_HOME", root.c_str(), 1);
    platform::RegSetString(platform::HKEY_CURRENT_USER, "Software\\Quorvanta", "CNCExtension", "nc");

    {
        // The Digitize path is written in its own block before root is listed, so whatever files
        // this leaves are taken as known.
        CAppProfile profile{"Quorvanta", "WorkHost"};
        profile.WriteProfileString("Digitize", "Path", folder.string());
    }
    std::set<std::string> known;   // the Digitize folder and the registry's own files
    for (const auto& entry : fs::directory_iterator(root))
        known.insert(entry.path().filename().string());

    int result = 0;
    // The loop stops at the first failure, with result at 1.
    for (unsigned i = 0; i < iterations && result == 0; ++i) {
        // Each iteration gets a fresh fake link, profile, state, service and parser; only the
        // files in the folders carry over.
        FakeComtrell fake;
        CComtrell comtrell(&fake);
        CAppProfile profile{"Quorvanta", "WorkHost"};
        WorkHostState state;
        CDigitizeService service({comtrell, profile, state, {}, [](const std::string&) {},
                                  [](const char*, const char*) { return 0; }, 1000, nullptr, CDigitizeService::kDefaultIdleLimit, {}, {}});
        service.ChooseFolder(folder.string());
        HostStreamServices services;
        services.digitize = &service;
        services.dncFolder = [&] { return root.string() + "/"; };
        CHostStreamParser parser(comtrell, services);
        const std::string stream = RandomStream(random);
        for (std::size_t at = 0; at < stream.size();) {
            // Chunks of 1 to 64 bytes, capped by what is left, e.g. 40 left and a draw of 64 gives
            // 40, so frames split anywhere.
            const std::size_t chunk = std::min<std::size_t>(1 + random() % 64, stream.size() - at);
            parser.ParseHostStream(reinterpret_cast<const std::uint8_t*>(stream.data() + at), chunk);
            at += chunk;
            // Checked after every chunk, so a state broken mid-stream is caught there, not only at
            // the end.
            if (!Consistent(i, service, state, folder)) {
                result = 1;
                break;
            }
        }
        // After the stream, any entry in root other than "Capture" and the known ones fails the
        // run.
        for (const auto& entry : fs::directory_iterator(root)) {
            const std::string name = entry.path().filename().string();
            if (name != "Capture" && !known.contains(name)) {
                // Fail returns false, so the ternary always sets result to 1.
                result = Fail(i, ("a file written outside the Digitize folder: " + name).c_str()) ? 0 : 1;
                break;
            }
        }
    }
    std::error_code ignored;
    // Errors of the cleanup are ignored, so they never change the result.
    fs::remove_all(root, ignored);
    if (result == 0)
        std::printf("DigitizeFuzz: %u streams\n", iterations);
    return result;
}
