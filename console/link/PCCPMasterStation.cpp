#include "PCCPMasterStation.h"

#include "ConsoleCaption.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace ZEL {

namespace {

constexpr std::uint32_t kCustomerErrorBit = 0x20000000u;  // set in the link's own error codes

// strerror_r has an XSI form (int) and a GNU form (char*); the overloads take whichever is declared.
[[maybe_unused]] std::string ErrorText(int result, const char* buffer)
{
    return result == 0 ? std::string(buffer) : std::string("Unknown error");
}
[[maybe_unused]] std::string ErrorText(const char* result, const char*) { return result; }

std::string SystemErrorText(std::uint32_t error)
{
    char buffer[256] = "";
    return ErrorText(strerror_r(static_cast<int>(error), buffer, sizeof buffer), buffer);
}

}  // namespace

namespace {

// A comms thread that will not stop is reported where the station reports its port failures,
// unless the services name a prompt of their own.
PCCPPortServices WithPrompt(PCCPPortServices services, platform::IPrompt* prompt)
{
    if (!services.prompt)
        services.prompt = prompt;
    return services;
}

}  // namespace

PCCPMasterStation::PCCPMasterStation(platform::IPrompt* prompt) : PCCPMasterStation(prompt, PCCPPortServices{}) {}

PCCPMasterStation::PCCPMasterStation(platform::IPrompt* prompt, PCCPPortServices services)
    : m_prompt(prompt), m_port(this, WithPrompt(std::move(services), prompt))
{
}

void PCCPMasterStation::SetController(int address, NCCPClient* controller)
{
    if (!IsAddress(address))
        return;
    std::lock_guard lock(m_callbackLock);
    m_controllers[static_cast<std::size_t>(address)].store(controller);
}

NCCPClient* PCCPMasterStation::GetController(int address) const
{
    return IsAddress(address) ? m_controllers[static_cast<std::size_t>(address)].load() : nullptr;
}

bool PCCPMasterStation::FindAddress(const NCCPClient* controller, int& address) const
{
    if (!controller)
        return false;
    for (int a = 0; a < kAddresses; ++a) {
        if (GetController(a) == controller) {
            address = a;
            return true;
        }
    }
    return false;
}

bool PCCPMasterStation::Connect(int address, bool open)
{
    for (int a = 0; a < kAddresses; ++a) {
        const bool named = address == kAllAddresses ? GetController(a) != nullptr : a == address;
        if (!named)
            continue;
        if (!open)
            m_port.EnableSlot(a, false);
        else if (GetController(a))
            m_port.EnableSlot(a, true);
    }
    if (!open)
        return true;
    if (m_port.Open()) {
        m_openFailure.clear();
        return true;
    }
    ReportOpenFailure(m_port.GetLastError());
    return false;
}

std::string PCCPMasterStation::MissingPortText() const
{
    if (m_openFailure.empty() || m_port.IsOpen())
        return {};
    // The port is there, but another program has it open: it is not going to appear, it has to be let go.
    if (m_openError == EBUSY)
        return fmt::format("Com {} is held by another program: waiting for it to be let go", m_port.GetPortNumber());
    return fmt::format("Com {} cannot be opened ({}): waiting for it to appear", m_port.GetPortNumber(), m_openFailure);
}

void PCCPMasterStation::ReportOpenFailure(std::uint32_t error)
{
    m_openError = error;
    m_openFailure = (error & kCustomerErrorBit) ? fmt::format("PanelDeck error {:08X}", error) : SystemErrorText(error);
    const std::string text =
        (error & kCustomerErrorBit)
            ? fmt::format("PanelDeck error {:08X} on comms startup", error)
            : fmt::format("The following error occurred while trying to open Com {}:\n\n{}", m_port.GetPortNumber(),
                          SystemErrorText(error));
    if (!m_prompt) {
        // At start the main window is not there yet: the failure is not lost, and the status bar names the port
        // while it is waited for.
        fmt::print(stderr, "PanelDeck: {}\n", text);
        return;
    }
    m_prompt->MessageBox(text, kConsoleCaption, platform::MB_OK | platform::MB_ICONSTOP);
}

void PCCPMasterStation::OnConnected(int address)
{
    std::lock_guard lock(m_callbackLock);
    if (NCCPClient* controller = GetController(address))
        controller->OnConnected(address);
}

void PCCPMasterStation::OnDisconnected(int address, bool lost)
{
    std::lock_guard lock(m_callbackLock);
    if (NCCPClient* controller = GetController(address))
        controller->OnDisconnected(address, lost);
}

void PCCPMasterStation::OnNotAnswering(int address)
{
    std::lock_guard lock(m_callbackLock);
    if (NCCPClient* controller = GetController(address))
        controller->OnNotAnswering(address);
}

int PCCPMasterStation::GetTransmitData(int address, std::uint8_t* buffer, int max)
{
    std::lock_guard lock(m_callbackLock);
    NCCPClient* controller = GetController(address);
    return controller ? controller->GetTransmitData(address, buffer, max) : 0;
}

void PCCPMasterStation::OnDataReceived(int address, const std::uint8_t* data, int length)
{
    std::lock_guard lock(m_callbackLock);
    if (NCCPClient* controller = GetController(address))
        controller->OnDataReceived(address, data, length);
}

void PCCPMasterStation::OnTransmitDone(int address)
{
    std::lock_guard lock(m_callbackLock);
    if (NCCPClient* controller = GetController(address))
        controller->OnTransmitDone(address);
}

}  // namespace ZEL
