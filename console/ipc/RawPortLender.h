#pragma once
// The COM port that the console drives raw for another program: settings recorded at the open command,
// the port opened at the first send, each send written by a worker thread (the overlapped write) while
// the borrower asks for the progress. A send that arrives while a write is still going is refused, so
// the buffer being written is never replaced under the writer.

#include "RawPortSettings.h"

#include "ISerialPort.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ZEL {

class RawPortLender {
public:
    using PortFactory = std::function<std::unique_ptr<platform::ISerialPort>()>;
    // The device of COM port n.
    using DeviceResolver = std::function<std::string(int port)>;

    static constexpr std::uint32_t kIdle = 0x7FFF;
    static constexpr int kFlowCts = 1;
    static constexpr int kFlowXonXoff = 2;

    // Defaults: termios ports, devices from the port map.
    RawPortLender();
    RawPortLender(PortFactory makePort, DeviceResolver resolveDevice);
    ~RawPortLender();
    RawPortLender(const RawPortLender&) = delete;
    RawPortLender& operator=(const RawPortLender&) = delete;

    // Closes any open raw port and records the settings for the next send.
    void Configure(const RawPortSettings& settings);
    // With bytes: opens the port when closed and starts writing them; false when the port cannot be
    // opened or a write is still in progress. Without bytes: closes the port; true.
    bool Send(const std::vector<std::uint8_t>& bytes);
    // Low word: bytes written of the current send; high word 1 while the port holds its output back.
    // kIdle while no send is in progress. Collects a finished send.
    std::uint32_t Progress();
    void Close();

    bool IsOpen() const;
    const RawPortSettings& Settings() const { return m_settings; }

private:
    bool FlowControlAvailable() const;
    bool Open();
    void Write();
    // Joins the finished writer and empties the send buffer.
    void Collect();
    bool Writing() const { return m_writer.joinable() && !m_drained; }

    PortFactory m_makePort;
    DeviceResolver m_resolveDevice;
    RawPortSettings m_settings;
    std::unique_ptr<platform::ISerialPort> m_port;
    std::vector<std::uint8_t> m_sendBuffer;   // read by the writer while it runs, never changed then
    std::thread m_writer;
    std::atomic<std::size_t> m_written{0};
    std::atomic<bool> m_drained{false};      // the writer is done with the buffer
    std::atomic<bool> m_failed{false};       // the port failed before the whole buffer was written
    std::atomic<bool> m_abort{false};
    std::atomic<bool> m_held{false};         // the last piece waited out its time on the line
};

}  // namespace ZEL
