// The controller search over in-process lines (the link's pauses shortened by a clock of its own) and once
// over pseudo-terminals through the real port list and port map.
#include "CConfigRegistry.h"
#include "ConnectionStore.h"
#include "ControllerDetector.h"
#include "LinkTestSupport.h"
#include "MotionpanelPorts.h"
#include "MachineLoad.h"
#include "PollUntil.h"

#include <PortMap.h>
#include <ScriptedPrompt.h>
#include <SimulatedStationLine.h>
#include <StationSimulator.h>
#include <TempRegistryHome.h>

#include <gtest/gtest.h>

#include <future>
#include <map>
#include <mutex>

namespace motionpanel {
namespace {

using namespace std::chrono_literals;
using station::MotionpanelControllerLink;

// A serial port that joins whichever simulated controller stands behind the device it opens ("COM1" ...);
// a device with none behind it does not open.
class RoutedLine final : public platform::ISerialPort {
public:
    // Each simulated controller is paired with the line settings it answers at, and the map key is
    // the device name a link opens.
    struct Controller {
        sim::StationController controller;
        sim::StationLineSettings line;
    };
    using Controllers = std::map<std::string, Controller>;

    // Only a reference to the map is kept, so the map must outlive every line built from it;
    // InProcessSearch keeps it for the whole search.
    explicit RoutedLine(Controllers& controllers) : m_controllers(controllers) {}

    // Each Open builds a new simulated line for the controller under that key and replaces any
    // earlier one. An unknown device fails before any line exists, which is how a port with no
    // controller behind it looks to the link.
    bool Open(const std::string& device) override
    {
        const auto found = m_controllers.find(device);
        if (found == m_controllers.end())
            return false;
        m_line = std::make_unique<sim::SimulatedStationLine>(found->second.controller, found->second.line, 256);
        return m_line->Open(device);
    }
    bool IsOpen() const override { return m_line && m_line->IsOpen(); }
    void Close() override
    {
        if (m_line)
            m_line->Close();
    }
    // These calls dereference the line without a check, so they assume an Open that found a
    // controller.
    bool Configure(const platform::LineSettings& s) override { return m_line->Configure(s); }
    platform::LineSettings CurrentSettings() const override { return m_line->CurrentSettings(); }
    std::size_t Write(const std::uint8_t* d, std::size_t n, int t) override { return m_line->Write(d, n, t); }
    platform::ReadResult Read(std::uint8_t* b, std::size_t n, const platform::ReadTimeouts& t) override
    {
        return m_line->Read(b, n, t);
    }
    void Purge(bool input, bool output) override { m_line->Purge(input, output); }
    // Wake and ClearWake do nothing here.
    void Wake() override {}
    void ClearWake() override {}
    std::uint32_t LastError() const override { return m_line ? m_line->LastError() : 2; }
    std::size_t InputWaiting() const override { return m_line->InputWaiting(); }

private:
    Controllers& m_controllers;
    std::unique_ptr<sim::SimulatedStationLine> m_line;
};

// What the search showed, in order, as one list of lines ("port: ...", "status: ...", "found: ...").
struct RecordedView {
    // The lock guards events because in the stop test the view is called from the detector's own
    // thread while the test thread reads Events.
    std::mutex mutex;
    std::vector<std::string> events;

    void Add(std::string event)
    {
        std::lock_guard lock(mutex);
        events.push_back(std::move(event));
    }
    // Returns a copy taken under the lock, so a comparison never sees a list that is still being
    // added to.
    std::vector<std::string> Events()
    {
        std::lock_guard lock(mutex);
        return events;
    }
    // The lambdas capture this, so the RecordedView must outlive the detector that calls them.
    // Each event carries a prefix naming its callback, so one list shows the order across all of
    // them.
    DetectorView View()
    {
        DetectorView view;
        view.setPortText = [this](const std::string& t) { Add("port: " + t); };
        view.setStatusText = [this](const std::string& t) { Add("status: " + t); };
        view.addFound = [this](const FoundController& f) { Add("found: " + f.Text()); };
        // Only the first 30 characters of a result are kept. "Windows has detected the above" is
        // exactly 30, so the expectations compare a fixed prefix rather than the whole text.
        view.showResult = [this](const std::string& t) { Add("result: " + t.substr(0, 30)); };
        view.enableBackAndFinish = [this] { Add("finish enabled"); };
        view.showError = [this](const std::string& t, const std::string& c) { Add("error " + c + ": " + t); };
        return view;
    }
};

// Gathers what an in-process search needs: the controllers behind each port name, a clock the
// links share, and the recorded view.
struct InProcessSearch {
    RoutedLine::Controllers controllers;
    station::test::TickingClock clock;
    RecordedView view;

