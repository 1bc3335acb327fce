/*
 * Checks TcpStream end to end over the loopback interface, each side a real socket: bytes carried
 * both ways, read time limits and wakes, a peer that closes, refused and malformed addresses, and
 * a bounded Accept. Each test builds its own listener on a port the system picks, so tests never
 * collide over a fixed port.
 */
#include "TcpListener.h"
#include "TcpStream.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using platform::ReadStatus;
using platform::TcpListener;
using platform::TcpStream;

// A connected pair: the listener binds port 0, so the system picks a free port that Port() then
// reports, the client connects to it, and Accept hands the other end to server.
struct Pair {
    TcpListener listener;
    TcpStream client;
    TcpStream server;

    Pair() {
        EXPECT_TRUE(listener.Listen("127.0.0.1", 0));
        EXPECT_TRUE(client.Connect("127.0.0.1", listener.Port(), 5000));
        EXPECT_TRUE(listener.Accept(server, 5000));
    }
};

TEST(TcpStreamTest, CarriesEveryByteValueBothWays) {
    Pair pair;
    // 16384 bytes that repeat the values 0 to 255 sixty-four times, so every byte value crosses
    // the connection.
    std::vector<std::uint8_t> bytes(256 * 64);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i);
    ASSERT_EQ(pair.client.Write(bytes.data(), bytes.size(), 5000), bytes.size());
    std::vector<std::uint8_t> got(bytes.size());
    auto result = pair.server.Read(got.data(), got.size(), {10000, 5000});
    EXPECT_EQ(result.status, ReadStatus::Complete);
    EXPECT_EQ(got, bytes);

    ASSERT_EQ(pair.server.Write(bytes.data(), 3, 5000), 3u);
    // Only 3 bytes are sent against room for 16384; with a second limit of 50 ms the read stops
    // with the 3 that came and reports Interval rather than waiting out the 10 s.
    result = pair.client.Read(got.data(), got.size(), {10000, 50});
    EXPECT_EQ(result.status, ReadStatus::Interval);
    EXPECT_EQ(result.count, 3u);
}

TEST(TcpStreamTest, QuietPeerTimesOutAndWakeInterruptsAWait) {
    Pair pair;
    std::uint8_t byte = 0;
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(pair.client.Read(&byte, 1, {100, 0}).status, ReadStatus::TimedOut);
    // 90 ms rather than 100 leaves room for clock granularity while still showing the read waited
    // instead of returning at once.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 90ms);

    std::thread waker([&] {
        std::this_thread::sleep_for(50ms);
        pair.client.Wake();
    });
    EXPECT_EQ(pair.client.Read(&byte, 1, {60000, 0}).status, ReadStatus::Woken);
    waker.join();
    // The wake is cleared before the next read, which with a zero limit then reports TimedOut
    // rather than Woken.
    pair.client.ClearWake();
    EXPECT_EQ(pair.client.Read(&byte, 1, {0, 0}).status, ReadStatus::TimedOut);
}

TEST(TcpStreamTest, ClosedPeerFailsReadsAndWrites) {
    Pair pair;
    pair.server.Close();
    std::uint8_t byte = 0;
    // The client is not told of the close directly; its read notices the connection ended and
    // fails.
    EXPECT_EQ(pair.client.Read(&byte, 1, {5000, 0}).status, ReadStatus::Failed);
    EXPECT_TRUE(pair.client.PeerClosed());
    EXPECT_EQ(pair.client.Write(&byte, 1, 1000), 0u);   // and no SIGPIPE ends the test
}

TEST(TcpStreamTest, RefusedConnectionFailsAtOnce) {
    TcpListener listener;
    ASSERT_TRUE(listener.Listen("127.0.0.1", 0));
    unsigned short port = listener.Port();
    // Closing the listener leaves a port that had just been bound with nothing listening on it, so
    // the connect is refused.
    listener.Close();
    TcpStream stream;
    EXPECT_FALSE(stream.Connect("127.0.0.1", port, 5000));
    EXPECT_EQ(stream.LastError(), static_cast<std::uint32_t>(ECONNREFUSED));
    EXPECT_FALSE(stream.IsOpen());
}

TEST(TcpStreamTest, OpenTakesHostAndPort) {
    TcpListener listener;
    ASSERT_TRUE(listener.Listen("127.0.0.1", 0));
    TcpStream stream;
    EXPECT_TRUE(stream.Open("127.0.0.1:" + std::to_string(listener.Port())));

    struct Case {
        const char* device;
        bool ok;
    } cases[] = {{"localhost:80", true}, {"10.0.0.1:65535", true}, {"host", false}, {":80", false},
                 {"host:", false},       {"host:0", false},         {"host:70000", false}, {"host:8x", false}};
    for (const Case& c : cases) {
        std::string host;
        unsigned short port = 0;
        EXPECT_EQ(TcpStream::SplitHostPort(c.device, host, port), c.ok) << c.device;
    }
    TcpStream bad;
    EXPECT_FALSE(bad.Open("no-port"));
    EXPECT_EQ(bad.LastError(), static_cast<std::uint32_t>(EINVAL));
}

TEST(TcpStreamTest, AcceptWaitsWithALimit) {
    TcpListener listener;
    ASSERT_TRUE(listener.Listen("127.0.0.1", 0));
    TcpStream stream;
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(listener.Accept(stream, 100));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 90ms);
    listener.Wake();
    // The wake is given before this Accept is called, and this Accept still returns false despite
    // its 60 s limit.
    EXPECT_FALSE(listener.Accept(stream, 60000));
}

}  // namespace
