// Bounded fuzz run of everything that reads controller bytes: payload entries, chunk headers, status
// replies, message reassembly and the coded-field getters, under ASan and UBSan. The same --seed and
// --count repeat a run. Seeds are well-formed payloads; mutations flip, cut, extend and plant
// extreme coded numbers where lengths, ids and totals stand.

#include "FuzzArguments.h"
#include "FifoPoster.h"
#include "IControllerLink.h"
#include "NCCPMessage.h"
#include "NCCPMessageChunk.h"
#include "NCCPMessageField.h"
#include "NRealKelvane.h"
#include "NTransactionException.h"
#include "NoPanelEvents.h"
#include "RefusingPassthroughSink.h"

#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Link stub whose connection state the run toggles. It reports 1 for every link statistic.
class Connected final : public ZEL::IControllerLink {
public:
    bool IsConnected(const ZEL::NController&) const override { return connected; }
    std::uint32_t GetLinkStatistic(const ZEL::NController&, int) const override { return 1; }
    bool connected = true;
};

// Only the bytes EncodeInt reports are appended, not the whole kMaxIntSize buffer.
void AppendInt(Bytes& out, std::int32_t value)
{
    std::uint8_t coded[ZEL::NCCPMessageField::kMaxIntSize];
    out.insert(out.end(), coded, coded + ZEL::NCCPMessageField::EncodeInt(value, coded));
}

// A payload entry is the chunk's coded length followed by the chunk, which is its encoded header
// and then the body.
Bytes Entry(const ZEL::NCCPMessageChunk& header, const Bytes& body)
{
    std::uint8_t bytes[ZEL::NCCPMessageChunk::kMaxHeaderSize];
    Bytes chunk(bytes, bytes + header.Encode(bytes));
    chunk.insert(chunk.end(), body.begin(), body.end());
    Bytes entry;
    AppendInt(entry, static_cast<std::int32_t>(chunk.size()));
    entry.insert(entry.end(), chunk.begin(), chunk.end());
    return entry;
}

std::vector<Bytes> Seeds()
{
    Bytes reply;
    // Code for item type 1 with the valid bit set. Type 1 carries an index, so 0 follows, then the
    // long value.
    AppendInt(reply, (1 << 2) | 1);
    AppendInt(reply, 0);
    AppendInt(reply, -123456);
    Bytes text;
    // Item type 20 has no index in the table, so after the code the body goes straight to its
    // string value.
    AppendInt(text, (20 << 2) | 1);
    AppendInt(text, 4);
    text.insert(text.end(), {'J', 'O', 'B', '1'});
    // The 150 bytes are split 100 and 50 over two chunks, the first of which carries 150 in its
    // header, so reassembly has a whole to complete.
    Bytes long150(150, 0x41);
    Bytes first(long150.begin(), long150.begin() + 100);
    Bytes rest(long150.begin() + 100, long150.end());
    std::vector<Bytes> seeds = {
        Entry({3, 0, 0, 0}, reply),
        Entry({3, 0, 0, 0}, text),
        Entry({0x26, 3, 5, 0}, {0x01, 0x02}),
        Entry({0x24, 1, 9, 150}, first),
        Entry({1, 1, 9, 0}, rest),
        Entry({-1, 0, 1, 0}, {0x01}),
        Entry({static_cast<int>(ZEL::kChunkAbort), 0, 1, 0}, {}),
        Entry({0x22, 0, 0, 0}, {0x02, 0x81, 0x01}),
    };
    // Two entries in one payload, so that parsing past the first entry is exercised as well.
    Bytes both = seeds[0];
    both.insert(both.end(), seeds[2].begin(), seeds[2].end());
    seeds.push_back(both);
    return seeds;
}

void Mutate(Bytes& data, std::mt19937& random)
{
    // An empty input gets one random byte, so the later cases always have a position to draw.
    if (data.empty()) {
        data.push_back(static_cast<std::uint8_t>(random()));
        return;
    }
    std::uniform_int_distribution<std::size_t> position(0, data.size() - 1);
    switch (random() % 5) {
    case 0:   // flip bytes
        for (int i = 0, n = 1 + static_cast<int>(random() % 6); i < n; ++i)
            data[position(random)] = static_cast<std::uint8_t>(random());
        break;
    case 1:   // cut
        // The new size is below the old one, so a cut always shortens, possibly to nothing.
        data.resize(position(random));
        break;
    case 2: {   // an extreme coded number where a length, id or total may stand
        // Boundaries of 16-bit and 32-bit ranges, zero and negatives, coded the same way as real
        // fields.
        static const std::int32_t extremes[] = {0, -1, 0x7FFF, 0x8000, 0x10000, INT32_MAX, INT32_MIN, 2000, -64};
        Bytes coded;
        AppendInt(coded, extremes[random() % std::size(extremes)]);
        const std::size_t at = position(random);
        data.insert(data.begin() + static_cast<std::ptrdiff_t>(at), coded.begin(), coded.end());
        break;
    }
    case 3:   // continuation bits that never end
        // Appended 0x80 bytes give a coded number that keeps asking for more input at the end of
        // the data.
        data.insert(data.end(), 1 + random() % 8, 0x80);
        break;
    default:   // append garbage
        for (int i = 0, n = 1 + static_cast<int>(random() % 16); i < n; ++i)
            data.push_back(static_cast<std::uint8_t>(random()));
        break;
    }
}