    // Every call of the returned factory builds a fresh link on the shared TickingClock. Port
    // names resolve to themselves, so "COM1" reaches RoutedLine unchanged and matches the map key.
    // Each serial port the link asks for is a new RoutedLine over the same map.
    ControllerDetector::LinkFactory Links()
    {
        return [this] {
            station::LinkEnvironment environment;
            environment.clock = &clock;
            environment.resolvePort = [](const std::string& name) { return name; };
            environment.serialPorts = [this] { return std::make_unique<RoutedLine>(controllers); };
            return std::make_unique<MotionpanelControllerLink>(environment);
        };
    }
    // The list is copied into the lister, so every call returns the same ports wrapped in an
    // optional.
    static ControllerDetector::PortLister Ports(std::vector<std::string> ports)
    {
        return [ports] { return std::optional(ports); };
    }
};

// Turns try indices into the status lines the view should show. For example, {0, 1} gives the
// status texts of the first two entries of DetectionTries, each with the "status: " prefix.
std::vector<std::string> Statuses(const std::vector<std::size_t>& tries)
{
    std::vector<std::string> texts;
    for (std::size_t i : tries) texts.push_back(std::string("status: ") + DetectionTries()[i].status);
    return texts;
}

TEST(ControllerDetectorTest, EachPortIsTriedInOrderUntilItsControllerAnswers)
{
    InProcessSearch search;
    search.controllers["COM1"].line = {19200, platform::Parity::None};
    search.controllers["COM2"].line = {38400, platform::Parity::Even};
    search.controllers["COM3"].line = {9600, platform::Parity::None};
    // A silent controller never answers, so COM3 goes through every try, indices 0 to 6, and adds
    // nothing found.
    search.controllers["COM3"].controller.Faults().silent = true;

    ControllerDetector detector(InProcessSearch::Ports({"COM1", "COM2", "COM3"}), search.Links(), search.view.View());
    detector.Run();
    EXPECT_TRUE(detector.Done());

    // COM1 answers at the third try (index 2) and COM2 at the fourth (index 3), so the settings
    // tried before each answer decide how many status lines precede its found line.
    std::vector<std::string> expected{"port: Communications Port (COM1)"};
    for (const auto& s : Statuses({0, 1, 2})) expected.push_back(s);
    expected.push_back("found: COM1 19200 None");
    expected.push_back("port: Communications Port (COM2)");
    for (const auto& s : Statuses({0, 1, 2, 3})) expected.push_back(s);
    expected.push_back("found: COM2 38400 Even");
    expected.push_back("port: Communications Port (COM3)");
    for (const auto& s : Statuses({0, 1, 2, 3, 4, 5, 6})) expected.push_back(s);
    // After the last port the port text is cleared, and the result text is followed by enabling
    // Back and Finish.
    expected.insert(expected.end(), {"port: ", "status: Testing Complete!", "result: Windows has detected the above",
                                     "finish enabled"});
    EXPECT_EQ(search.view.Events(), expected);

    // Finish stores what was found, with its parity.
    TempRegistryHome home;
    // The found items are expected as subkeys 0001 and 0002 in the order added; parity None reads
    // back as 0 and Even as 2.
    platform::ScriptedPrompt prompt;
    ConnectionStore store("");
    for (const char* item : {"COM1 19200 None", "COM2 38400 Even"})
        EXPECT_EQ(store.AddFound(prompt, item), ConnectionStore::AddResult::Added);
    const CConfigRegistry config;
    EXPECT_EQ(config.GetParity("0001"), 0);
    EXPECT_EQ(config.GetBaud("0001"), 19200);
    EXPECT_EQ(config.GetParity("0002"), 2);
    EXPECT_EQ(config.GetBaud("0002"), 38400);
}

TEST(ControllerDetectorTest, NothingFoundOrNoPortListEndsWithTheNotDetectedText)
{
    struct Case {
        ControllerDetector::PortLister ports;
        std::vector<std::string> expected;
    };
    // An empty port list and a missing one end with the same four events; only the missing list
    // first shows kNoPortListText as an error.
    const std::string notFound = "result: Windows did not detect any Mot";
    const Case cases[] = {
        {InProcessSearch::Ports({}), {"port: ", "status: Testing Complete!", notFound, "finish enabled"}},
        {[] { return std::optional<std::vector<std::string>>(); },
         {std::string("error ERROR: ") + ControllerDetector::kNoPortListText, "port: ", "status: Testing Complete!",
          notFound, "finish enabled"}},
    };
    // Each case gets its own search, so no events carry over between cases.
    for (const Case& c : cases) {
        InProcessSearch search;
        ControllerDetector detector(c.ports, search.Links(), search.view.View());
        detector.Run();
        EXPECT_EQ(search.view.Events(), c.expected);
    }
}

TEST(ControllerDetectorTest, AStopDuringATryEndsThatEchoTestAndShowsNothingMore)
{
    InProcessSearch search;
    search.controllers["COM1"].line = {9600, platform::Parity::None};
    search.controllers["COM1"].controller.Faults().silent = true;
    // tryStarted tells the test that the first status is shown. stopAsked holds the detector's
    // thread in that callback until RequestStop has been called, so the stop lands during COM1's
    // first try.
    std::promise<void> tryStarted, stopAsked;
    std::shared_future<void> stopped = stopAsked.get_future().share();
    DetectorView view = search.view.View();
    auto record = view.setStatusText;
    bool first = true;
    // Only the first status call blocks: std::exchange reads first and sets it false in one step,
    // so later calls only record.
    view.setStatusText = [&](const std::string& text) {
        record(text);
        if (std::exchange(first, false)) {
            tryStarted.set_value();
            stopped.wait();   // the user presses Cancel while this try runs
        }
    };
    ControllerDetector detector(InProcessSearch::Ports({"COM1", "COM2"}), search.Links(), view);
    detector.Start();
    // The test stops here if the try never starts; otherwise the later waits would hang or test
    // nothing.
    ASSERT_EQ(tryStarted.get_future().wait_for(30s), std::future_status::ready);
    detector.RequestStop();
    stopAsked.set_value();

    // The deadline is scaled with the machine load, and Join follows only once Done is true.
    ASSERT_TRUE(platform::PollUntil([&] { return detector.Done(); }, platform::LoadScaled(30s), 5ms));
    detector.Join();
    // Exactly COM1's port line and its first status are expected: no further try, no COM2 and no
    // closing text appear after a stop.
    const std::vector<std::string> expected{"port: Communications Port (COM1)",
                                            std::string("status: ") + DetectionTries()[0].status};
    EXPECT_EQ(search.view.Events(), expected);
    // The try ran to its end: its farewell bytes reached the controller.
    const std::string& received = search.controllers["COM1"].controller.Received();
    ASSERT_GE(received.size(), 2u);
    EXPECT_EQ(received.substr(received.size() - 2), "\x8C\x91");
}

TEST(ControllerDetectorTest, OverPseudoTerminalsTheFirstParityTriedAtTheRightRateIsFound)
{
    TempRegistryHome home;
    // Two simulators on pseudo-terminals, one answering at 19200 and one at 9600.
    sim::StationSimulator fast({false, 0, 19200});
    sim::StationSimulator slow({false, 0, 9600});
    ASSERT_TRUE(fast.Start());
    ASSERT_TRUE(slow.Start());
    platform::PortMap map;
    // All 32 port numbers first point at paths that do not exist, so only COM2 and COM5, mapped to
    // the simulators next, can open.
    for (int n = 1; n <= 32; ++n) map.SetDevicePath(n, "/nonexistent/tty" + std::to_string(n));
    map.SetDevicePath(2, fast.DevicePath());
    map.SetDevicePath(5, slow.DevicePath());

    station::test::HurriedClock clock(5);
    RecordedView recorded;
    // ListSerialPorts is the real lister over the port map. The links leave port resolution and
    // serial ports as the environment gives them and replace only the clock.
    ControllerDetector detector(ListSerialPorts, [&clock] {
        station::LinkEnvironment environment;
        environment.clock = &clock;
        return std::make_unique<MotionpanelControllerLink>(environment);
    }, recorded.View());
    detector.Run();

    // Only the found lines are compared, with their 7-character "found: " prefix removed; the
    // other events are not checked here.
    std::vector<std::string> found;
    for (const std::string& event : recorded.Events())
        if (event.rfind("found: ", 0) == 0)
            found.push_back(event.substr(7));
    // A pseudo-terminal carries no parity: at 19200 the first try, even parity, answers.
    EXPECT_EQ(found, (std::vector<std::string>{"COM2 19200 Even", "COM5 9600 None"}));
}

}  // namespace
}  // namespace motionpanel
