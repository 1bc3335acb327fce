#include "CComtrell.h"

#include "MachineText.h"

IComtrell& CComtrell::C() const {
    if (m_control == nullptr) throw ComtrellError(comtrell::kErrNotConnected, "No communication control");
    return *m_control;
}

bool CComtrell::SendText(const std::string& text)
{
    const std::string bytes = machinetext::ToMachine(text);
    return SendData(reinterpret_cast<const std::uint8_t*>(bytes.data()), static_cast<long>(bytes.size()));
}
