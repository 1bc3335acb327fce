#pragma once
// One controller address of the simulated line: the slave side of the CCP link. It answers the
// master's CLMs and CIMs, keeps the toggles and start bytes of both directions, takes in master CDMs
// and sends its own queued payloads as CDMs in its answers to CLMs.

#include "SimFaultSettings.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace sim {

// What the station did, for tests and the demo's display.
struct SimStationCounters {
    unsigned answers = 0;            // replies sent
    unsigned connections = 0;        // connections accepted
    unsigned synchronizations = 0;   // synchronizations completed
    unsigned cdmsReceived = 0;       // master CDMs delivered
    unsigned cdmRepeats = 0;         // master CDMs received again (already delivered)
    unsigned cdmErrors = 0;          // master CDMs dropped (FCS, broken body, wrong start byte)
    unsigned cdmsSent = 0;           // controller CDMs the master acknowledged
    unsigned cdmResends = 0;         // controller CDMs sent again
};

class SimSlaveStation {
public:
    using Bytes = std::vector<std::uint8_t>;

    explicit SimSlaveStation(int address);

    int Address() const { return m_address; }
    bool IsConnected() const { return m_connected; }
    SimFaultSettings& Faults() { return m_faults; }
    const SimStationCounters& Counters() const { return m_counters; }

    // Queues one payload (1..2000 bytes) to send to the master as a CDM.
    void Queue(Bytes payload);
    std::size_t QueuedCount() const { return m_outbox.size(); }
    // Sends this payload again and again whenever nothing else is queued (empty: stops).
    void Stream(Bytes payload) { m_stream = std::move(payload); }

    // Master frames addressed to this station. Each returns the reply; empty means no answer.
    Bytes OnPoll(bool t, bool f);
    Bytes OnSyncCim(bool t);
    Bytes OnConnectionCim(int number);
    void OnCdmHeader(std::uint8_t start, bool t);
    // The unstuffed body of a master CDM. Returns the payload when it is new and passed its checks.
    std::optional<Bytes> OnCdmBody(const Bytes& body);
    void OnCdmBroken();

private:
    void ResetLink();
    void ObserveMasterToggle(bool t);
    bool ReplyToggle();
    Bytes Answer(Bytes reply);
    Bytes ControlReply(std::uint8_t start, bool f);
    Bytes CdmReply();

    int m_address;
    SimFaultSettings m_faults;
    SimStationCounters m_counters;
    bool m_connected = false;

    // Receiving master CDMs.
    bool m_receiveToggle = true;            // flipped after each master CDM taken in whole
    std::uint8_t m_expectedStart = 0x81;    // start byte of the next new master CDM
    std::uint8_t m_headerStart = 0;         // start byte of the CDM being received
    bool m_acknowledgementDue = false;      // a master CDM was taken in and not yet acknowledged
    // The toggle our first answer to the present synchronization carried. A master that missed that
    // answer asks again; it must hear the same toggle, for our reset has already wiped the one that
    // tells whether its last CDM arrived. Forgotten when the master sends anything but a
    // synchronization CIM.
    std::optional<bool> m_synchronizationToggle;

    // Sending controller CDMs.
    bool m_masterToggle = true;             // the master's receive toggle as last seen
    std::uint8_t m_transmitStart = 0x81;
    bool m_cdmInFlight = false;             // the head of the outbox was sent and awaits the master's flip
    std::deque<Bytes> m_outbox;
    Bytes m_stream;
};

}  // namespace sim
