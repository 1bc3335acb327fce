/*
 * Builds the master-side frames that tests write onto the simulated line. The short frames are a
 * start byte plus a control byte encoded by the shared codec. CDMs take their body from the
 * codec's BuildBody and Stuff, so the test bytes match what the codec produces. Join concatenates
 * several frames into one write.
 */
#pragma once
// Master frames as the tests write them onto the simulated line, built with the shared frame codec.

#include "PCCPFrame.h"

#include <cstdint>
#include <vector>

namespace sim::test {

using Bytes = std::vector<std::uint8_t>;
using ZEL::PCCPFrame;

inline Bytes Clm(int address, bool t, bool f = false)
{
    return {PCCPFrame::kStartClm, PCCPFrame::EncodeControl(address, t, f)};
}

inline Bytes SyncCim(int address, bool t)
{
    // A sync CIM is a CIM whose control byte has f set.
    return {PCCPFrame::kStartCim, PCCPFrame::EncodeControl(address, t, true)};
}

inline Bytes ConnectionCim(int address)
{
    // A connection CIM carries an encoded number 0 after the control byte, with t set.
    return {PCCPFrame::kStartCim, PCCPFrame::EncodeControl(address, true, false), PCCPFrame::EncodeNumber(0)};
}

inline Bytes CdmHeader(std::uint8_t start, int address, bool t)
{
    return {start, PCCPFrame::EncodeControl(address, t, false)};
}

inline Bytes StuffedBody(const Bytes& payload)
{
    const Bytes body = PCCPFrame::BuildBody(payload.data(), payload.size());
    Bytes stuffed;
    PCCPFrame::Stuff(body.data(), body.size(), stuffed);
    return stuffed;
}

// A whole master CDM: header and stuffed body.
inline Bytes MasterCdm(std::uint8_t start, int address, bool t, const Bytes& payload)
{
    Bytes frame = CdmHeader(start, address, t);
    const Bytes body = StuffedBody(payload);
    frame.insert(frame.end(), body.begin(), body.end());
    return frame;
}

inline Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

}  // namespace sim::test
