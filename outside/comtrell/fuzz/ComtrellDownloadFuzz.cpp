// Bounded fuzz run of the control's receive path while a module download runs: a machine on loopback TCP that
// acknowledges the module's frames, but mixes random bytes, broken and unexpected private frames, wrong
// answers and dropped connections into what it says. Checked: nothing crashes (ASan/UBSan), every download
// reports -1 first, then rising shares of 1 to 99, then exactly one end (100 or -2), within its time-out.
//
// Usage: ComtrellDownloadFuzz [--seed=N] [--count=N]

#include "FuzzArguments.h"
#include "ComtrellControl.h"
#include "ComtrellWire.h"
#include "DbiFile.h"
#include "PrivateFrameReader.h"
#include "TempFolder.h"

#include <FifoMessagePump.h>
#include <FifoPoster.h>
#include <PostTargets.h>
#include <Registry.h>
#include <TcpListener.h>
#include <TcpStream.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The far end: answers each host frame, with noise, until told to stop.
class NoisyMachine {
public:
    NoisyMachine(platform::TcpListener& listener, unsigned seed) : m_listener(listener), m_random(seed) {}

    // Serves one connection at a time. When the host closes the link or Answer drops it, the
    // reader is reset, so a frame cut by the drop does not run into the next connection. Accept
    // and Read are given short waits so the loop checks stop between them.
    void Run(const std::atomic<bool>& stop) {
        platform::TcpStream stream;
        // Only frames with host letters reach Answer; the host's stream bytes are ignored.
        comtrell::PrivateFrameReader reader(
            comtrell::IsHostLetter, [](const std::uint8_t*, std::size_t) {},
            [&](char letter, const std::string&) { Answer(stream, letter); });
        std::uint8_t buffer[4096];
        while (!stop) {
            if (!stream.IsOpen() || stream.PeerClosed()) {
                stream.Close();
                m_listener.Accept(stream, 20);
                reader.Reset();
                continue;
            }
            auto result = stream.Read(buffer, sizeof buffer, {10, 0});
            if (result.count > 0) reader.Feed(buffer, result.count);
        }
    }

private:
    // Builds zero to two pieces, each either a fixed fragment or one random byte. The fragments
    // include frame starts left unfinished, stray end bytes and complete frames with unexpected
    // letters.
    std::string Noise() {
        static const std::string pieces[] = {"\xAD", "\xAD" "a", "\xAD" "m0001", "\xAD" "a0000", "\xAC", "\x11",
                                             ">", ":", "\xAD\x05#1\xAC", comtrell::EncodeFrame('r', "M2"),
                                             comtrell::EncodeFrame('m', "0"), comtrell::EncodeFrame('m', "no"),
                                             comtrell::EncodeFrame('a'), comtrell::EncodeFrame('s'), "\xAD" "aFFFF"};
        std::string noise;
        for (int n = static_cast<int>(m_random() % 3); n > 0; --n) {
            if (m_random() % 2) {
                noise += pieces[m_random() % (sizeof pieces / sizeof *pieces)];
            } else {
                noise.push_back(static_cast<char>(m_random()));
            }
        }
        return noise;
    }

    void Answer(platform::TcpStream& stream, char letter) {
        // Noise comes before the answer with a chance of one in four, and after it with another,
        // independent one in four.
        std::string out = m_random() % 4 == 0 ? Noise() : std::string();
        unsigned roll = m_random() % 100;
        // Out of each hundred rolls, 0 and 1 drop the link and 2 to 5 leave the frame unanswered.
        // For a job end, 6 to 69 answer "0" and 70 or more answer a refusal.
        if (roll < 2) {
            stream.Close();   // the link drops
            return;
        }
        if (roll < 6) return;   // this frame is never acknowledged
        // Request, host-session and reboot frames get no acknowledgement; every other frame gets
        // one. The job end's module answer follows its acknowledgement.
        if (letter != comtrell::kRequest && letter != comtrell::kHostSession && letter != comtrell::kReboot) {
            out += comtrell::EncodeFrame(comtrell::kAcknowledge);
        }
        if (letter == comtrell::kJobEnd) {
            out += comtrell::EncodeFrame(comtrell::kModuleAnswer, roll < 70 ? "0" : "refused");
        }
        if (m_random() % 4 == 0) out += Noise();
        stream.Write(reinterpret_cast<const std::uint8_t*>(out.data()), out.size(), 1000);
    }

    platform::TcpListener& m_listener;
    std::mt19937 m_random;
};

