// Bounded fuzz run of what the control reads from a machine: the host stream with the link's private frames
// mixed in, mutated and cut into chunks at random, through the receive framer; and Tarvo-like texts through
// the restart scanner. Checked: nothing crashes (ASan/UBSan); an unmutated stream gives back exactly its host
// stream, however it is cut.
//
// Usage: ComtrellReceiveFuzz [--seed=N] [--count=N]

#include "FuzzArguments.h"
#include "ComtrellWire.h"
#include "PrivateFrameReader.h"
#include "ProxRestartScanner.h"

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace {

std::string RandomText(std::mt19937& random) {
    static const char* const kLines[] = {"start_plot CYCLE_START\r\n", "1 lang\r\n", "2 tool_change\r\n",
                                         "1.5 2.5 AC\r\n", "2 PD\r\n", "2 PU\r\n", "0 0 5 0 90 R\r\n",
                                         "end_plot\r\n", "x y AC\r\n", "1e308 -1e308 AC\n", "nan 0 AC\n", "\r\n"};
    std::string text;
    int parts = static_cast<int>(random() % 30);
    for (int i = 0; i < parts; ++i) text += kLines[random() % (sizeof kLines / sizeof *kLines)];
    if (!text.empty() && random() % 2) text[random() % text.size()] = static_cast<char>(random() % 256);
    return text;
}

// What the receive framer passes on as host stream of one stream cut into chunks at random.
std::string HostStreamOf(const std::string& stream, std::mt19937& random) {
    std::string got;
    comtrell::PrivateFrameReader reader(
        comtrell::IsMachineLetter,
        [&](const std::uint8_t* b, std::size_t n) { got.append(reinterpret_cast<const char*>(b), n); },
        [](char, const std::string&) {});
    std::size_t pos = 0;
    while (pos < stream.size()) {
        std::size_t length = 1 + random() % (stream.size() - pos);
        reader.Feed(reinterpret_cast<const std::uint8_t*>(stream.data() + pos), length);
        pos += length;
    }
    return got;
}

}  // namespace

#ifdef CNCSUITE_LIBFUZZER

// One stream from a machine as libFuzzer gives it, through the receive framer in chunks, and as a text
// through the restart scanner.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::mt19937 random = platform::FuzzRandomFor(data, size);
    HostStreamOf(bytes, random);
    ProxRestartScanner::BuildRestart(bytes, 1.5, 2.5, (random() % 100) / 10.0);
    return 0;
}

#else

int main(int argc, char** argv) {
    const auto arguments = platform::ReadFuzzArguments(argc, argv, {24, 20000, {}});
    if (!arguments)
        return 2;
    const auto iterations = static_cast<unsigned>(arguments->count);
    std::mt19937 random(arguments->seed);
    const std::string hostPieces[] = {"text", "\xAD\x05#12\xAC", "\x11", "\x06", "\xAD" "P", "\xAC"};
    const std::string privatePieces[] = {comtrell::EncodeFrame('a'), comtrell::EncodeFrame('r', "T\xAD\xAC\x04"),
                                         comtrell::EncodeFrame('s'), comtrell::EncodeFrame('w')};
    for (unsigned i = 0; i < iterations; ++i) {
        std::string stream, host;
        int parts = static_cast<int>(random() % 40);
        for (int p = 0; p < parts; ++p) {
            if (random() % 2) {
                const std::string& piece = hostPieces[random() % (sizeof hostPieces / sizeof *hostPieces)];
                stream += piece;
                host += piece;
            } else {
                stream += privatePieces[random() % (sizeof privatePieces / sizeof *privatePieces)];
            }
        }
        // A trailing 0xAD may wait for its command byte: close the stream with one.
        stream += "!";
        host += "!";
        bool mutated = random() % 3 == 0;
        if (mutated) stream[random() % stream.size()] = static_cast<char>(random() % 256);
        if (!mutated && HostStreamOf(stream, random) != host) {
            std::fprintf(stderr, "ComtrellReceiveFuzz: host stream changed (iteration %u)\n", i);
            return 1;
        }
        std::string text = RandomText(random);
        ProxRestartScanner::BuildRestart(text, 1.5, 2.5, (random() % 100) / 10.0);
    }
    return 0;
}

#endif
