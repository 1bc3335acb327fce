// Bounded fuzz run of the master's reply checking: the engine polls eight addresses whose replies
// are random bytes or valid replies mutated byte-wise, split across reads and marked with line errors
// at random. Checked on every poll: nothing crashes (ASan/UBSan), and every reply that arrived lands
// in exactly one of the counters that judge a reply.
//
// Usage: PCCPReplyFuzz [--seed=N] [--count=N]

#include "FuzzArguments.h"
#include "PCCPEngine.h"
#include "PCCPFakeSerialPort.h"
#include "PCCPFrame.h"
#include "PCCPManualClock.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

namespace {

using ZEL::PCCPEngine;
using ZEL::PCCPFrame;
using Stat = ZEL::PCCPStatistics;
using Bytes = std::vector<std::uint8_t>;

// Every reply is judged by exactly one of these.
constexpr Stat::Id kVerdicts[] = {Stat::ValidPollResponses,   Stat::InvalidPollResponses,
                                  Stat::InvalidCdmResponses,  Stat::ReceivedPacketErrors,
                                  Stat::ReceivedPacketSizeErrors, Stat::ReceivedCrcErrors};

class FuzzClient : public ZEL::NCCPClient {
public:
    explicit FuzzClient(std::mt19937& random) : m_random(random) {}
    void OnConnected(int) override {}
    void OnDisconnected(int, bool) override {}
    // Returns 0 three times in four, so most polls carry no CDM; otherwise it fills 1 to max
    // random bytes, which needs max to be at least 1 because max divides the draw.
    int GetTransmitData(int, std::uint8_t* buffer, int max) override
    {
        if (m_random() % 4 != 0)
            return 0;
        const int length = 1 + static_cast<int>(m_random() % static_cast<unsigned>(max));
        for (int i = 0; i < length; ++i)
            buffer[i] = static_cast<std::uint8_t>(m_random());
        return length;
    }
    // Sums the lengths of all delivered payloads for the summary line printed at the end.
    void OnDataReceived(int, const std::uint8_t*, int length) override { received += length; }
    void OnTransmitDone(int) override {}
    long received = 0;

private:
    std::mt19937& m_random;
};

// Builds one reply for a polled address, reading that address's slot so that valid replies can use
// its current transmit toggle and receive start byte.
class ReplyMaker {
public:
    ReplyMaker(std::mt19937& random, const PCCPEngine& engine) : m_random(random), m_engine(engine) {}

    Bytes Make(int address)
    {
        // One reply in four is 1 to 40 random bytes; the rest start as a valid reply. Both kinds
        // then go through Mutate.
        Bytes reply = (Chance(4)) ? RandomBytes(1 + Below(40)) : ValidReply(address);
        Mutate(reply);
        return reply;
    }

private:
    bool Chance(unsigned oneIn) { return m_random() % oneIn == 0; }
    std::size_t Below(std::size_t n) { return m_random() % n; }
    bool Coin() { return m_random() & 1; }

    Bytes RandomBytes(std::size_t count)
    {
        Bytes bytes(count);
        for (auto& b : bytes)
            b = static_cast<std::uint8_t>(m_random());
        return bytes;
    }

    Bytes ValidReply(int address)
    {
        const ZEL::PCCPSlot& slot = m_engine.Slot(address);
        // Four shapes, chosen equally: a CIM with a number byte (1 one time in five), a CIM whose
        // second flag is set, a CLM with the slot's transmit toggle or a random one, and a CDM
        // whose start byte is the slot's or the other one.
        switch (Below(4)) {
        case 0:
            return {PCCPFrame::kStartCim, PCCPFrame::EncodeControl(address, false, false),
                    PCCPFrame::EncodeNumber(Chance(5) ? 1 : 0)};
        case 1:
            return {PCCPFrame::kStartCim, PCCPFrame::EncodeControl(address, Coin(), true)};
        case 2:
            return {PCCPFrame::kStartClm, PCCPFrame::EncodeControl(address, Coin() ? slot.transmitToggle : Coin(), false)};
        default: {
            // Below(60) gives 0 to 59, so payloads run 1 to 60 bytes; one time in ten the range is
            // 1 to 2000.
            const Bytes payload = RandomBytes(1 + Below(Chance(10) ? 2000 : 60));
            const Bytes body = PCCPFrame::BuildBody(payload.data(), payload.size());
            Bytes frame{Coin() ? slot.receiveStart : PCCPFrame::OtherCdmStart(slot.receiveStart),
                        PCCPFrame::EncodeControl(address, Coin(), false)};
            frame.insert(frame.end(), body.begin(), body.end());
            return frame;
        }
        }
    }

