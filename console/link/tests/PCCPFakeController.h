#pragma once
// The far end of the link for the engine's tests: Kelvane controllers at some addresses that answer
// connection and synchronization CIMs and polls, take the master's CDMs (in pieces behind the polls of
// any address) and send CDMs of their own, following the toggle rules of the link.

#include "PCCPFakeSerialPort.h"

#include <array>
#include <cstdint>
#include <deque>
#include <vector>

namespace ZEL::test {

class PCCPFakeController {
public:
    struct Address {
        bool present = false;
        bool acknowledges = true;   // takes the master's CDMs; false: ignores them (never acknowledges)
        bool askSync = false;       // answers the next poll with a synchronization request
        int connectResult = 0;      // the number in the connection answer
        std::deque<std::vector<std::uint8_t>> outgoing;  // CDM payloads for the master
        std::vector<std::vector<std::uint8_t>> received; // the master's CDM payloads taken
        int polls = 0;

        // Link state.
        bool receiveToggle = true;
        std::uint8_t expectedStart = 0x81;
        std::uint8_t transmitStart = 0x81;
        bool inFlight = false;      // a CDM was sent and waits for the master's toggle to move
        bool sentWithT = false;
    };

    explicit PCCPFakeController(PCCPFakeSerialPort& port);
    Address& At(int address) { return m_addresses[static_cast<std::size_t>(address)]; }

private:
    void OnWrite(const std::vector<std::uint8_t>& bytes);
    std::size_t TakeFrame(const std::vector<std::uint8_t>& bytes, std::size_t i);
    void AnswerPoll(int address, bool cim, bool f, bool t);
    void TakeBodyByte(std::uint8_t byte);
    void FinishCdm();

    PCCPFakeSerialPort& m_port;
    std::array<Address, 8> m_addresses;
    // The master CDM being received.
    int m_cdmAddress = -1;
    std::uint8_t m_cdmStart = 0;
    bool m_escape = false;
    std::vector<std::uint8_t> m_body;
};

}  // namespace ZEL::test
