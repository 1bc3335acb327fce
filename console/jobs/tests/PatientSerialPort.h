#pragma once
// The master's port towards a simulated controller, with its reply and write waits stretched. The
// simulator is a thread of the test process: a busy machine can leave it unscheduled for longer than a
// whole poll cycle, which a controller on a real line never is, and the master would then give the
// link up as lost. Everything else passes through unchanged, so a silent or closed far end is still
// found, only later. A test can cut the port off as a killed program's port is: from then on nothing
// written reaches the line and nothing read reaches the master.

#include "ISerialPort.h"

#include <atomic>
#include <memory>

namespace ZEL::test {

class PatientSerialPort final : public platform::ISerialPort {
public:
    // Waits for a reply's first byte and for a write to go out are `patience` times as long.
    // cut (may be none): once it holds, the port is cut off.
    PatientSerialPort(std::unique_ptr<platform::ISerialPort> port, int patience,
                      std::shared_ptr<const std::atomic<bool>> cut = {});

    bool Open(const std::string& device) override { return m_port->Open(device); }
    bool IsOpen() const override { return m_port->IsOpen(); }
    void Close() override { m_port->Close(); }
    bool Configure(const platform::LineSettings& settings) override { return m_port->Configure(settings); }
    platform::LineSettings CurrentSettings() const override { return m_port->CurrentSettings(); }
    std::size_t Write(const std::uint8_t* data, std::size_t length, int timeoutMs) override;
    platform::ReadResult Read(std::uint8_t* buffer, std::size_t maxCount,
                              const platform::ReadTimeouts& timeouts) override;
    void Purge(bool input, bool output) override { m_port->Purge(input, output); }
    void Wake() override { m_port->Wake(); }
    void ClearWake() override { m_port->ClearWake(); }
    std::uint32_t LastError() const override { return m_port->LastError(); }
    bool SetHardwareFlowControl(bool on) override { return m_port->SetHardwareFlowControl(on); }
    bool SetModemLines(bool dtr, bool rts) override { return m_port->SetModemLines(dtr, rts); }
    std::size_t InputWaiting() const override { return m_port->InputWaiting(); }
    std::size_t OutputWaiting() const override { return m_port->OutputWaiting(); }
    bool OutputHeldByCts() const override { return m_port->OutputHeldByCts(); }
    bool OutputHeldByDsr() const override { return m_port->OutputHeldByDsr(); }
    bool HasHungUp() const override { return m_port->HasHungUp(); }

private:
    int Stretched(int milliseconds) const;
    bool IsCut() const { return m_cut && *m_cut; }

    std::unique_ptr<platform::ISerialPort> m_port;
    int m_patience;
    std::shared_ptr<const std::atomic<bool>> m_cut;
};

}  // namespace ZEL::test
