/*
 * Converts host text to the machine's encoding before sending it, and sends the pendant's
 * see-the-log sequence; each call throws ComtrellError while no control is attached.
 */
#include "CComtrell.h"

#include "MachineText.h"

IComtrell& CComtrell::C() const {
    if (m_control == nullptr) throw ComtrellError(comtrell::kErrNotConnected, "No communication control");
    return *m_control;
}

void CComtrell::TellPendantToSeeTheLog(const std::function<void(std::chrono::milliseconds)>& pause)
{
    SendText("\ncls\n");
    SendText("msg ERROR:See session log\r");
    if (pause)
        pause(std::chrono::milliseconds(1500));
    SendText("ifexists host_terminate host_terminate\r");
    SendText("kon\n");
    SendText("-1 kdm_stroke\n");
}

bool CComtrell::SendText(const std::string& text)
{
    // The length sent is that of the converted bytes, not of the UTF-8 text.
    const std::string bytes = machinetext::ToMachine(text);
    return SendData(reinterpret_cast<const std::uint8_t*>(bytes.data()), static_cast<long>(bytes.size()));
}
