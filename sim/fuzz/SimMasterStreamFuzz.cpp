// Bounded fuzz run of the simulator's reading of the master's byte stream: valid master frames and
// CDMs, mutated byte-wise and cut into chunks at random, with random noise between them. Checked on
// every chunk: nothing crashes (ASan/UBSan); every answer is one whole controller frame from a served
// address (a CDM answer with a good FCS); there are never more answers than CLM and CIM start bytes fed so
// far (counted over the whole stream: a poll cut between two chunks is answered in the later one).
//
// Usage: SimMasterStreamFuzz [--seed=N] [--count=N]

#include "FuzzArguments.h"
#include "PCCPFrame.h"
#include "SimKelvaneController.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

namespace {

using ZEL::PCCPFrame;
using Bytes = std::vector<std::uint8_t>;

const std::vector<int> kServed = {0, 2, 3, 7};

int Fail(const char* what, unsigned iteration)
{
    std::fprintf(stderr, "SimMasterStreamFuzz: %s (iteration %u)\n", what, iteration);
    return 1;
}

Bytes RandomFrame(std::mt19937& random)
{
    const int address = static_cast<int>(random() % 8);
    const bool t = random() % 2 != 0;
    switch (random() % 5) {
    case 0:
        return {PCCPFrame::kStartClm, PCCPFrame::EncodeControl(address, t, random() % 8 == 0)};
    case 1:
        return {PCCPFrame::kStartCim, PCCPFrame::EncodeControl(address, t, true)};
    case 2:
        return {PCCPFrame::kStartCim, PCCPFrame::EncodeControl(address, true, false), PCCPFrame::EncodeNumber(0)};
    case 3: {
        Bytes payload(1 + random() % 300);
        for (auto& byte : payload)
            byte = static_cast<std::uint8_t>(random());
        Bytes frame = {random() % 2 ? PCCPFrame::kStartCdmA : PCCPFrame::kStartCdmB,
                       PCCPFrame::EncodeControl(address, t, false)};
        const Bytes body = PCCPFrame::BuildBody(payload.data(), payload.size());
        PCCPFrame::Stuff(body.data(), body.size(), frame);
        return frame;
    }
    default: {
        Bytes noise(random() % 8);
        for (auto& byte : noise)
            byte = static_cast<std::uint8_t>(random());
        return noise;
    }
    }
}

void Mutate(Bytes& bytes, std::mt19937& random)
{
    if (bytes.empty() || random() % 4 != 0)
        return;
    bytes[random() % bytes.size()] = static_cast<std::uint8_t>(random());
}

bool WellFormedAnswer(const Bytes& answer)
{
    PCCPFrame::Control control;
    if (answer.size() < 2 || !PCCPFrame::IsStartByte(answer[0]) || !PCCPFrame::DecodeControl(answer[1], control))
        return false;
    if (std::find(kServed.begin(), kServed.end(), control.address) == kServed.end())
        return false;
    if (answer[0] == PCCPFrame::kStartClm || (answer[0] == PCCPFrame::kStartCim && control.f))
        return answer.size() == 2;
    if (answer[0] == PCCPFrame::kStartCim)
        return answer.size() == 3;
    return answer.size() >= 5 && PCCPFrame::ResidueGood(answer.data() + 2, answer.size() - 2);
}

}  // namespace

int main(int argc, char** argv)
{
    const auto arguments = platform::ReadFuzzArguments(argc, argv, {1, 20000, {}});
    if (!arguments)
        return 2;
    const unsigned seed = arguments->seed;
    const auto iterations = static_cast<unsigned>(arguments->count);

    std::mt19937 random(seed);
    sim::SimKelvaneController controller(kServed);
    long delivered = 0;
    std::size_t polls = 0;
    std::size_t answered = 0;
    controller.SetReceiveHandler([&](int, const Bytes& payload) { delivered += static_cast<long>(payload.size()); });
    for (unsigned i = 0; i < iterations; ++i) {
        if (random() % 16 == 0)
            controller.Send(kServed[random() % kServed.size()], Bytes(1 + random() % 2000, 0x85));
        Bytes chunk;
        for (unsigned n = 1 + random() % 4; n > 0; --n) {
            Bytes frame = RandomFrame(random);
            Mutate(frame, random);
            chunk.insert(chunk.end(), frame.begin(), frame.end());
        }
        const std::size_t cut = random() % (chunk.size() + 1);   // the rest follows in a second read
        for (const auto& [from, to] : {std::pair{std::size_t{0}, cut}, std::pair{cut, chunk.size()}}) {
            for (const sim::SimReply& reply : controller.Feed(chunk.data() + from, to - from)) {
                if (!WellFormedAnswer(reply.bytes))
                    return Fail("malformed answer", i);
                if (reply.after == 0 || reply.after > to - from)
                    return Fail("answer placed outside its chunk", i);
                ++answered;
            }
        }
        polls += static_cast<std::size_t>(std::count_if(chunk.begin(), chunk.end(), [](std::uint8_t b) {
            return b == PCCPFrame::kStartClm || b == PCCPFrame::kStartCim;
        }));
        if (answered > polls)
            return Fail("more answers than polls", i);
    }
    std::printf("SimMasterStreamFuzz: %u iterations, seed %u, %ld payload bytes delivered, no fault\n", iterations,
                seed, delivered);
    return 0;
}
