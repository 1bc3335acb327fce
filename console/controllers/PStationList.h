#pragma once
// The master stations of the console, one per COM port, in the order the ports were configured. The
// list owns the stations; the controllers on their addresses belong to the controller directory.

#include "PCCPMasterStation.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ZEL {

class PStationList {
public:
    PStationList(platform::IPrompt* prompt, PCCPPortServices services);
    PStationList(const PStationList&) = delete;
    PStationList& operator=(const PStationList&) = delete;

    // A new station on the port, configured with the baud rate, appended to the list.
    PCCPMasterStation& Add(int port, int baud);
    PCCPMasterStation* FindPort(int port) const;
    bool FindStation(const NCCPClient* controller, PCCPMasterStation*& station, int& address) const;
    NCCPClient* FindControllerAt(int port, int address) const;
    // Puts the controller at the address of the port's station, created when the port has none.
    PCCPMasterStation& PlaceController(int port, int address, int baud, NCCPClient* controller);

    // Every station (controller null) or the controller's address: enable and open, or disable.
    bool Connect(bool open, const NCCPClient* controller = nullptr);
    // Disables the controller's address; a station left with no enabled address is taken out of the
    // list and handed back, for the caller to delete (which stops its comms thread).
    std::unique_ptr<PCCPMasterStation> Remove(const NCCPClient* controller);
    // Takes every station out of the list.
    std::vector<std::unique_ptr<PCCPMasterStation>> TakeAll() { return std::move(m_stations); }

    bool IsConnected(const NCCPClient* controller) const;
    bool IsEnabled(const NCCPClient* controller) const;
    std::uint32_t GetStatistic(const NCCPClient* controller, int id) const;

    void SetPrompt(platform::IPrompt* prompt);
    std::size_t Size() const { return m_stations.size(); }

private:
    bool AnyAddressEnabled(const PCCPMasterStation& station) const;

    platform::IPrompt* m_prompt;
    PCCPPortServices m_services;
    std::vector<std::unique_ptr<PCCPMasterStation>> m_stations;
};

}  // namespace ZEL