    // Half the replies stay unmutated; the others get 1 to 3 edits, each a bit flip, a byte
    // replacement, an insertion, an erasure or a truncation.
    void Mutate(Bytes& reply)
    {
        const std::size_t edits = Coin() ? 0 : 1 + Below(3);
        // Stops once an erasure empties the reply, because Below(0) would divide by zero.
        for (std::size_t e = 0; e < edits && !reply.empty(); ++e) {
            const std::size_t at = Below(reply.size());
            switch (Below(5)) {
            case 0: reply[at] ^= static_cast<std::uint8_t>(1u << Below(8)); break;
            case 1: reply[at] = static_cast<std::uint8_t>(m_random()); break;
            case 2: reply.insert(reply.begin() + static_cast<long>(at), static_cast<std::uint8_t>(m_random())); break;
            case 3: reply.erase(reply.begin() + static_cast<long>(at)); break;
            // Keeps bytes 0 to at, so at = 0 leaves a one-byte reply.
            default: reply.resize(at + 1); break;
            }
        }
    }

    std::mt19937& m_random;
    const PCCPEngine& m_engine;
};

// Sums the overall counters of the six verdicts; main compares this sum before and after each
// poll.
std::uint32_t Verdicts(const PCCPEngine& engine)
{
    std::uint32_t sum = 0;
    for (Stat::Id id : kVerdicts)
        sum += engine.GetStatistic(0, id | Stat::kOverall);
    return sum;
}

}  // namespace

int main(int argc, char** argv)
{
    const auto arguments = platform::ReadFuzzArguments(argc, argv, {1, 100000, {}});
    // Exits with 2 when the arguments cannot be read.
    if (!arguments)
        return 2;
    const unsigned long seed = arguments->seed;
    const unsigned long iterations = arguments->count;
    // One generator drives the client, the maker and the line, so the same seed replays the same
    // run.
    std::mt19937 random(static_cast<std::mt19937::result_type>(seed));

    ZEL::test::PCCPManualClock clock;
    ZEL::test::PCCPFakeSerialPort port(&clock);
    FuzzClient client(random);
    PCCPEngine engine(&client, clock);
    // The engine and the fake port share one baud rate, so the engine's reply time-outs match the
    // line time the port simulates.
    engine.Configure(1, 115200);
    engine.ApplyTiming(engine.GetBaud());
    platform::LineSettings settings;
    settings.baud = 115200;
    port.Configure(settings);
    // Enables addresses 0 to 7, the range the three-bit mask in onWrite can produce.
    for (int address = 0; address < 8; ++address)
        engine.EnableSlot(address, true);

    ReplyMaker maker(random, engine);
    bool replied = false;
    // Runs inside PollOnce on every write, so the reply is queued before the engine starts
    // reading.
    port.onWrite = [&](const Bytes& written) {
        // Only a poll is answered; CDM pieces written while a reply's body arrives get nothing.
        if (written[0] != PCCPFrame::kStartClm && written[0] != PCCPFrame::kStartCim)
            return;
        // One poll in eight gets no reply at all.
        replied = random() % 8 != 0;
        if (!replied)
            return;
        const Bytes reply = maker.Make(written.at(1) & 0x07);
        platform::LineErrors errors;
        if (random() % 20 == 0)
            (random() & 1 ? errors.parity : errors.breakSeen) = true;
        replied = !reply.empty() || errors.Any();  // an empty reply without errors is silence
        // One time in three, a reply of two or more bytes is split; for a 5-byte reply the split
        // point is 1 to 4.
        const std::size_t split = reply.size() > 1 && random() % 3 == 0 ? 1 + random() % (reply.size() - 1) : reply.size();
        port.Deliver(Bytes(reply.begin(), reply.begin() + static_cast<long>(split)), errors);
        if (split < reply.size())
            port.Deliver(Bytes(reply.begin() + static_cast<long>(split), reply.end()));
    };

    for (unsigned long i = 0; i < iterations; ++i) {
        port.Purge(true, false);  // each poll starts on a quiet line
        replied = false;
        const std::uint32_t before = Verdicts(engine);
        engine.PollOnce(port);
        const std::uint32_t judged = Verdicts(engine) - before;
        // Prints the iteration that failed, so a rerun with the same seed reaches it.
        if (judged != (replied ? 1u : 0u)) {
            std::fprintf(stderr, "iteration %lu: a reply was judged %u times\n", i, judged);
            return 1;
        }
    }
    std::printf("seed %lu, %lu polls: %u valid, %u invalid, %u CRC errors, %ld payload bytes delivered\n", seed,
                iterations, engine.GetStatistic(0, Stat::ValidPollResponses | Stat::kOverall),
                engine.GetStatistic(0, Stat::InvalidPollResponses | Stat::kOverall),
                engine.GetStatistic(0, Stat::ReceivedCrcErrors | Stat::kOverall), client.received);
    return 0;
}
