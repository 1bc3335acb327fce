#pragma once
// The station tools' link to one motion controller, over a serial port or a TCP/IP connection: open, close,
// send, receive, immediate bytes, a status query and a ready check built on them, and a wait for a
// character. It owns both ports and forwards each call to the one the last open chose.
//
// The controller's byte stream carries out-of-band blocks from 0xAD to 0xAC. Receive holds a block back until
// its 0xAC has come and then passes it whole, so that a caller never sees half a block; 0xAD followed by
// 0x01, 0x03, 0x04 or 0x07 is an ordinary byte, and so is an 0xAC outside a block. Status bytes are read from
// the port directly, past the framing: a status byte of 0xAD is no block.
//
// While the link is closed every transfer does nothing and answers its closed value: Receive, Control,
// TransmitChar and ReadStatusByte 0, SendByte and WaitFor false, Send -1 (0 in Motionpanel's build). A TCP
// peer that closes the connection, or a serial line whose far end has gone (the device hung up or was
// unplugged), leaves the link lost: counted as closed (Control(18) 0, WaitFor ends false, TransmitChar and
// ReadStatusByte do nothing and answer 0 at once) while Send answers -1 (on a serial line a short count would
// only invite the caller to offer the rest again), and no failure on it shows a box, since every call fails
// alike from then on: the caller tells what happened, once.
//
// Failures are reported as "A communications error has occured: Error %d in %s" (the errno value and the
// call's Win32 name) through the prompt, unless reports are off: a send and an echo test never show one.
// Waiting runs the message pump between passes and pauses on the clock, so tests need neither.
//
// One class in two builds (LinkBuilds.h): BasicControllerLink<SerialmarkBuild> and <MotionpanelBuild>, each
// compiled into its own library; CControllerLink names the one a program links. Single-threaded: all calls
// on the thread that owns the caller's windows.

#include "CCommLog.h"
#include "CSerialPort.h"
#include "CTcpPort.h"
#include "LinkBuilds.h"
#include "LinkEnvironment.h"

#include <cstdint>
#include <string>
#include <type_traits>

namespace station {

enum class PortKind { None = 0, Serial = 1, Tcp = 2 };

template <typename Build>
class BasicControllerLink {
public:
    // The 64-character pattern of the echo test.
    static constexpr const char* kEchoPattern = "` 0123456789AbCdEfGhIjKlMnOpQrStUvWxYzAbCdEfGhIjKlMnOpQrStUvWxYz";

    explicit BasicControllerLink(LinkEnvironment environment = {});
    ~BasicControllerLink();
    BasicControllerLink(const BasicControllerLink&) = delete;
    BasicControllerLink& operator=(const BasicControllerLink&) = delete;

    // parity in Win32 values: 0 none, 1 odd, 2 even (the station tools store 0 or 2).
    bool OpenSerial(const std::string& portName, int baud, int parity);
    bool OpenTCP(const std::string& host, unsigned port)
        requires Build::kTcp;
    void Close();

    int Control(int code, void* value = nullptr);
    // The count read from the port (0 or less when nothing was read); out holds what passes the framing.
    int Receive(std::string& out, int size);
    int Send(const void* bytes, int length);
    int Send(const std::string& text)
        requires Build::kTcp;
    bool SendByte(std::uint8_t byte);
    int TransmitChar(std::uint8_t byte);
    std::uint8_t ReadStatusByte()
        requires Build::kTcp;
    // Seconds of 0 or less wait without limit; a time-out shows nothing.
    bool WaitFor(char character, int seconds);
    // 2 busy (bit 15), 3 (bit 12), 4 (second byte bit 3), 1 ready (bit 9), 0 otherwise.
    int QueryStatus()
        requires Build::kTcp;
    // 1 ready, 0 after sending the class's recovery command, 2 and 3 for classes 4 and 0.
    int CheckReady()
        requires Build::kTcp;
    void ReportError();
    // True when a controller on the port answers and echoes the test pattern at these settings.
    bool EchoTest(const std::string& portName, int baud, int parity)
        requires Build::kEchoTest;

    // Bytes written that the controller has not taken yet: the serial port's output queue, which its handshake
    // holds back while it takes no data; 0 on TCP/IP, whose send returns once the connection took the bytes.
    int OutputQueued();
    bool IsOpen() const;
    // Opened, and then the line or the connection went away.
    bool Lost() const;
    PortKind Kind() const { return m_kind; }
    const std::string& LinkName() const { return m_linkName; }
    bool ReportsOn() const { return m_reportFlag; }
    const CSerialPort& Serial() const { return m_serial; }
    const CCommLog& CommLog() const
        requires Build::kCommLog
    {
        return m_commLog;
    }

private:
    struct Nothing {};
    using TcpPortMember = std::conditional_t<Build::kTcp, CTcpPort, Nothing>;
    using CommLogMember = std::conditional_t<Build::kCommLog, CCommLog, Nothing>;

    TcpPortMember MakeTcpPort();
    int ReceiveWithin(std::string& out, int size, int waitMs);
    int ReadPort(std::string& data, int size, int waitMs);
    void PassFramed(const std::string& data, std::string& out);
    void Pause(int milliseconds);
    void Pump();
    std::tm LocalTime() const;

    LinkEnvironment m_env;
    std::string m_linkName;
    bool m_reportFlag = true;
    bool m_inBlock = false;
    std::string m_block;
    PortKind m_kind = PortKind::None;
    bool m_open = false;
    CSerialPort m_serial;
    TcpPortMember m_tcp;   // built in place: a prvalue cannot fill an overlapping member
    [[no_unique_address]] CommLogMember m_commLog;
};

using SerialmarkControllerLink = BasicControllerLink<SerialmarkBuild>;
using MotionpanelControllerLink = BasicControllerLink<MotionpanelBuild>;

}  // namespace station

// The build a program links (its library defines which).
#if defined(CNCSUITE_SERIALMARK_LINK) && !defined(CNCSUITE_MOTIONPANEL_LINK)
using CControllerLink = station::SerialmarkControllerLink;
#elif defined(CNCSUITE_MOTIONPANEL_LINK) && !defined(CNCSUITE_SERIALMARK_LINK)
using CControllerLink = station::MotionpanelControllerLink;
#endif