void ReadEveryWay(const Bytes& data)
{
    // Each pass starts the getter cycle at a different offset, so every getter runs at every read
    // position. The three-byte buffer makes GetBytes ask for more than is left near the end.
    for (int way = 0; way < 4; ++way) {
        ZEL::NCCPMessage message;
        message.Allocate(data.size());
        message.Append(data.data(), data.size());
        std::string text;
        std::uint8_t small[3];
        // At most eight reads per pass, ending early once the message has nothing left.
        for (int i = 0; i < 8 && message.Remaining(); ++i) {
            switch ((way + i) % 4) {
            case 0: message.GetInt(); break;
            case 1: message.GetString(text); break;
            case 2: message.GetBytes(small, sizeof small); break;
            default: message.GetReal(); break;
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // Exit status 2 when the command line cannot be read.
    const auto arguments = platform::ReadFuzzArguments(argc, argv, {20261214, 20000, {}});
    if (!arguments)
        return 2;
    platform::PostTargets targets;
    platform::FifoPoster poster(targets);
    Connected link;
    ZEL::NoPanelEvents panels;
    ZEL::RefusingPassthroughSink passthrough;
    ZEL::NControllerServices services{poster, platform::SteadyClock::Instance(), link, panels, passthrough, nullptr};
    ZEL::NRealKelvane controller("Kelvane00", services);
    const auto mainWindow = targets.Register();
    controller.SetMainWindow(mainWindow);
    ZEL::NCCPClient& station = controller;

    std::mt19937 random(arguments->seed);
    const std::vector<Bytes> seeds = Seeds();
    std::size_t runs = 0;
    // One transmit buffer reused every run, so leftover contents from earlier payloads stay in it.
    Bytes transmit(523);
    while (runs < arguments->count) {
        Bytes data = seeds[random() % seeds.size()];
        for (int i = 0, n = 1 + static_cast<int>(random() % 4); i < n; ++i)
            Mutate(data, random);
        ReadEveryWay(data);
        // Asked-for items, so that status replies find requests of every wire type.
        controller.RequestItem(1, 0, false);
        controller.RequestItem(20, 0, false);
        // Index 9500 falls in the 9000–9999 row of type 43, so this request holds a string.
        controller.RequestItem(43, 9500, false);
        // One receive, transmit and transmit-done cycle per payload drives the controller as a
        // live link would.
        station.OnDataReceived(0, data.data(), static_cast<int>(data.size()));
        station.GetTransmitData(0, transmit.data(), static_cast<int>(transmit.size()));
        station.OnTransmitDone(0);
        bool valid = false;
        std::int32_t number = 0;
        std::string text;
        // The buffer sizes equal those of the requests' C++ types, int32 for item 1's long and
        // std::string for item 20, so the copy is not refused for its size.
        controller.ReadItem(1, 0, valid, &number, sizeof number);
        controller.ReadItem(20, 0, valid, &text, sizeof text);
        // Handled as if the link had just gone, so that a configuration query does not wait for answers.
        link.connected = false;
        // A zero timeout takes only the messages already queued, and never blocks.
        while (auto posted = poster.WaitForMessage(std::chrono::milliseconds(0))) {
            try {
                // A failing transaction throws NTransactionException. It is caught so that one bad
                // payload does not end the run.
                controller.OnTransactionDone(static_cast<int>(posted->wParam));
            } catch (const ZEL::NTransactionException&) {
            }
        }
        link.connected = true;
        // Every 5000 payloads the station is disconnected.
        if (++runs % 5000 == 0)
            station.OnDisconnected(0, true);   // clears whatever half-assembled records piled up
    }
    // Runs, dropped chunks and transactions still open are printed, so runs with the same seed and
    // count can be compared.
    std::printf("%zu payloads, %u chunks dropped, %zu transactions left\n", runs, controller.GetDroppedChunkCount(),
                controller.GetTransactionCount());
    return 0;
}
