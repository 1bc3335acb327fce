#pragma once
// What a Control Panel does with an applet library: load it, start it (CPL_INIT; 0 is a refusal), count its
// applets and ask each for its name and information text, open one with the host's window as parent, and
// finally stop each applet, end the library (CPL_EXIT) and unload it.

#include "CplApplet.h"

#include <string>
#include <vector>

namespace platform {

class CControlPanelHost {
public:
    struct Applet {
        std::string name;
        std::string info;
        std::int32_t data = 0;
    };

    CControlPanelHost() = default;
    ~CControlPanelHost();
    CControlPanelHost(const CControlPanelHost&) = delete;
    CControlPanelHost& operator=(const CControlPanelHost&) = delete;

    // Loads and starts the library and reads its applets; false with Error() when any step fails.
    bool Load(const std::string& path);
    const std::vector<Applet>& Applets() const { return m_applets; }
    // CPL_DBLCLK for applet `index`: its answer, or -1 for an index the library does not have.
    long Open(std::size_t index, void* window);
    // CPL_STOP for each applet, CPL_EXIT, then the library is unloaded. Nothing when none is loaded.
    void Unload();
    const std::string& Error() const { return m_error; }

private:
    void* m_library = nullptr;
    CplAppletFunction m_entry = nullptr;
    bool m_started = false;
    std::vector<Applet> m_applets;
    std::string m_error;
};

}  // namespace platform