class ProgressSink : public IComtrellEvents {
public:
    explicit ProgressSink(ComtrellControl& control) : m_control(control) {}
    std::vector<short> codes;
    // The received host text is read and dropped; the check looks only at progress codes.
    void DataReceived(short, long) override {
        std::string text;
        while (m_control.ReadText(text, 100) > 0) {}
    }
    void DownloadProgress(short code) override { codes.push_back(code); }
    void MachineReset() override {}
    void HostResult(short, const std::string&) override {}
    void SleepRequest() override {}
    void WakeupRequest() override {}

private:
    ComtrellControl& m_control;
};

// Requires -1 first, 100 or -2 last, and strictly rising values from 1 to 99 between them. -1, 12,
// 40, 100 passes; -1, 40, 40, -2 fails, and so does a lone -1.
bool Valid(const std::vector<short>& codes) {
    if (codes.size() < 2 || codes.front() != -1) return false;
    short last = 0;
    for (std::size_t i = 1; i + 1 < codes.size(); ++i) {
        if (codes[i] < 1 || codes[i] > 99 || codes[i] <= last) return false;
        last = codes[i];
    }
    return codes.back() == 100 || codes.back() == -2;
}

}  // namespace

int main(int argc, char** argv) {
    const auto arguments = platform::ReadFuzzArguments(argc, argv, {33, 40, {}});
    if (!arguments)
        return 2;
    const auto iterations = static_cast<unsigned>(arguments->count);
    const unsigned seed = arguments->seed;
    TempFolder home(true);
    std::string dbi = home / "fuzz.dbi";
    // The module is 12000 bytes, every one of them 0xAD, the frame start byte.
    DbiFile::Write(dbi, "1.1", "RQ32", {{{"MOTION", 3, "1.0", 0}, "RQ32", std::string(12000, '\xAD')}});

    platform::TcpListener listener;
    if (!listener.Listen("127.0.0.1", 0)) return 1;
    std::atomic<bool> stop{false};
    NoisyMachine machine(listener, seed);
    std::thread far([&] { machine.Run(stop); });

    // Before any connect, the listener's port is stored as AddressPort under the control's
    // settings key.
    platform::RegSetDword(platform::HKEY_CURRENT_USER, ComtrellControl::kSettingsKey, "AddressPort", listener.Port());
    platform::PostTargets targets;
    platform::FifoPoster poster(targets);
    platform::PostTargetId target = targets.Register();
    ComtrellControl control;
    ProgressSink sink(control);
    // The pump's handler calls DeliverEvents for each posted event message. The waiting loops
    // below pump so that progress codes can reach the sink.
    platform::FifoMessagePump pump(poster, [&](const platform::PostedMessage& m) {
        if (m.message == ComtrellControl::kEventMessage) control.DeliverEvents();
    });
    control.SetPoster(&poster, target);
    control.SetMessagePump(&pump);
    control.SetEventSink(&sink);
    control.SetTimeout(300);
    control.PrepareConnect(true);
    control.SetAddress("127.0.0.1");
    control.SetDbiFile(dbi);
    int failures = 0;
    int stored = 0;
    int failed = 0;
    // The run stops at the first failing iteration. An iteration is skipped if its connect throws
    // or its download does not start.
    for (unsigned i = 0; i < iterations && failures == 0; ++i) {
        if (!control.IsConnected()) {
            try {
                control.ConnectAddress();
            } catch (const ComtrellError&) {
                continue;
            }
        }
        sink.codes.clear();
        if (!control.StartModuleDownload("MOTION", false)) continue;
        auto deadline = Clock::now() + 20s;
        // Pumps until an end code follows at least one other code, or 20 seconds pass.
        while (!(sink.codes.size() >= 2 && (sink.codes.back() == 100 || sink.codes.back() == -2)) &&
               Clock::now() < deadline) {
            pump.PumpFor(10ms);
        }
        pump.PumpFor(50ms);   // nothing may follow the end
        // Counted by the last code. A run that timed out counts as failed here, and Valid then
        // rejects it.
        if (!sink.codes.empty()) (sink.codes.back() == 100 ? stored : failed) += 1;
        if (!Valid(sink.codes)) {
            std::fprintf(stderr, "ComtrellDownloadFuzz: progress out of order in iteration %u:", i);
            for (short code : sink.codes) std::fprintf(stderr, " %d", code);
            std::fprintf(stderr, "\n");
            ++failures;
        }
    }
    // The far thread ends at its next check of stop and is joined before the counts are printed.
    control.Disconnect();
    stop = true;
    far.join();
    std::printf("ComtrellDownloadFuzz: %d downloads stored, %d failed\n", stored, failed);
    return failures == 0 ? 0 : 1;
}
