/*
 * Builds the console's controllers and the stations that carry them from the link configuration,
 * finds controllers by name or id, lends temporary controllers at address 0 of a port, and turns
 * the connection notices that comms threads post into status-line text, lost-controller boxes,
 * configuration queries and panel refreshes. The controller list and the station list change under
 * the recursive m_lock, and every station is emptied and stopped before the controllers are
 * destroyed. Four id sets remember what the user was already told: a controller named lost,
 * missing or unanswered gets a "connected" line when it comes back, and one that was never named
 * gets none. Startup must run before ConnectAll so that there are stations to open.
 */
#include "NControllerDirectory.h"

#include "ConsoleCaption.h"
#include "NController.h"
#include "NRealKelvane.h"
#include "PLinkConfiguration.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>

namespace ZEL {

namespace {

// A plain prefix test: "**TMP** 3" matches, and so does any configured name that starts with the
// prefix, which then gets no status line or box either.
bool IsTemporaryName(const std::string& name)
{
    return name.starts_with(NControllerDirectory::kTemporaryPrefix);
}

}  // namespace

NControllerDirectory::NControllerDirectory(ControllerFactory makeController, PCCPPortServices ports)
    : m_makeController(std::move(makeController)), m_stations(nullptr, std::move(ports))
{
}

NControllerDirectory::~NControllerDirectory()
{
    // The stations first: once their comms threads have stopped no callback reaches a controller.
    std::vector<std::unique_ptr<PCCPMasterStation>> stations;
    {
        std::lock_guard lock(m_lock);
        // The stations are taken out under the lock but destroyed after it is released, because
        // stopping a comms thread can wait on a callback that asks the directory for the lock.
        stations = m_stations.TakeAll();
    }
    stations.clear();
}

void NControllerDirectory::Startup()
{
    // A second call does nothing, so the controllers and stations are never built twice.
    if (m_started)
        return;
    m_started = true;
    LoadConfiguration();
    // Find("") looks this name up, so it holds the default controller's name even when no
    // configured controller has it.
    m_defaultName = PLinkConfiguration::kDefaultControllerName;
}

void NControllerDirectory::LoadConfiguration()
{
    // The file is read and its problems printed without the lock; only building the lists below
    // takes it.
    PLinkConfiguration configuration;
    configuration.Load();
    for (const std::string& problem : configuration.Problems())
        fmt::print(stderr, "Link configuration: {}\n", problem);

    std::lock_guard lock(m_lock);
    for (const PLinkConfiguration::Port& port : configuration.Ports()) {
        // In the list before its addresses are filled, so that a name repeated on the same port is
        // refused as one repeated on an earlier port is.
        PCCPMasterStation& station = m_stations.Add(port.port, port.baud);
        for (const PLinkConfiguration::Address& address : port.addresses) {
            // GetOrCreate returns null when the name already has a controller on a station, so a
            // name gets one address only: "A" on port 1 address 2 and again on port 3 address 5
            // keeps the first and logs the second.
            if (NRealKelvane* controller = GetOrCreate(address.name))
                station.SetController(address.address, controller);
            else
                fmt::print(stderr, "Link configuration: Com {}\\Address {} skipped: \"{}\" already has an address\n",
                           port.port, address.address, address.name);
        }
    }
}

void NControllerDirectory::ConnectAll(bool open)
{
    // Missing ports are named right after opening, so a port that failed to open shows on the
    // status line at once.
    m_stations.Connect(open);
    TellMissingPorts();
}

void NControllerDirectory::SetStatusLine(StatusLine line)
{
    m_statusLine = std::move(line);
    TellMissingPorts();
}

// Gathers under the lock and calls the status line outside it. Controllers that share a missing
// port produce the same text, so only the first one found names that port; its id goes into
// m_missingPorts so that its later connection is announced.
void NControllerDirectory::TellMissingPorts()
{
    if (!m_statusLine)
        return;
    std::vector<std::pair<NController*, std::string>> missing;
    {
        std::lock_guard lock(m_lock);
        for (const auto& controller : m_controllers) {
            auto* real = dynamic_cast<NRealKelvane*>(controller.get());
            PCCPMasterStation* station = nullptr;
            int address = 0;
            // Plain NController objects, temporary controllers and controllers that are on no
            // station have no port to name.
            if (!real || IsTemporaryName(real->GetName()) || !m_stations.FindStation(real, station, address))
                continue;
            const std::string text = station->MissingPortText();
            const bool named = std::any_of(missing.begin(), missing.end(), [&text](const auto& m) { return m.second == text; });
            // An empty text means that the station's port opened.
            if (!text.empty() && !named)
                missing.emplace_back(real, text);
        }
    }
    for (const auto& [controller, text] : missing) {
        m_missingPorts.insert(controller->GetId());
        m_statusLine(*controller, text, true);
    }
}

NRealKelvane* NControllerDirectory::Append(std::unique_ptr<NRealKelvane> controller)
{
    // The pointer is taken before ownership moves into the vector; the push happens under the lock
    // because other threads look at the list.
    NRealKelvane* added = controller.get();
    std::lock_guard lock(m_lock);
    m_controllers.push_back(std::move(controller));
    return added;
}

bool NControllerDirectory::IsOnStation(const NRealKelvane* controller) const
{
    PCCPMasterStation* station = nullptr;
    int address = 0;
    return m_stations.FindStation(controller, station, address);
}

NRealKelvane* NControllerDirectory::GetOrCreate(const std::string& name)
{
    // Runs without taking the lock itself; LoadConfiguration already holds it, which the recursive
    // mutex allows. An existing controller is handed back only if it is a real controller that is
    // not yet on a station.
    auto it = std::find_if(m_controllers.begin(), m_controllers.end(),
                           [&name](const auto& c) { return c->GetName() == name; });
    if (it == m_controllers.end())
        return Append(m_makeController(name));
    auto* real = dynamic_cast<NRealKelvane*>(it->get());
    return real && !IsOnStation(real) ? real : nullptr;
}

NController* NControllerDirectory::Find(const std::string& name) const
{
    // Unlike FindById, this takes no lock. The header keeps changes to the list on the
    // user-interface thread.
    const std::string& wanted = name.empty() ? m_defaultName : name;
    auto it = std::find_if(m_controllers.begin(), m_controllers.end(),
                           [&wanted](const auto& c) { return c->GetName() == wanted; });
    return it == m_controllers.end() ? nullptr : it->get();
}

NRealKelvane* NControllerDirectory::FindReal(const std::string& name) const
{
    return dynamic_cast<NRealKelvane*>(Find(name));
}

NController* NControllerDirectory::FindById(std::intptr_t id) const
{
    // Ids are never reused, so the id of a controller closed since the notice was posted matches
    // nothing and the result is null.
    std::lock_guard lock(m_lock);
    auto it = std::find_if(m_controllers.begin(), m_controllers.end(), [id](const auto& c) { return c->GetId() == id; });
    return it == m_controllers.end() ? nullptr : it->get();
}

bool NControllerDirectory::IsConnected(const NController& controller) const
{
    std::lock_guard lock(m_lock);
    return m_stations.IsConnected(dynamic_cast<const NRealKelvane*>(&controller));
}

std::uint32_t NControllerDirectory::GetLinkStatistic(const NController& controller, int statisticId) const
{
    std::lock_guard lock(m_lock);
    return m_stations.GetStatistic(dynamic_cast<const NRealKelvane*>(&controller), statisticId);
}

void NControllerDirectory::OnConnectionMessage(std::uintptr_t wParam, std::intptr_t controllerId)
{
    // Posted by a comms thread: a temporary controller may have been closed since.
    NController* controller = FindById(controllerId);
    if (!controller)
        return;
    // The status line is told first, so its text is in place before the box and the panel refresh
    // on the lines below.
    if (wParam == kConnected || wParam == kConnectionLost)
        TellConnectionChange(*controller, wParam == kConnected);
    else if (wParam == kNotAnswering)
        TellNotAnswering(*controller);
    if (wParam == kConnected) {
        if (m_lostBoxes)
            m_lostBoxes->Close(controllerId);
        if (auto* real = dynamic_cast<NRealKelvane*>(controller))
            real->OnLinkBack();
        // The configuration is asked for again after every connection, and the panels are
        // refreshed after that so they show it.
        controller->GetConfig().Query();
        if (m_panels)
            m_panels->RefreshAllPanels();
    } else if (wParam == kConnectionLost && m_prompt && !IsTemporaryName(controller->GetName())) {
        if (m_lostBoxes) {
            m_lostBoxes->Show(controllerId, LostBoxText(*controller));
        } else if (m_boxesShown.insert(controllerId).second) {
            // One box a controller: a loss while its box is still up adds none.
            m_prompt->MessageBox(LostBoxText(*controller), kConsoleCaption, platform::MB_OK | platform::MB_ICONSTOP);
            // The id stays in the set only until MessageBox returns, so a loss that arrives while
            // the box is still up shows no second box.
            m_boxesShown.erase(controllerId);
        }
    }
}

std::string NControllerDirectory::OnPortPhrase(const NController& controller) const
{
    // A port number of 0, or a controller that is on no station, gives an empty phrase; port 3
    // gives " on Com 3".
    int port = 0;
    {
        std::lock_guard lock(m_lock);
        PCCPMasterStation* station = nullptr;
        int address = 0;
        if (m_stations.FindStation(dynamic_cast<const NRealKelvane*>(&controller), station, address))
            port = station->Port().GetPortNumber();
    }
    return port > 0 ? fmt::format(" on Com {}", port) : std::string();
}

std::string NControllerDirectory::LostBoxText(const NController& controller) const
{
    return fmt::format("Controller disconnected\n\n{}{} does not answer. PanelDeck connects it again as soon as it "
                       "answers; this box then closes.",
                       controller.GetName(), OnPortPhrase(controller));
}

// A controller that was lost is said to be back; the one box of a loss goes while the link is retried,
// so the status line keeps saying that it is waited for.
void NControllerDirectory::TellConnectionChange(const NController& controller, bool connected)
{
    // All three marks are cleared on every change, and a loss sets the lost mark again. A first
    // connection at startup on a port that opened was never named, so it returns without a line.
    // After a loss the text reads "X connected again on Com 2", and after a missing port it reads
    // "X connected on Com 2". waiting is true only for a disconnection.
    const bool wasLost = m_lostControllers.erase(controller.GetId()) > 0;
    const bool wasMissing = m_missingPorts.erase(controller.GetId()) > 0;
    const bool wasUnanswered = m_unanswered.erase(controller.GetId()) > 0;
    if (!connected)
        m_lostControllers.insert(controller.GetId());
    const bool wasNamed = wasLost || wasMissing || wasUnanswered;
    if (!m_statusLine || IsTemporaryName(controller.GetName()) || (connected && !wasNamed))
        return;
    const std::string where = OnPortPhrase(controller);
    m_statusLine(controller,
                 connected ? fmt::format("{} connected{}{}", controller.GetName(), wasLost ? " again" : "", where)
                           : fmt::format("{} disconnected: waiting for it to answer again{}", controller.GetName(), where),
                 !connected);
}

// Named as a lost controller is, on the status line only: the user did not lose it, it was never there.
void NControllerDirectory::TellNotAnswering(const NController& controller)
{
    // A notice that arrives after the controller has already connected is ignored, so a stale
    // "does not answer" cannot replace the connection line.
    if (!m_statusLine || IsTemporaryName(controller.GetName()) || IsConnected(controller))
        return;
    m_unanswered.insert(controller.GetId());
    m_statusLine(controller,
                 fmt::format("{} does not answer: waiting for it to answer{}", controller.GetName(),
                             OnPortPhrase(controller)),
                 true);
}

NRealKelvane* NControllerDirectory::FindRealAt(int port, int address) const
{
    // Finds the controller by comparing the station's client at that place with each real
    // controller seen as an NCCPClient. Null when no real controller sits there.
    const NCCPClient* client = m_stations.FindControllerAt(port, address);
    for (const auto& controller : m_controllers) {
        auto* real = dynamic_cast<NRealKelvane*>(controller.get());
        if (real && client == static_cast<const NCCPClient*>(real))
            return real;
    }
    return nullptr;
}

NRealKelvane* NControllerDirectory::OpenTemporary(int port, int baud)
{
    // Temporary controllers always use address 0. A temporary controller already there means the
    // port is already lent, while a configured controller at address 0 is lent as it is.
    NRealKelvane* controller = FindRealAt(port, 0);
    if (controller && IsTemporaryName(controller->GetName()))
        return nullptr;   // the port is already lent
    const bool created = controller == nullptr;
    if (created)
        controller = CreateTemporary(port, baud);
    // A station that is already enabled is not opened again; otherwise Connect must succeed for
    // the lending to go ahead.
    if (m_stations.IsEnabled(controller) || m_stations.Connect(true, controller))
        return controller;
    if (created) {
        CloseTemporary(controller);   // a failed lending leaves nothing behind that would block the next one
    } else {
        // Declared before the lock guard, so the removed station is destroyed, and its comms
        // thread stopped, only after the lock has been released.
        std::unique_ptr<PCCPMasterStation> emptied;
        std::lock_guard lock(m_lock);
        emptied = m_stations.Remove(controller);
    }
    return nullptr;
}

NRealKelvane* NControllerDirectory::CreateTemporary(int port, int baud)
{
    // For port 3 the name is "**TMP** 3". Append takes the list lock on its own, before this
    // function takes it to place the controller.
    NRealKelvane* controller = Append(m_makeController(fmt::format("{} {}", kTemporaryPrefix, port)));
    std::lock_guard lock(m_lock);
    m_stations.PlaceController(port, 0, baud, controller);
    return controller;
}

void NControllerDirectory::CloseTemporary(NController* controller)
{
    // Only a real controller that is still in the list and has a temporary name is closed;
    // anything else is left alone.
    auto* real = dynamic_cast<NRealKelvane*>(controller);
    auto it = std::find_if(m_controllers.begin(), m_controllers.end(),
                           [controller](const auto& c) { return c.get() == controller; });
    if (!real || it == m_controllers.end() || !IsTemporaryName(controller->GetName()))
        return;

    // Both owners outlive the lock scope: the station is stopped and the controller destroyed only
    // after the lock has been released.
    std::unique_ptr<PCCPMasterStation> emptied;
    std::unique_ptr<NController> owned;
    PCCPMasterStation* station = nullptr;
    int address = 0;
    {
        std::lock_guard lock(m_lock);
        emptied = m_stations.Remove(real);
        // If Remove emptied and handed back the whole station, that station is about to be stopped
        // and needs no detach. Otherwise the code looks for the station and address that still
        // hold the controller.
        if (emptied || !m_stations.FindStation(real, station, address))
            station = nullptr;
        // Taking the controller out of the list under the lock hides it from lookups on other
        // threads, while `owned` keeps the object alive until the function returns.
        owned = std::move(*it);
        m_controllers.erase(it);
    }
    // Outside the directory's lock: taking the controller off waits for a callback in progress on
    // the comms thread, and such a callback may ask the directory about its link.
    if (station)
        station->SetController(address, nullptr);
    emptied.reset();   // stops that station's comms thread before the controller goes
}

bool NControllerDirectory::CanCloseAll()
{
    // all_of stops at the first controller that refuses, so the controllers after it are not asked
    // and show no prompt. An empty list gives true.
    return std::all_of(m_controllers.begin(), m_controllers.end(), [](const auto& c) { return c->CanClose(); });
}

void NControllerDirectory::CloseAll()
{
    // Each controller's OnClose may exchange messages with its controller and wait for answers.
    for (const auto& controller : m_controllers)
        controller->OnClose();
}

void NControllerDirectory::SetPrompt(platform::IPrompt* prompt)
{
    // The directory's copy of the prompt is set without the lock; the stations' copy is set under
    // it.
    m_prompt = prompt;
    std::lock_guard lock(m_lock);
    m_stations.SetPrompt(prompt);
}

std::vector<NController*> NControllerDirectory::Controllers() const
{
    // A snapshot of raw pointers: they stay valid only as long as the controllers they point to
    // stay in the directory.
    std::lock_guard lock(m_lock);
    std::vector<NController*> controllers;
    for (const auto& controller : m_controllers)
        controllers.push_back(controller.get());
    return controllers;
}

std::size_t NControllerDirectory::StationCount() const
{
    std::lock_guard lock(m_lock);
    return m_stations.Size();
}

}  // namespace ZEL
