#pragma once
// The console's controllers and the stations that carry them, built from the link configuration at
// start-up. Everything else in the console finds controllers here by name. The directory also lends
// temporary controllers to other programs (named "**TMP** <port>", always at address 0) and handles the
// connection notifications of the controllers.
//
// The directory is changed on the user-interface thread only. IsConnected and GetLinkStatistic may be
// asked from any thread: a lock guards the lists against a temporary controller coming or going, and it
// is never held while a port opens or a comms thread stops.

#include "IControllerLink.h"
#include "ILostControllerBoxes.h"
#include "IPanelEvents.h"
#include "PCCPPort.h"
#include "PStationList.h"

#include "IPrompt.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace ZEL {

class NController;
class NRealKelvane;

class NControllerDirectory : public IControllerLink {
public:
    static constexpr const char* kTemporaryPrefix = "**TMP**";
    static constexpr std::uintptr_t kConnected = 0;
    static constexpr std::uintptr_t kConnectionLost = 1;
    static constexpr std::uintptr_t kNotAnswering = 2;

    // Makes the controller of a name; the application passes its poster, clock and panel events on.
    using ControllerFactory = std::function<std::unique_ptr<NRealKelvane>(const std::string& name)>;

    // ports: how the stations open their serial ports (tests hand in pseudo-terminals or fakes).
    explicit NControllerDirectory(ControllerFactory makeController, PCCPPortServices ports = PCCPPortServices());
    // Stops every comms thread, then deletes the controllers.
    ~NControllerDirectory() override;
    NControllerDirectory(const NControllerDirectory&) = delete;
    NControllerDirectory& operator=(const NControllerDirectory&) = delete;

    // Once only: reads the link configuration (writing the defaults on a first start) and builds the
    // stations and controllers. Entries that cannot be used are logged and left out.
    void Startup();
    void ConnectAll(bool open);

    NRealKelvane* GetOrCreate(const std::string& name);
    // An empty name means the default controller.
    NController* Find(const std::string& name) const;
    NRealKelvane* FindReal(const std::string& name) const;
    // The controller of a posted notice (see NController::GetId); null when it has gone since.
    NController* FindById(std::intptr_t id) const;
    bool IsConnected(const NController& controller) const override;
    std::uint32_t GetLinkStatistic(const NController& controller, int statisticId) const override;

    // WM_CCP_CONNECTION: 0 connected (the configuration is asked for, then the panels refreshed),
    // 1 connection lost (told to the user while the main window is visible, in one box per controller that
    // names it and closes when it is back). Both are also said on the status line: a lost controller is
    // waited for, and comes back by itself when it answers again. 2 not answering since the start (a controller
    // switched off before the console started): said on the status line as a loss is, without a box.
    void OnConnectionMessage(std::uintptr_t wParam, std::intptr_t controllerId);

    NRealKelvane* OpenTemporary(int port, int baud);
    void CloseTemporary(NController* controller);

    bool CanCloseAll();
    void CloseAll();
    std::string GetDefaultControllerName() const { return m_defaultName; }

    // Where messages to the user go; null while the main window is not visible.
    void SetPrompt(platform::IPrompt* prompt);
    // Where a lost controller's box goes (while the main window is visible); none: a message box of the prompt.
    void SetLostBoxes(ILostControllerBoxes* boxes) { m_lostBoxes = boxes; }
    // The text of a lost controller's box.
    std::string LostBoxText(const NController& controller) const;
    // " on Com N" for the port the controller is reached on; empty while it is on none.
    std::string OnPortPhrase(const NController& controller) const;
    void SetPanelEvents(IPanelEvents* panels) { m_panels = panels; }
    // Where news of the links goes (the main window's status bar), with the controller it is about and whether
    // that controller is waited for; none: nowhere.
    using StatusLine = std::function<void(const NController& controller, const std::string& text, bool waiting)>;
    // A port that did not open is named there at once, and while it is waited for.
    void SetStatusLine(StatusLine line);

    std::vector<NController*> Controllers() const;
    std::size_t StationCount() const;
    // The stations, for looking at (user-interface thread).
    const PStationList& Stations() const { return m_stations; }

private:
    void LoadConfiguration();
    bool IsOnStation(const NRealKelvane* controller) const;
    NRealKelvane* FindRealAt(int port, int address) const;
    NRealKelvane* CreateTemporary(int port, int baud);
    NRealKelvane* Append(std::unique_ptr<NRealKelvane> controller);
    void TellConnectionChange(const NController& controller, bool connected);
    void TellNotAnswering(const NController& controller);
    // Names on the status line each port that did not open, at its first controller.
    void TellMissingPorts();

    ControllerFactory m_makeController;
    // Declared before the stations, so that the controllers outlive the comms threads.
    std::vector<std::unique_ptr<NController>> m_controllers;
    PStationList m_stations;
    mutable std::recursive_mutex m_lock;
    std::string m_defaultName;
    platform::IPrompt* m_prompt = nullptr;
    IPanelEvents* m_panels = nullptr;
    ILostControllerBoxes* m_lostBoxes = nullptr;
    std::set<std::intptr_t> m_boxesShown;        // ids of controllers whose box (of the prompt) is up
    StatusLine m_statusLine;
    std::set<std::intptr_t> m_lostControllers;   // ids of controllers lost and not connected since
    std::set<std::intptr_t> m_missingPorts;      // ids of controllers whose port was named missing
    std::set<std::intptr_t> m_unanswered;        // ids of controllers named as not answering since the start
    bool m_started = false;
};

}  // namespace ZEL
