#pragma once
// One event of the master's byte stream as the simulated controller sees it.

#include <cstdint>
#include <vector>

namespace sim {

struct SimMasterFrame {
    enum class Kind {
        Poll,            // CLM
        SyncCim,         // synchronization CIM
        ConnectionCim,   // connection CIM with its coded number
        CdmHeader,       // start and control byte of a master CDM; the body follows in pieces
        CdmBody,         // the unstuffed body (length, payload, FCS) of the CDM begun by the last header;
                     // address, toggles and start byte repeat that header
        CdmBroken        // the body of the current CDM cannot be a valid one (bad escape or length)
    };

    Kind kind = Kind::Poll;
    int address = 0;
    bool t = false;
    bool f = false;
    std::uint8_t start = 0;            // CdmHeader
    int number = -1;                   // ConnectionCim: the coded number, -1 when not a code word
    std::vector<std::uint8_t> body;    // CdmBody
};

}  // namespace sim
