/*
 * Keeps the master stations as owning pointers, looked up by port number, and routes each
 * controller-level request to the station and address that hold the controller. Lookups by
 * controller go through FindStation, which asks each station in list order and stops at the first
 * one that knows the controller. Every query and Connect returns false or zero when no station
 * does. PlaceController creates a station on demand through Add, and Remove hands a station back
 * once none of its addresses is enabled. The prompt and port services are kept so that stations
 * created later get the same ones.
 */
#include "PStationList.h"

#include <algorithm>

namespace ZEL {

PStationList::PStationList(platform::IPrompt* prompt, PCCPPortServices services)
    : m_prompt(prompt), m_services(std::move(services))
{
}

PCCPMasterStation& PStationList::Add(int port, int baud)
{
    // Each new station gets the list's current prompt and services; its port is configured before
    // the reference is returned.
    m_stations.push_back(std::make_unique<PCCPMasterStation>(m_prompt, m_services));
    m_stations.back()->Port().Configure(port, baud);
    return *m_stations.back();
}

PCCPMasterStation* PStationList::FindPort(int port) const
{
    // Returns the first station whose port matches, or null when none does.
    for (const auto& station : m_stations) {
        if (station->Port().GetPortNumber() == port)
            return station.get();
    }
    return nullptr;
}

bool PStationList::FindStation(const NCCPClient* controller, PCCPMasterStation*& station, int& address) const
{
    for (const auto& candidate : m_stations) {
        // station and address are meaningful to callers only when true is returned.
        if (candidate->FindAddress(controller, address)) {
            station = candidate.get();
            return true;
        }
    }
    return false;
}

NCCPClient* PStationList::FindControllerAt(int port, int address) const
{
    PCCPMasterStation* station = FindPort(port);
    return station ? station->GetController(address) : nullptr;
}

PCCPMasterStation& PStationList::PlaceController(int port, int address, int baud, NCCPClient* controller)
{
    PCCPMasterStation* station = FindPort(port);
    // baud is used only when the station is created here; an existing station keeps the rate it
    // was configured with.
    if (!station)
        station = &Add(port, baud);
    station->SetController(address, controller);
    return *station;
}

bool PStationList::Connect(bool open, const NCCPClient* controller)
{
    if (controller) {
        PCCPMasterStation* station = nullptr;
        int address = 0;
        return FindStation(controller, station, address) && station->Connect(address, open);
    }
    bool all = true;
    for (const auto& station : m_stations)
        all = station->Connect(PCCPMasterStation::kAllAddresses, open) && all;
    return all;
}

std::unique_ptr<PCCPMasterStation> PStationList::Remove(const NCCPClient* controller)
{
    PCCPMasterStation* station = nullptr;
    int address = 0;
    if (!FindStation(controller, station, address))
        return nullptr;
    // The address is disabled first so that AnyAddressEnabled sees the station without it; if
    // another address is still enabled, the station stays in the list and null is returned.
    station->Connect(address, false);
    if (AnyAddressEnabled(*station))
        return nullptr;
    // The search always finds the station, because FindStation just took it from this list.
    auto it = std::find_if(m_stations.begin(), m_stations.end(), [station](const auto& s) { return s.get() == station; });
    std::unique_ptr<PCCPMasterStation> removed = std::move(*it);
    m_stations.erase(it);
    return removed;
}

bool PStationList::AnyAddressEnabled(const PCCPMasterStation& station) const
{
    for (int address = 0; address < PCCPMasterStation::kAddresses; ++address) {
        if (station.Port().IsSlotEnabled(address))
            return true;
    }
    return false;
}

bool PStationList::IsConnected(const NCCPClient* controller) const
{
    PCCPMasterStation* station = nullptr;
    int address = 0;
    return FindStation(controller, station, address) && station->Port().IsSlotConnected(address);
}

bool PStationList::IsEnabled(const NCCPClient* controller) const
{
    PCCPMasterStation* station = nullptr;
    int address = 0;
    return FindStation(controller, station, address) && station->Port().IsSlotEnabled(address);
}

std::uint32_t PStationList::GetStatistic(const NCCPClient* controller, int id) const
{
    PCCPMasterStation* station = nullptr;
    int address = 0;
    return FindStation(controller, station, address) ? station->GetStatistic(address, id) : 0;
}

void PStationList::SetPrompt(platform::IPrompt* prompt)
{
    m_prompt = prompt;
    // The prompt is stored for stations added later and also passed to each existing one.
    for (const auto& station : m_stations)
        station->SetPrompt(prompt);
}

}  // namespace ZEL
