#pragma once
// What the link engine tells the station on its comms thread: connections made and lost, data to
// send, data received and data delivered. Every call runs on the comms thread.

#include <cstdint>

namespace ZEL {

class NCCPClient {
public:
    virtual ~NCCPClient() = default;

    virtual void OnConnected(int address) = 0;
    // lost: an established connection broke down; false when the master shut the address down.
    virtual void OnDisconnected(int address, bool lost) = 0;
    // An address polled since it was switched on has not answered for a while: told once, so that a
    // controller that is off when the console starts is named as a lost one is.
    virtual void OnNotAnswering(int address) { (void)address; }
    // Writes one CDM payload of at most max bytes into buffer; returns its length, 0 for nothing to send.
    virtual int GetTransmitData(int address, std::uint8_t* buffer, int max) = 0;
    // One CDM payload that passed every check.
    virtual void OnDataReceived(int address, const std::uint8_t* data, int length) = 0;
    // The last payload handed out by GetTransmitData was acknowledged.
    virtual void OnTransmitDone(int address) = 0;
};

}  // namespace ZEL
