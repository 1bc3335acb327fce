// Compiled once per build: the library of each build defines which (CNCSUITE_SERIALMARK_LINK or
// CNCSUITE_MOTIONPANEL_LINK) and gets only that build's operations.
#include "CControllerLink.h"

#include <fmt/core.h>

#include <chrono>
#include <ctime>

namespace station {

namespace {

using namespace std::chrono_literals;

constexpr int kBlockStart = 0xAD;
constexpr int kBlockEnd = 0xAC;
constexpr int kCodeOpen = 18;
constexpr int kCodeOutputQueue = 2;
constexpr int kCodePurgeInput = 3;
constexpr int kCodeHandshake = 5;
constexpr int kCodeDiscardNul = 9;
// Each pass of WaitFor waits this long on the port for its byte, so that a long wait does not spin.
constexpr int kWaitPassMs = 5;

// 0xAD before one of these is an ordinary byte, not the start of a block.
bool OpensBlock(int next)
{
    return next != 0x01 && next != 0x03 && next != 0x04 && next != 0x07;
}

long long WholeSeconds(platform::IClock::TimePoint time)
{
    return std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count();
}

}  // namespace

template <typename Build>
BasicControllerLink<Build>::BasicControllerLink(LinkEnvironment environment)
    : m_env(std::move(environment)), m_serial(m_env.serialPorts, m_env.resolvePort), m_tcp(MakeTcpPort())
{
    if (!m_env.clock)
        m_env.clock = &platform::SteadyClock::Instance();
}

template <typename Build>
typename BasicControllerLink<Build>::TcpPortMember BasicControllerLink<Build>::MakeTcpPort()
{
    if constexpr (Build::kTcp)
        return CTcpPort(m_env.connectLimit, m_env.sendPatience, [this] { Pump(); });
    else
        return Nothing{};
}

template <typename Build>
BasicControllerLink<Build>::~BasicControllerLink()
{
    Close();
}

template <typename Build>
bool BasicControllerLink<Build>::OpenSerial(const std::string& portName, int baud, int parity)
{
    Close();   // never leave the other port open behind the one now chosen
    m_kind = PortKind::Serial;
    if (!m_serial.Open(portName, baud, parity)) {
        ReportError();
        return false;
    }
    m_open = true;
    m_linkName = portName;
    return true;
}

template <typename Build>
bool BasicControllerLink<Build>::OpenTCP(const std::string& host, unsigned port)
    requires Build::kTcp
{
    Close();
    m_kind = PortKind::Tcp;
    if (!m_tcp.Open(host, port)) {
        ReportError();
        return false;
    }
    m_open = true;
    m_linkName = fmt::format("{}:{}", host, port);
    return true;
}

template <typename Build>
void BasicControllerLink<Build>::Close()
{
    if (m_kind == PortKind::Serial)
        m_serial.Close();
    if constexpr (Build::kTcp) {
        if (m_kind == PortKind::Tcp)
            m_tcp.Close();
    }
    m_open = false;
}

template <typename Build>
int BasicControllerLink<Build>::OutputQueued()
{
    if (!IsOpen() || m_kind != PortKind::Serial)
        return 0;
    return m_serial.Control(kCodeOutputQueue, nullptr);
}

template <typename Build>
bool BasicControllerLink<Build>::IsOpen() const
{
    return m_open && !Lost();
}

template <typename Build>
bool BasicControllerLink<Build>::Lost() const
{
    if (!m_open)
        return false;
    if (m_kind == PortKind::Serial)
        return m_serial.LineLost();
    if constexpr (Build::kTcp) {
        if (m_kind == PortKind::Tcp)
            return m_tcp.Lost();
    }
    return false;
}

template <typename Build>
int BasicControllerLink<Build>::Control(int code, void* value)
{
    if (!m_open)
        return 0;
    if (code == kCodeOpen)
        return IsOpen() ? 1 : 0;
    int result = 0;
    std::uint32_t error = 0;
    if (m_kind == PortKind::Serial) {
        m_serial.ClearError();
        result = m_serial.Control(code, value);
        error = m_serial.LastError();
    }
    if constexpr (Build::kTcp) {
        if (m_kind == PortKind::Tcp) {
            m_tcp.ClearError();
            result = m_tcp.Control(code, value);
            error = m_tcp.LastError();
        }
    }
    if (error != 0)
        ReportError();
    return result;
}

template <typename Build>
int BasicControllerLink<Build>::ReadPort(std::string& data, int size, int waitMs)
{
    if (m_kind == PortKind::Serial)
        return m_serial.Read(data, size, waitMs);
    if constexpr (Build::kTcp) {
        if (m_kind == PortKind::Tcp)
            return m_tcp.Receive(data, size, waitMs);
    }
    data.clear();
    return -1;
}

template <typename Build>
int BasicControllerLink<Build>::Receive(std::string& out, int size)
{
    return ReceiveWithin(out, size, 0);
}

template <typename Build>
int BasicControllerLink<Build>::ReceiveWithin(std::string& out, int size, int waitMs)
{
    if (!m_open)
        return 0;
    std::string data;
    const int count = ReadPort(data, size, waitMs);
    out.clear();
    if (count <= 0)
        return count;
    PassFramed(data, out);
    return count;
}

// Bytes outside blocks pass as they come; a block is collected from its 0xAD on and passes whole with its
// 0xAC, also when it spans reads. A second 0xAD drops what was collected and starts again.
template <typename Build>
void BasicControllerLink<Build>::PassFramed(const std::string& data, std::string& out)
{
    for (std::size_t i = 0; i < data.size(); ++i) {
        const int c = static_cast<std::uint8_t>(data[i]);
        const int next = i + 1 < data.size() ? static_cast<std::uint8_t>(data[i + 1]) : 0;
        if (c == kBlockStart && OpensBlock(next)) {
            m_inBlock = true;
            m_block.clear();
        }
        if (c == kBlockEnd && m_inBlock) {
            m_inBlock = false;
            out += m_block;
        }
        if (m_inBlock)
            m_block += static_cast<char>(c);
        else
            out += static_cast<char>(c);
    }
}

template <typename Build>
int BasicControllerLink<Build>::Send(const void* bytes, int length)
{
    if (!m_open)
        return Build::kSendWhileClosed;
    const auto* data = static_cast<const std::uint8_t*>(bytes);
    const bool reports = m_reportFlag;
    m_reportFlag = false;   // a send never shows a box
    int sent = -1;
    if (m_kind == PortKind::Serial) {
        sent = m_serial.Write(data, length);
        if (sent < length && m_serial.LastError() != 0) {
            ReportError();
            // A short write on a live line is back-pressure and the caller offers the rest again; once the
            // far end is gone nothing will ever be taken, and a count would keep that caller retrying for good.
            if (m_serial.LineLost())
                sent = -1;
        }
    }
    if constexpr (Build::kTcp) {
        if (m_kind == PortKind::Tcp) {
            sent = m_tcp.Send(data, length);
            if (sent < 0)
                ReportError();
        }
    }
    m_reportFlag = reports;
    return sent;
}

template <typename Build>
int BasicControllerLink<Build>::Send(const std::string& text)
    requires Build::kTcp
{
    return Send(text.data(), static_cast<int>(text.size()));
}

template <typename Build>
bool BasicControllerLink<Build>::SendByte(std::uint8_t byte)
{
    return m_open && Send(&byte, 1) == 1;
}

// On a serial port the byte goes out with the handshake off, and the line gets 100 ms before the handshake
// comes back on. The port has no queue to jump: while bytes of ours wait in its output queue (a controller
// that holds the line while it takes a program), the handshake stays on and the byte waits behind them, for
// with the handshake off they would all go out to a controller that said stop.
template <typename Build>
int BasicControllerLink<Build>::TransmitChar(std::uint8_t byte)
{
    if (!IsOpen())
        return 0;   // a lost line takes no byte, and its handshake cannot be set
    if (m_kind == PortKind::Serial) {
        const bool bypass = OutputQueued() == 0;
        int off = 0;
        int on = 1;
        if (bypass)
            Control(kCodeHandshake, &off);
        const int result = m_serial.TransmitChar(byte);
        Pause(100);
        if (bypass)
            Control(kCodeHandshake, &on);
        return result;
    }
    if constexpr (Build::kTcp) {
        if (m_kind == PortKind::Tcp)
            return m_tcp.TransmitChar(byte);
    }
    return 0;
}

template <typename Build>
std::uint8_t BasicControllerLink<Build>::ReadStatusByte()
    requires Build::kTcp
{
    if (!IsOpen())
        return 0;   // nothing will come: no wait for it
    std::string data;
    const int waitMs = static_cast<int>(m_env.statusByteWait.count());
    return ReadPort(data, 2, waitMs) > 0 ? static_cast<std::uint8_t>(data[0]) : 0;
}

template <typename Build>
bool BasicControllerLink<Build>::WaitFor(char character, int seconds)
{
    if (!m_open)
        return false;
    const long long start = WholeSeconds(m_env.clock->Now());
    std::string got;
    for (;;) {
        Pump();
        ReceiveWithin(got, 2, kWaitPassMs);
        if (got.find(character) != std::string::npos)
            return true;
        if (seconds > 0 && WholeSeconds(m_env.clock->Now()) - start > seconds)
            return false;
        if (!IsOpen())
            return false;
    }
}

template <typename Build>
int BasicControllerLink<Build>::QueryStatus()
    requires Build::kTcp
{
    int keepNul = 0;
    Control(kCodeDiscardNul, &keepNul);   // the status bytes may be 0x00
    Control(kCodePurgeInput);
    TransmitChar(0xE4);
    Pause(100);
    const int low = ReadStatusByte();
    const int high = ReadStatusByte();
    const int word = high * 256 + low;
    TransmitChar(0xED);
    Pause(100);
    const int second = ReadStatusByte();
    ReadStatusByte();   // padding
    int status = 0;
    if (word & 0x8000)
        status = 2;
    else if (word & 0x1000)
        status = 3;
    else if (second & 0x08)
        status = 4;
    else if (word & 0x0200)
        status = 1;
    int discardNul = 1;
    Control(kCodeDiscardNul, &discardNul);
    return status;
}

template <typename Build>
int BasicControllerLink<Build>::CheckReady()
    requires Build::kTcp
{
    int result = 0;
    switch (QueryStatus()) {
    case 1: result = 1; break;
    case 2: Send(std::string("\rM99")); break;
    case 3: Send(std::string("\r!ZX")); break;
    case 4: result = 2; break;
    default: result = 3; break;
    }
    Pause(500);
    return result;
}

template <typename Build>
void BasicControllerLink<Build>::ReportError()
{
    std::uint32_t error = m_serial.LastError();
    std::string call = m_serial.LastCall();
    if constexpr (Build::kTcp) {
        if (m_kind == PortKind::Tcp) {
            error = m_tcp.LastError();
            call = m_tcp.LastCall();
        }
    }
    const std::string text = fmt::format("A communications error has occured: Error {} in {}", error, call);
    // Once the line or the connection has gone every call on it fails alike: a box for each would bury the one
    // message of the caller that says what happened.
    if (m_reportFlag && m_env.prompt && !Lost())
        m_env.prompt->MessageBox(text, m_env.caption, platform::MB_OK);
    if constexpr (Build::kCommLog)
        m_commLog.Append(text, LocalTime());
}

template <typename Build>
bool BasicControllerLink<Build>::EchoTest(const std::string& portName, int baud, int parity)
    requires Build::kEchoTest
{
    Close();
    m_reportFlag = false;
    if (!OpenSerial(portName, baud, parity))
        return false;   // reports stay off
    int off = 0;
    Control(kCodeHandshake, &off);
    TransmitChar(0x91);
    const std::string pattern = kEchoPattern;
    const int length = static_cast<int>(pattern.size());
    bool echoed = WaitFor('>', 5) && WaitFor(' ', 5) && Send(pattern.data(), length) == length;
    if (echoed) {
        Pause(100);
        std::string received;
        Receive(received, length + 2);
        echoed = received == pattern;
    }
    TransmitChar(0x8C);
    TransmitChar(0x91);
    int on = 1;
    Control(kCodeHandshake, &on);
    m_reportFlag = true;
    return echoed;
}

template <typename Build>
void BasicControllerLink<Build>::Pause(int milliseconds)
{
    m_env.clock->SleepFor(std::chrono::milliseconds(milliseconds));
}

template <typename Build>
void BasicControllerLink<Build>::Pump()
{
    if (m_env.pump)
        m_env.pump->PumpFor(0ms);
}

template <typename Build>
std::tm BasicControllerLink<Build>::LocalTime() const
{
    if (m_env.localTime)
        return m_env.localTime();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    return local;
}

// Each build instantiates the members it has one by one: an explicit instantiation of the whole class would,
// with clang 14, also instantiate the members whose requirements the build does not meet.
#define CNCSUITE_LINK_MEMBERS(Link)                                                       \
    template Link::BasicControllerLink(LinkEnvironment);                                  \
    template Link::~BasicControllerLink();                                                \
    template bool Link::OpenSerial(const std::string&, int, int);                         \
    template void Link::Close();                                                          \
    template bool Link::IsOpen() const;                                                   \
    template int Link::OutputQueued();                                                    \
    template bool Link::Lost() const;                                                     \
    template int Link::Control(int, void*);                                               \
    template int Link::Receive(std::string&, int);                                        \
    template int Link::Send(const void*, int);                                            \
    template bool Link::SendByte(std::uint8_t);                                           \
    template int Link::TransmitChar(std::uint8_t);                                        \
    template bool Link::WaitFor(char, int);                                               \
    template void Link::ReportError();

#if defined(CNCSUITE_SERIALMARK_LINK)
CNCSUITE_LINK_MEMBERS(BasicControllerLink<SerialmarkBuild>)
template bool BasicControllerLink<SerialmarkBuild>::OpenTCP(const std::string&, unsigned);
template int BasicControllerLink<SerialmarkBuild>::Send(const std::string&);
template std::uint8_t BasicControllerLink<SerialmarkBuild>::ReadStatusByte();
template int BasicControllerLink<SerialmarkBuild>::QueryStatus();
template int BasicControllerLink<SerialmarkBuild>::CheckReady();
#elif defined(CNCSUITE_MOTIONPANEL_LINK)
CNCSUITE_LINK_MEMBERS(BasicControllerLink<MotionpanelBuild>)
template bool BasicControllerLink<MotionpanelBuild>::EchoTest(const std::string&, int, int);
#else
#error "Build the controller link through station_link_serialmark or station_link_motionpanel."
#endif
#undef CNCSUITE_LINK_MEMBERS

}  // namespace station
