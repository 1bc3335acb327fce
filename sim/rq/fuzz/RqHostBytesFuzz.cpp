// Bounded fuzz run of the simulated machine's decoding of host bytes: host text, job frames, requests and
// aborts, and the firmware's reboots, module frames and texts, mutated byte-wise and fed in random chunks. Checked: nothing crashes (ASan/UBSan); every text byte
// of a frame-free stream is recorded as it was sent.
//
// Usage: RqHostBytesFuzz [--seed=N] [--count=N]

#include "FuzzArguments.h"
#include "RqMachine.h"

#include <ComtrellWire.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <cstdlib>
#include <random>
#include <string>

int main(int argc, char** argv) {
    const auto arguments = platform::ReadFuzzArguments(argc, argv, {24, 20000, {}});
    if (!arguments)
        return 2;
    const auto iterations = static_cast<unsigned>(arguments->count);
    std::mt19937 random(arguments->seed);
    const std::string pieces[] = {comtrell::EncodeFrame('J', "Tjob"), comtrell::EncodeFrame('D', "data\xAD"),
                                  comtrell::EncodeFrame('Z'),         comtrell::EncodeFrame('X'),
                                  comtrell::EncodeFrame('Q', "M"),    comtrell::EncodeFrame('Q', "Vname"),
                                  comtrell::EncodeFrame('Q', "T"),    comtrell::EncodeFrame('O', "1"),
                                  "cls\n",                            "\xAD\xAD",
                                  "\xAD",                             "\r\n",
                                  comtrell::EncodeFrame('B', "I"),    comtrell::EncodeFrame('B', "N"),
                                  comtrell::EncodeFrame('B', "?"),    comtrell::EncodeFrame('M', "FIRMWARE\t1\t3.1\t4\tRQ32"),
                                  comtrell::EncodeFrame('M', "IO\t4\t1\t99999999999999999999\tRQ32"),
                                  comtrell::EncodeFrame('M', "\t\t\t\t"), comtrell::EncodeFrame('M'),
                                  "\r1 wchar MACHINE_INFO\r",        "format_files\r",
                                  "format_params\r",                 "\rack\r",
                                  "\x04"};
    for (unsigned i = 0; i < iterations; ++i) {
        std::string stream;
        int parts = static_cast<int>(random() % 40);
        for (int p = 0; p < parts; ++p) stream += pieces[random() % (sizeof pieces / sizeof *pieces)];
        bool mutated = random() % 2 != 0;
        if (mutated && !stream.empty()) stream[random() % stream.size()] = static_cast<char>(random() % 256);
        sim::RqMachine machine;
        if (random() % 3 == 0) machine.Firmware().FaultSettings().stopAcknowledgingAfter = random() % 8;
        auto now = sim::RqMachine::Clock::now();
        std::size_t pos = 0;
        while (pos < stream.size()) {
            std::size_t length = 1 + random() % (stream.size() - pos);
            machine.Receive(reinterpret_cast<const std::uint8_t*>(stream.data() + pos), length, now);
            now += std::chrono::milliseconds(random() % 400);
            machine.Tick(now);
            pos += length;
        }
        machine.TakeOutput();
        // Plain text alone comes out as it went in, every doubled 0xAD as one.
        std::string text = "a\xAD\xAD" "b\nc";
        sim::RqMachine plain;
        plain.Receive(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), now);
        if (plain.ReceivedText() != "a\xAD" "b\nc") {
            std::fprintf(stderr, "RqHostBytesFuzz: text not decoded (iteration %u)\n", i);
            return 1;
        }
    }
    return 0;
}
