#include "CComtrell.h"

IComtrell& CComtrell::C() const {
    if (m_control == nullptr) throw ComtrellError(comtrell::kErrNotConnected, "No communication control");
    return *m_control;
}
