/*
 * Drives one applet library through the Control Panel protocol. Load opens the library, looks up
 * CPlApplet and sends CPL_INIT, then CPL_GETCOUNT and one CPL_NEWINQUIRE per applet to fill
 * m_applets. Open sends CPL_DBLCLK. Unload sends CPL_STOP to each applet and CPL_EXIT, then closes
 * the library. Load and the destructor both begin with Unload, so a host holds at most one
 * library.
 */
#include "CControlPanelHost.h"

#include <dlfcn.h>

#include <cstring>

namespace platform {

namespace {

// Copies up to the first NUL, or all size bytes when the applet left none, so an unterminated
// field is not read past its end.
std::string FieldText(const char* field, std::size_t size) { return std::string(field, strnlen(field, size)); }

}  // namespace

CControlPanelHost::~CControlPanelHost() { Unload(); }

bool CControlPanelHost::Load(const std::string& path)
{
    Unload();
    m_error.clear();
    m_library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (m_library == nullptr) {
        m_error = ::dlerror();
        return false;
    }
    m_entry = reinterpret_cast<CplAppletFunction>(::dlsym(m_library, kCplAppletName));
    if (m_entry == nullptr) {
        m_error = path + " has no " + kCplAppletName + " entry point";
        Unload();
        return false;
    }
    if (m_entry(nullptr, CPL_INIT, 0, 0) == 0) {
        m_error = path + " refused to start (CPL_INIT)";
        Unload();
        return false;
    }
    // Set only once CPL_INIT succeeded, so CPL_STOP and CPL_EXIT never reach a library that
    // refused to start.
    m_started = true;
    // A count of 0 or below leaves the applet list empty.
    const long count = m_entry(nullptr, CPL_GETCOUNT, 0, 0);
    for (long index = 0; index < count; ++index) {
        NEWCPLINFO info{};
        info.dwSize = sizeof info;
        // The answer is not checked; because info starts zeroed, an applet that fills nothing
        // gives an empty name and info and data 0.
        m_entry(nullptr, CPL_NEWINQUIRE, index, reinterpret_cast<std::intptr_t>(&info));
        m_applets.push_back({FieldText(info.szName, sizeof info.szName), FieldText(info.szInfo, sizeof info.szInfo),
                             info.lData});
    }
    return true;
}

long CControlPanelHost::Open(std::size_t index, void* window)
{
    if (m_entry == nullptr || index >= m_applets.size())
        return -1;
    // The lData the applet gave at CPL_NEWINQUIRE goes back to it with its index.
    return m_entry(window, CPL_DBLCLK, static_cast<std::intptr_t>(index), m_applets[index].data);
}

void CControlPanelHost::Unload()
{
    if (m_entry != nullptr && m_started) {
        for (std::size_t index = 0; index < m_applets.size(); ++index)
            m_entry(nullptr, CPL_STOP, static_cast<std::intptr_t>(index), m_applets[index].data);
        m_entry(nullptr, CPL_EXIT, 0, 0);
    }
    m_started = false;
    m_entry = nullptr;
    m_applets.clear();
    if (m_library != nullptr)
        ::dlclose(m_library);
    m_library = nullptr;
}

}  // namespace platform
