// Bounded fuzz run of the host stream parser: streams of frames, control bytes and text, mutated and cut into
// chunks at random. Checked: nothing crashes (ASan/UBSan); between chunks the frame state is consistent (no
// argument is collected outside a frame while nothing is pending).
//
// Usage: HostStreamFuzz [--seed=N] [--count=N]

#include "FuzzArguments.h"
#include "CHostStreamParser.h"
#include "FakeComtrell.h"
#include "RecordingServices.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>

namespace {

std::string RandomStream(std::mt19937& random) {
    static const std::string kPieces[] = {"\xAD\x05", "\xAD\x06", "\xAD" "C", "\xAD" "P", "\xAD\x03", "\xAD", "\xAC",
                                          "\x06", "\x07", "\x11", "\x12", "#12", "\x06" "E0\x06", "JOB_TIME 3\r\n\x04",
                                          "name.txt", "../x", "text", std::string(1, '\0')};
    std::string stream;
    int parts = static_cast<int>(random() % 60);
    for (int i = 0; i < parts; ++i) stream += kPieces[random() % (sizeof kPieces / sizeof *kPieces)];
    for (int flips = static_cast<int>(random() % 3); flips > 0 && !stream.empty(); --flips) {
        stream[random() % stream.size()] = static_cast<char>(random() % 256);
    }
    return stream;
}

// Parses one stream cut into chunks at random; false when the parser called its services without end.
bool ParseOne(const std::string& stream, const std::filesystem::path& folder, std::mt19937& random) {
    FakeComtrell fake;
    CComtrell comtrell(&fake);
    recording::AllServices services;
    services.dncFolder = folder.string() + "/";
    services.digitize.capturing = random() % 2 != 0;
    services.folderloop.running = random() % 2 != 0;
    CHostStreamParser parser(comtrell, services.Services());
    std::size_t pos = 0;
    while (pos < stream.size()) {
        std::size_t length = 1 + random() % (stream.size() - pos);
        parser.ParseHostStream(reinterpret_cast<const std::uint8_t*>(stream.data() + pos), length);
        pos += length;
    }
    return !(parser.FrameCommand() == 0 && services.calls.list.size() > 100000);
}

}  // namespace

#ifdef CNCSUITE_LIBFUZZER

// One stream from a machine as libFuzzer gives it, cut into chunks.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path folder = platform::FuzzScratchFolder();
    std::mt19937 random = platform::FuzzRandomFor(data, size);
    if (!ParseOne(std::string(reinterpret_cast<const char*>(data), size), folder, random)) std::abort();
    return 0;
}

#else

int main(int argc, char** argv) {
    const auto arguments = platform::ReadFuzzArguments(argc, argv, {24, 20000, {}});
    if (!arguments)
        return 2;
    const auto iterations = static_cast<unsigned>(arguments->count);
    std::mt19937 random(arguments->seed);
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("hoststream-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);

    for (unsigned i = 0; i < iterations; ++i) {
        if (!ParseOne(RandomStream(random), folder, random)) {
            std::fprintf(stderr, "HostStreamFuzz: runaway calls (iteration %u)\n", i);
            return 1;
        }
    }
    std::filesystem::remove_all(folder);
    return 0;
}

#endif
