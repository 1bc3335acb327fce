#pragma once
// One CCP master station: the link engine of one COM port and the controllers on its eight addresses.
// The engine's callbacks are handed on to the controller at the address, and dropped where none sits.

#include "NCCPClient.h"
#include "PCCPPort.h"

#include "IPrompt.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

namespace ZEL {

class PCCPMasterStation : public NCCPClient {
public:
    static constexpr int kAddresses = 8;
    static constexpr int kAllAddresses = -1;

    // prompt: where port failures are reported; null while the main window is not visible.
    explicit PCCPMasterStation(platform::IPrompt* prompt = nullptr);
    PCCPMasterStation(platform::IPrompt* prompt, PCCPPortServices services);
    ~PCCPMasterStation() override = default;

    PCCPPort& Port() { return m_port; }
    const PCCPPort& Port() const { return m_port; }
    void SetPrompt(platform::IPrompt* prompt) { m_prompt = prompt; }

    // The controller at an address (null: none). The controllers belong to the controller directory.
    // Setting waits for a callback in progress on the comms thread, so a controller taken off its
    // address here may be deleted as soon as this returns.
    void SetController(int address, NCCPClient* controller);
    NCCPClient* GetController(int address) const;
    bool FindAddress(const NCCPClient* controller, int& address) const;

    // Opens (enables the addresses with a controller and opens the port) or closes (disables) one
    // address or kAllAddresses. A failed open is reported through the prompt, or on stderr while there is
    // none; the comms thread then looks for the port until it opens.
    bool Connect(int address, bool open);
    // While the port that failed to open is still not open: what failed, for the status bar ("Com 1 cannot be
    // opened (No such file or directory): waiting for it to appear", "Com 1 is held by another program: waiting
    // for it to be let go"); empty otherwise.
    std::string MissingPortText() const;
    std::uint32_t GetStatistic(int address, int id) const { return m_port.GetStatistic(address, id); }

    void OnConnected(int address) override;
    void OnDisconnected(int address, bool lost) override;
    void OnNotAnswering(int address) override;
    int GetTransmitData(int address, std::uint8_t* buffer, int max) override;
    void OnDataReceived(int address, const std::uint8_t* data, int length) override;
    void OnTransmitDone(int address) override;

private:
    bool IsAddress(int address) const { return address >= 0 && address < kAddresses; }
    void ReportOpenFailure(std::uint32_t error);

    std::array<std::atomic<NCCPClient*>, kAddresses> m_controllers{};
    // Held around every forwarded callback and while the controller table changes. Recursive, since
    // a controller may look itself up (FindAddress) from inside its callback.
    mutable std::recursive_mutex m_callbackLock;
    platform::IPrompt* m_prompt;
    std::string m_openFailure;   // why the port last failed to open; empty once it opened
    std::uint32_t m_openError = 0;
    // Last member: the comms thread is stopped before the controller table goes.
    PCCPPort m_port;
};

}  // namespace ZEL
