#pragma once
// Holds an item host's repaints back for as long as it lives: work that places many items at once marks
// their areas and asks for an immediate repaint item by item, and the host repaints once, when the last
// holder ends, instead of once per item (each a round trip to the display).

#include "IItemHost.h"

namespace ZEL {

class HeldRepaints {
public:
    explicit HeldRepaints(IItemHost* host) : m_host(host)
    {
        if (m_host)
            m_host->HoldRepaints();
    }
    ~HeldRepaints()
    {
        if (m_host)
            m_host->ReleaseRepaints();
    }
    HeldRepaints(const HeldRepaints&) = delete;
    HeldRepaints& operator=(const HeldRepaints&) = delete;

private:
    IItemHost* m_host;
};

}  // namespace ZEL
