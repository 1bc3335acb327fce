// Bounded fuzz run of the link's framing of controller bytes: random bytes, rich in block starts and ends and
// the bytes that follow an ordinary 0xAD, cut into random reads and taken through Receive with random buffer
// sizes. Checked: nothing crashes (ASan/UBSan); the link never passes on more bytes than it read, and what it
// passes is what was read in order, blocks held back but never changed.
//
// Usage: ReceiveFramingFuzz [--seed=N] [--count=N]

#include "FuzzArguments.h"
#include "CControllerLink.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <random>
#include <string>

namespace {

// A port that hands out the reads it is given.
class ReplayPort final : public platform::ISerialPort {
public:
    explicit ReplayPort(std::deque<std::string>* reads) : m_reads(reads) {}
    bool Open(const std::string&) override { return m_open = true; }
    bool IsOpen() const override { return m_open; }
    void Close() override { m_open = false; }
    bool Configure(const platform::LineSettings& settings) override { return true; }
    platform::LineSettings CurrentSettings() const override { return {}; }
    std::size_t Write(const std::uint8_t*, std::size_t length, int) override { return length; }
    platform::ReadResult Read(std::uint8_t* buffer, std::size_t maxCount, const platform::ReadTimeouts&) override
    {
        platform::ReadResult result;
        if (m_reads->empty() || maxCount == 0)
            return result;
        std::string& next = m_reads->front();
        result.count = std::min(maxCount, next.size());
        std::memcpy(buffer, next.data(), result.count);
        next.erase(0, result.count);
        if (next.empty())
            m_reads->pop_front();
        result.status = platform::ReadStatus::Interval;
        return result;
    }
    void Purge(bool, bool) override {}
    void Wake() override {}
    void ClearWake() override {}
    std::uint32_t LastError() const override { return 0; }

private:
    std::deque<std::string>* m_reads;
    bool m_open = false;
};

bool IsSubsequence(const std::string& part, const std::string& whole)
{
    std::size_t at = 0;
    for (char c : part) {
        at = whole.find(c, at);
        if (at == std::string::npos)
            return false;
        ++at;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    const auto arguments = platform::ReadFuzzArguments(argc, argv, {32, 20000, {}});
    if (!arguments)
        return 2;
    const auto iterations = static_cast<unsigned>(arguments->count);
    std::mt19937 random(arguments->seed);
    const unsigned char favoured[] = {0xAD, 0xAC, 0x01, 0x03, 0x04, 0x07, 0x00, 0x06, 'E'};
    for (unsigned i = 0; i < iterations; ++i) {
        std::string stream(random() % 300, '\0');
        for (char& c : stream)
            c = static_cast<char>(random() % 2 ? favoured[random() % sizeof favoured] : random() % 256);
        std::deque<std::string> reads;
        for (std::size_t at = 0; at < stream.size();) {
            const std::size_t length = 1 + random() % std::min<std::size_t>(stream.size() - at, 40);
            reads.push_back(stream.substr(at, length));
            at += length;
        }
        station::LinkEnvironment environment;
        environment.serialPorts = [&reads] { return std::make_unique<ReplayPort>(&reads); };
        environment.resolvePort = [](const std::string& name) { return name; };
        station::SerialmarkControllerLink link(environment);
        int nul = 0;
        link.OpenSerial("COM1", 9600, 0);
        link.Control(9, &nul);   // every byte reaches the framing, NUL included
        long long read = 0;
        std::string passed;
        for (int guard = 0; !reads.empty() && guard < 10000; ++guard) {
            std::string out;
            const int count = link.Receive(out, 1 + static_cast<int>(random() % 64));
            read += std::max(count, 0);
            passed += out;
            if (static_cast<long long>(passed.size()) > read) {
                std::fprintf(stderr, "ReceiveFramingFuzz: passed %zu bytes of %lld read (iteration %u)\n",
                             passed.size(), read, i);
                return 1;
            }
        }
        if (!IsSubsequence(passed, stream)) {
            std::fprintf(stderr, "ReceiveFramingFuzz: passed bytes that were not read (iteration %u)\n", i);
            return 1;
        }
    }
    return 0;
}
