/*
 * Keeps one address's link state: activation from idle, resetting toggles and CDM counters, and a
 * staging buffer holding one stuffed CDM body.
 */
#include "PCCPSlot.h"

#include "PCCPFrame.h"

namespace ZEL {

bool PCCPSlot::Activate()
{
    PCCPSlotState expected = SlotIdle;
    // Checked before the fields are reset, so a slot that has left idle keeps them; the
    // compare-exchange below still refuses if the state changed in between.
    if (m_state.load() != SlotIdle)
        return false;
    hasBeenConnected.store(false);
    // An idle slot is not polled: the comms thread does not touch these meanwhile.
    unansweredSince.reset();
    toldUnanswered = false;
    return m_state.compare_exchange_strong(expected, SlotSynchronizing);
}

void PCCPSlot::ResetLink()
{
    receiveToggle = true;
    transmitToggle = true;
    transmitStart = PCCPFrame::kStartCdmA;
    receiveStart = PCCPFrame::kStartCdmA;
}

void PCCPSlot::ResetCdmCounts()
{
    failures = 0;
    resendCount = 0;
    acknowledgementWait = 0;
}

void PCCPSlot::Stage(const std::uint8_t* payload, std::size_t length)
{
    // Reserving the full staging size once lets later stages reuse the same allocation.
    if (m_staging.capacity() < PCCPFrame::kStagingSize)
        m_staging.reserve(PCCPFrame::kStagingSize);
    m_staging.clear();
    const std::vector<std::uint8_t> body = PCCPFrame::BuildBody(payload, length);
    PCCPFrame::Stuff(body.data(), body.size(), m_staging);
    stagedLength = m_staging.size();
    sentPosition = 0;
    lastByteWritten = false;
}

void PCCPSlot::ReleaseStaged()
{
    stagedLength = 0;
    sentPosition = 0;
    lastByteWritten = false;
    m_staging.clear();
}

void PCCPSlot::FreeStaging()
{
    ReleaseStaged();
    // Swapping with an empty vector gives the memory back, which clear alone keeps.
    std::vector<std::uint8_t>().swap(m_staging);
}

}  // namespace ZEL
