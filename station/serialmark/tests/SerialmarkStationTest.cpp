#include "CConfigRegistry.h"
#include "ScriptedPrompt.h"
#include "SerialmarkSettings.h"
#include "SerialmarkStation.h"
#include "SerialmarkTestSupport.h"
#include "TempRegistryHome.h"
#include "MachineLoad.h"

#include <SimulatedStationLine.h>
#include <StationSimulator.h>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace serialmark {
namespace {

using namespace std::chrono_literals;
using platform::ScriptedPrompt;
using test::TempFolder;

// A data folder with the job "Part" (one serial number SN-%4d after SN-0041, in a font of digits, S, N and "-"),
// and a registry whose default connection "0001" is a serial port at 19200 baud.
class SerialmarkStationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::WriteTestFont(data, "0123456789SN-", "PU0,0;\nPD500,2000;\n");
        MakeJob(1, 0.0, 1, 0.0);
        test::SetSerialDefaultConnection();
    }

    void MakeJob(int xReps, double dx, int yReps, double dy)
    {
        test::MakePartJob(JobFile(), xReps, dx, yReps, dy,
                          "INSERT INTO Log VALUES ('2026-12-01 08:00:00', 'OP', 'SN-0041', 0, 'OLD');");
    }

    std::string JobFile() const { return data.File("Part.tsq"); }

    SerialmarkStation& Station(bool dual = false)
    {
        StationSeams seams;
        seams.prompt = &prompt;
        seams.statusTimer = [this](bool start) { timerRunning = start; ++timerChanges; };
        seams.pumpOne = [this] {
            if (pumpHook && station &&
                (station->View().status == " Engraving Job..." ||
                 station->View().status.starts_with(" The controller takes no data"))) {
                pumpHook();
            }
        };
        seams.localTime = [] { return test::Date(2026, 12, 15, 10, 30); };
        seams.pause = [this](int milliseconds) {
            if (pauseHook) {
                pauseHook(milliseconds);
            }
        };
        seams.showPreview = [this](const std::string& program) { previews.push_back(program); };
        if (lineController) {
            seams.link.serialPorts = [this] {
                return std::make_unique<sim::SimulatedStationLine>(*lineController, sim::StationLineSettings{19200},
                                                                   lineCapacity);
            };
        }
        seams.link.resolvePort = [this](const std::string&) {
            return serialController ? serialController->DevicePath() : simulator.DevicePath();
        };
        // A simulator over TCP answers the status query on a thread of its own, which a busy machine may leave
        // unscheduled for longer than a controller ever takes.
        seams.link.statusByteWait = 10s;
        seams.link.clock = linkClock;
        seams.controllerLostAfter = lostAfter;
        StationSetup setup{data.WithSeparator(), "7", "OPERATOR", captureFile, logPreviews, localLog};
        station = std::make_unique<SerialmarkStation>(std::move(seams), setup);
        if (!localLog.empty()) {
            station->OpenLocalLog();
        }
        station->LoadJobList();
        station->SelectJob("Part");
        station->SetDualSpindle(dual);
        return *station;
    }

    // Polls as timer 105 does until the run ends, within a generous limit.
    void PollUntilIdle()
    {
        const auto limit = std::chrono::steady_clock::now() + platform::LoadScaled(30s);
        while (station->Running() && std::chrono::steady_clock::now() < limit) {
            ASSERT_TRUE(timerRunning) << "a running job keeps its poll";
            std::this_thread::sleep_for(50ms);
            station->OnTimer();
        }
        ASSERT_FALSE(station->Running()) << station->View().status;
    }

    // The default connection becomes "0009", TCP to the controller.
    static void UseTcpDefaultConnection(const sim::StationSimulator& controller)
    {
        CConfigRegistry config;
        config.SetDefaultConnection("0009");
        config.SetType("0009", 2);
        config.SetIP("0009", "127.0.0.1");
        config.SetIPPort("0009", controller.Port());
    }

    // The default connection leads to `controller`: TCP to its port, or serial COM1 to its pseudo-terminal.
    void UseController(sim::StationSimulator& controller, bool tcp)
    {
        serialController = &controller;
        if (tcp) {
            UseTcpDefaultConnection(controller);
        } else {
            test::SetSerialDefaultConnection();
        }
    }

    std::vector<std::string> Lines()
    {
        return simulator.With([](sim::StationController& c) { return c.Lines(); });
    }

    TempRegistryHome registry;
    TempFolder data;
    ScriptedPrompt prompt;
    sim::StationSimulator simulator{{false, 0, 19200}};
    sim::StationSimulator* serialController = nullptr;   // none: `simulator` is the serial port's controller
    // The serial port joins the link to this controller in the process (SimulatedStationLine), with a line that
    // holds `lineCapacity` bytes it has not taken, and whose output queue the link sees; none: a pseudo-terminal.
    sim::StationController* lineController = nullptr;
    std::size_t lineCapacity = 4096;
    bool logPreviews = false;
    std::string localLog;
    std::string captureFile;
    std::function<void()> pumpHook;   // runs in the message pump while a part streams
    std::function<void(int milliseconds)> pauseHook;   // runs in the station's fixed pauses (which take no time)
    // How long a running part's controller may leave the status questions unanswered: long enough here for a
    // controller that answers on a busy machine, unless a test shortens it.
    std::chrono::milliseconds lostAfter = 10s;
    platform::IClock* linkClock = nullptr;   // none: the steady clock
    bool timerRunning = false;
    int timerChanges = 0;
    std::vector<std::string> previews;
    std::unique_ptr<SerialmarkStation> station;
};

TEST_F(SerialmarkStationTest, OnePartIsStreamedPolledTimedAndLogged)
{
    ASSERT_TRUE(simulator.Start());
    simulator.With([](sim::StationController& c) { c.SetToolTimes(3725, 120, 0); });
    localLog = data.File("Local.mdb");
    LocalLogDatabase::Create(localLog);
    auto& s = Station();
    s.OnEngrave();
    EXPECT_EQ(s.View().engraveLabel, "Cancel");
    EXPECT_EQ(s.View().lastSerial, " SN-0042");
    PollUntilIdle();
    EXPECT_TRUE(prompt.ShownTexts().empty()) << prompt.ShownTexts().front();
    const auto lines = Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "start_plot CYCLE_START");
    const auto end = std::find(lines.begin(), lines.end(), "end_plot");
    ASSERT_NE(end, lines.end());
    EXPECT_NE(std::find(lines.begin(), end, "2500 1006 cnc_set_port"), end);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "end_plot"), 1);
    for (auto after = end + 1; after != lines.end(); ++after) {
        EXPECT_NE(after->find("upload_tool_time"), std::string::npos) << "only the tool-time dialogue follows: " << *after;
    }
    const auto rows = test::LogRows(JobFile());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].serial, "SN-0042");
    EXPECT_EQ(rows[0].cycleTime, 3725);
    EXPECT_EQ(rows[0].status, "Normal Completion");
    EXPECT_EQ(s.View().cycleTime, "Last Job Cycle Time: 02:05, LapseA: 02:00, LapseB: 00:00");
    EXPECT_EQ(s.View().lapseA, "000:02:00");
    EXPECT_EQ(LapseSeconds('A'), 120u);
    EXPECT_EQ(s.View().status, " Idle...");
    EXPECT_EQ(s.View().engraveLabel, "&Engrave");
    EXPECT_FALSE(s.Link().IsOpen());
    platform::SqliteConnection local(localLog);
    auto row = local.Prepare("SELECT Jobname, StationID, UserID, SerialNumber, Status, CycleTime, ElapsedTimeA, "
                             "ElapsedTimeB FROM LocalLog");
    ASSERT_TRUE(row.Step());
    EXPECT_EQ(row.Text(0), "Part");
    EXPECT_EQ(row.Text(1), "7");
    EXPECT_EQ(row.Text(2), "OPERATOR");
    EXPECT_EQ(row.Text(3), "SN-0042");
    EXPECT_EQ(row.Text(4), "N");
    EXPECT_EQ(row.Int(5), 3725);
    EXPECT_EQ(row.Int(6), 120);
    EXPECT_EQ(row.Int(7), 0);
    EXPECT_FALSE(row.Step());
}

TEST_F(SerialmarkStationTest, ATcpDefaultConnectionEngravesAsTheSerialOneDoes)
{
    sim::StationSimulator tcp{{true, 0, 9600}};
    ASSERT_TRUE(tcp.Start());
    tcp.With([](sim::StationController& c) { c.SetToolTimes(65, 65, 0); });
    CConfigRegistry config;
    config.SetDefaultConnection("0009");
    config.SetType("0009", 2);
    config.SetIP("0009", "127.0.0.1");
    config.SetIPPort("0009", tcp.Port());
    auto& s = Station();
    s.OnEngrave();
    PollUntilIdle();
    EXPECT_TRUE(prompt.ShownTexts().empty()) << prompt.ShownTexts().front();
    const auto lines = tcp.With([](sim::StationController& c) { return c.Lines(); });
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "start_plot CYCLE_START");
    const auto rows = test::LogRows(JobFile());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].cycleTime, 65);
    EXPECT_EQ(rows[0].status, "Normal Completion");
}

// The controller stops reading for a while: the line backs up, and the stream still arrives byte for byte as
// the capture file holds it; only the status questions that watch the running part follow it.
TEST_F(SerialmarkStationTest, BackPressureDeliversTheStreamUnchanged)
{
    ASSERT_TRUE(simulator.Start());
    simulator.With([](sim::StationController& c) {
        c.PauseReads(sim::StationController::Clock::now() + 1500ms);
        c.Faults().noEndReport = true;
    });
    captureFile = data.File("capture.txt");
    auto& s = Station();
    s.OnEngrave();
    ASSERT_TRUE(s.Running());
    const std::string captured = test::ReadBytes(captureFile);
    ASSERT_NE(captured.find("end_plot\r"), std::string::npos);
    ASSERT_TRUE(simulator.WaitUntil([&](const sim::StationController& c) {
        return c.Received().find(captured) != std::string::npos; }, 20s));
    const std::string received = simulator.With([](sim::StationController& c) { return c.Received(); });
    const std::string sent = received.substr(received.find("start_plot"));
    ASSERT_TRUE(sent.starts_with(captured)) << sent;
    EXPECT_EQ(sent.find_first_not_of('\xED', captured.size()), std::string::npos)
        << "after the stream only the status questions of the running part: " << sent.substr(captured.size());
}

TEST_F(SerialmarkStationTest, AGridOfPartsGoesRowByRowWithConsecutiveNumbers)
{
    MakeJob(3, 10.0, 2, 20.0);
    ASSERT_TRUE(simulator.Start());
    simulator.With([](sim::StationController& c) {
        c.SetToolTimes(60, 30, 0);
        c.SetCompletion('0', 50ms);
    });
    auto& s = Station();
    s.OnEngrave();
    PollUntilIdle();
    EXPECT_TRUE(prompt.ShownTexts().empty()) << prompt.ShownTexts().front();
    // Where each part's first stroke (the serial number's, placed Left/Bottom at (1, 1)) begins.
    std::vector<std::string> positions;
    bool partStarted = false;
    for (const auto& line : Lines()) {
        if (line == "start_plot CYCLE_START") {
            partStarted = true;
        } else if (partStarted && line.ends_with(" AC")) {
            positions.push_back(line.substr(0, line.size() - 3));
            partStarted = false;
        }
    }
    const std::vector<std::string> expected{"1.000 1.000", "11.000 1.000", "21.000 1.000",
                                            "1.000 21.000", "11.000 21.000", "21.000 21.000"};
    EXPECT_EQ(positions, expected);
    const auto rows = test::LogRows(JobFile());
    ASSERT_EQ(rows.size(), 6u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].serial, "SN-00" + std::to_string(42 + i));
        EXPECT_EQ(rows[i].status, "Normal Completion");
        EXPECT_EQ(rows[i].cycleTime, 60);
    }
    EXPECT_EQ(LapseSeconds('A'), 180u);
}

TEST_F(SerialmarkStationTest, TwoSpindlesEngraveTwoConsecutiveNumbersWithTheSameEnd)
{
    ASSERT_TRUE(simulator.Start());
    simulator.With([](sim::StationController& c) { c.SetToolTimes(90, 45, 45); });
    auto& s = Station(true);
    s.OnEngrave();
    EXPECT_EQ(s.FirstSerial(), "SN-0042");
    EXPECT_EQ(s.SecondSerial(), "SN-0043");
    EXPECT_NE(s.Program().find("SP3;ZO1007,3;"), std::string::npos) << "texts go to both spindles";
    EXPECT_NE(s.Program().find("SP2;ZO1007,2;"), std::string::npos) << "the second number on the right spindle";
    PollUntilIdle();
    const auto rows = test::LogRows(JobFile());
    ASSERT_EQ(rows.size(), 2u);
    for (const auto& row : rows) {
        EXPECT_EQ(row.cycleTime, 90) << row.serial;
        EXPECT_EQ(row.status, "Normal Completion") << row.serial;
    }
    EXPECT_EQ(LapseSeconds('B'), 45u);
}

TEST_F(SerialmarkStationTest, AbnormalEndCodesEndTheRunWithTheirStatus)
{
    struct Case {
        char code;
        std::string status;
        std::string letter;
    };
    const std::vector<Case> cases{
        {'3', "Power Fail", "P"}, {'4', "E-Stop Detect", "E"}, {'7', "O-Bounds Detect", "O"},
        {'9', "Unknown Code 9", "?"},
    };
    ASSERT_TRUE(simulator.Start());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        MakeJob(2, 10.0, 1, 0.0);
        localLog = data.File("Local.mdb");
        std::filesystem::remove(localLog);
        LocalLogDatabase::Create(localLog);
        simulator.With([&](sim::StationController& controller) {
            controller.SetToolTimes(5, 5, 0);
            controller.SetCompletion(c.code, 50ms);
        });
        auto& s = Station();
        s.OnEngrave();
        PollUntilIdle();
        const auto rows = test::LogRows(JobFile());
        ASSERT_EQ(rows.size(), 1u) << "no further part after an abnormal end";
        EXPECT_EQ(rows[0].status, c.status);
        EXPECT_EQ(s.View().status, " Idle...");
        station.reset();
        platform::SqliteConnection local(localLog);
        auto row = local.Prepare("SELECT Status FROM LocalLog");
        ASSERT_TRUE(row.Step());
        EXPECT_EQ(row.Text(0), c.letter);
        EXPECT_FALSE(row.Step());
    }
}

TEST_F(SerialmarkStationTest, ControllerQuirksInTheEndReportAndToolTimes)
{
    struct Case {
        const char* name;
        bool sim::StationFaults::*fault;
        std::string message;   // empty: none
        long cycleTime;
        std::uint32_t lapseA;
        bool sim::StationFaults::*alsoFault = nullptr;
    };
    const std::vector<Case> cases{
        {"split report", &sim::StationFaults::splitEndReport, "", 3725, 120},
        // The station's status questions go on while the report is split, and their answers (00 00) come
        // between its 0x06 and its "E0".
        {"status answers inside a split report", &sim::StationFaults::splitEndReport, "", 3725, 120,
         &sim::StationFaults::answersInsideReport},
        {"report between blocks", &sim::StationFaults::blocksAroundEndReport, "", 3725, 120},
        {"no semicolon", &sim::StationFaults::noSemicolon, "No response from controller: upload_tool_time query init",
         0, 0},
        {"no hash", &sim::StationFaults::noHash, "No response from controller: upload_tool_time query", 0, 0},
        {"no line feed", &sim::StationFaults::noLineFeedAfterTime, "Tool time reply incomplete.", 3725, 120},
    };
    ASSERT_TRUE(simulator.Start());
    for (const auto& c : cases) {
        MakeJob(1, 0.0, 1, 0.0);
        SetLapseSeconds('A', 0);
        // For the answers inside the report, status questions several times a second.
        lostAfter = c.alsoFault ? platform::LoadScaled(600ms) : 10s;
        simulator.With([&](sim::StationController& controller) {
            controller.Faults() = {};
            controller.Faults().*c.fault = true;
            if (c.alsoFault) {
                controller.Faults().*c.alsoFault = true;
            }
            controller.SetToolTimes(3725, 120, 0);
            // Long enough for questions to be asked inside it; a controller that holds its answers back behind the
            // report falls silent for that long.
            controller.SetSplitGap(c.alsoFault ? 2 * lostAfter : 700ms);
        });
        const std::size_t shownBefore = prompt.ShownTexts().size();
        auto& s = Station();
        s.OnEngrave();
        PollUntilIdle();
        const auto all = prompt.ShownTexts();
        const std::vector<std::string> shown(all.begin() + static_cast<long>(shownBefore), all.end());
        const auto rows = test::LogRows(JobFile());
        ASSERT_EQ(rows.size(), 1u) << c.name;
        EXPECT_EQ(rows[0].status, "Normal Completion") << c.name;
        EXPECT_EQ(rows[0].cycleTime, c.cycleTime) << c.name;
        EXPECT_EQ(LapseSeconds('A'), c.lapseA) << c.name;
        if (c.message.empty()) {
            EXPECT_TRUE(shown.empty()) << c.name << ": " << shown.front();
        } else {
            EXPECT_EQ(shown, std::vector<std::string>{c.message}) << c.name;
        }
    }
}

TEST_F(SerialmarkStationTest, CancelSendsTheAbortAndAddsNoRowAfterwards)
{
    ASSERT_TRUE(simulator.Start());
    simulator.With([](sim::StationController& c) { c.Faults().noEndReport = true; });
    auto& s = Station();
    s.OnEngrave();
    ASSERT_TRUE(s.Running());
    prompt.Script(platform::IDYES);
    s.OnEngrave();   // the Engrave button reads Cancel
    EXPECT_FALSE(s.Running());
    EXPECT_EQ(s.View().status, " Job Cancelled...");
    EXPECT_FALSE(timerRunning);
    ASSERT_TRUE(simulator.WaitUntil([](const sim::StationController& c) { return c.AbortedJobs() == 1; }, 10s));
    EXPECT_EQ(test::LogRows(JobFile()).size(), 1u);
    s.OnTimer();
    EXPECT_EQ(test::LogRows(JobFile()).size(), 1u);
}

// Cancel pressed while the part streams (it runs inside the pump): the controller gets the LF-ended
// end_plot and nothing more of the part, whose row says it was not finished.
TEST_F(SerialmarkStationTest, CancelDuringTheStreamStopsItAtOnce)
{
    ASSERT_TRUE(simulator.Start());
    int texts = 0;
    std::size_t receivedAtCancel = 0;
    pumpHook = [&] {
        if (++texts == 4) {
            receivedAtCancel = simulator.With([](sim::StationController& c) { return c.Received().size(); });
            prompt.Script(platform::IDYES);
            station->OnEngrave();   // the Engrave button reads Cancel
        }
    };
    auto& s = Station();
    s.OnEngrave();
    EXPECT_FALSE(s.Running());
    EXPECT_EQ(s.View().status, " Job Cancelled...");
    ASSERT_TRUE(simulator.WaitUntil([](const sim::StationController& c) { return c.AbortedJobs() == 1; }, 10s));
    const std::string received = simulator.With([](sim::StationController& c) { return c.Received(); });
    EXPECT_TRUE(received.ends_with("\nend_plot\n")) << received;
    EXPECT_LE(received.size(), receivedAtCancel + 400) << "at most the text in flight before the abort";
    const auto lines = simulator.With([](sim::StationController& c) { return c.Lines(); });
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "end_plot"), 0);
    const auto rows = test::LogRows(JobFile());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].status, "Not Finished") << "the part was cut off while it was sent";
}

// The controller's end of the line goes away in the middle of the stream, on a serial port and over TCP: the
// send is refused, the rest of the part is never offered, and the run ends with "Comm error!" instead of
// retrying for good. The part's number is spent: its row says the part was not finished, and so does the
// message, which names the number.
TEST_F(SerialmarkStationTest, AControllerThatGoesAwayMidStreamEndsTheRunWithCommError)
{
    for (const bool tcp : {false, true}) {
        SCOPED_TRACE(tcp ? "TCP" : "serial");
        MakeJob(1, 0.0, 1, 0.0);
        const std::size_t shownBefore = prompt.Shown().size();
        sim::StationSimulator controller{{tcp, 0, tcp ? 9600 : 19200}};
        ASSERT_TRUE(controller.Start());
        UseController(controller, tcp);
        int texts = 0;
        pumpHook = [&] {
            if (++texts == 4) {
                controller.Stop();
            }
        };
        captureFile = data.File("capture.txt");
        auto& s = Station();
        s.OnEngrave();
        EXPECT_FALSE(s.Running());
        EXPECT_EQ(s.View().status, " Comm error!");
        EXPECT_EQ(s.View().engraveLabel, "&Engrave");
        EXPECT_FALSE(timerRunning);
        EXPECT_FALSE(s.Link().IsOpen());
        const std::string captured = test::ReadBytes(captureFile);
        EXPECT_TRUE(captured.starts_with("start_plot")) << captured;
        EXPECT_EQ(captured.find("end_plot"), std::string::npos) << "nothing after the refusal: " << captured;
        const auto rows = test::LogRows(JobFile());
        ASSERT_EQ(rows.size(), 1u) << "the number keeps its row, so it is never composed again";
        EXPECT_EQ(rows[0].serial, "SN-0042");
        EXPECT_EQ(rows[0].status, "Not Finished");
        const auto shown = prompt.ShownTexts();
        ASSERT_GT(shown.size(), shownBefore);
        EXPECT_NE(shown.back().find("part 1 of 1 was being sent: the part was not finished"), std::string::npos)
            << shown.back();
        EXPECT_NE(shown.back().find("SN-0042 is spent"), std::string::npos) << shown.back();
        EXPECT_NE(shown.back().find("No part of this run was engraved."), std::string::npos) << shown.back();
        pumpHook = {};
        station.reset();
        serialController = nullptr;
    }
}

// The controller goes away while the first part of a run of two runs on it, over serial and TCP, at each step of
// the part: while its program is sent, while it engraves, and once its end report has begun (the 0x06 came, the
// rest never does). Either its line or connection goes, which counts at once (the silence limit is a minute
// here, longer than the poll waits), or it falls silent with the link up, which counts once the shortened limit
// has passed. The run stops with one message that names the part and its number, says the part may be unfinished
// and that no later part was numbered; the part's row says its end was not seen, and the second part has none.
TEST_F(SerialmarkStationTest, AControllerLostWhileAPartRunsStopsTheRunWithOneMessage)
{
    enum class Step { Sending, Engraving, EndBegun };
    enum class Cut { LinkGone, Silent };
    const char* stepNames[] = {"sending", "engraving", "end begun"};
    for (const bool tcp : {false, true}) {
        for (const Step step : {Step::Sending, Step::Engraving, Step::EndBegun}) {
            for (const Cut cut : {Cut::LinkGone, Cut::Silent}) {
                SCOPED_TRACE(fmt::format("{}, {}, {}", tcp ? "TCP" : "serial", stepNames[static_cast<int>(step)],
                                         cut == Cut::LinkGone ? "link gone" : "silent"));
                MakeJob(2, 10.0, 1, 0.0);
                const std::size_t shownBefore = prompt.Shown().size();
                sim::StationSimulator controller{{tcp, 0, tcp ? 9600 : 19200}};
                ASSERT_TRUE(controller.Start());
                UseController(controller, tcp);
                controller.With([&](sim::StationController& c) {
                    c.SetCompletion('0', step == Step::EndBegun ? 0ms : 60000ms);
                    c.Faults().splitEndReport = step == Step::EndBegun;
                    c.SetSplitGap(60s);
                });
                // Switched off: the pseudo-terminal hangs up, or the connection closes.
                const auto cutNow = [&, cut] {
                    if (cut == Cut::Silent) {
                        controller.With([](sim::StationController& c) { c.Faults().silent = true; });
                    } else {
                        controller.Stop();
                    }
                };
                int texts = 0;
                pumpHook = [&] {
                    if (step == Step::Sending && ++texts == 4) {
                        cutNow();
                    }
                };
                lostAfter = cut == Cut::LinkGone ? 60s : 600ms;
                auto& s = Station();
                s.OnEngrave();
                if (step == Step::EndBegun) {
                    ASSERT_TRUE(controller.WaitUntil([](const sim::StationController& c) { return c.EndReports() == 1; },
                                                     platform::LoadScaled(10s)));
                }
                if (step != Step::Sending) {
                    cutNow();
                }
                PollUntilIdle();

                const bool streamCut = step == Step::Sending && cut == Cut::LinkGone;
                const std::string linkName = tcp ? fmt::format("127.0.0.1:{}", controller.Port()) : "COM1";
                const std::string why = cut == Cut::Silent ? "it answered no status query over " + linkName + " for 0.6 seconds"
                                        : tcp              ? "the connection to " + linkName + " was closed"
                                                           : "the serial line COM1 hung up";
                EXPECT_EQ(s.View().status, streamCut ? " Comm error!" : " Run stopped: the controller was lost.");
                EXPECT_FALSE(timerRunning);
                EXPECT_FALSE(s.Link().IsOpen());
                const auto rows = test::LogRows(JobFile());
                ASSERT_EQ(rows.size(), 1u) << "no later part was numbered";
                EXPECT_EQ(rows[0].serial, "SN-0042");
                EXPECT_EQ(rows[0].status, streamCut ? "Not Finished" : "No EndOfJob Detectd");
                const auto shown = prompt.ShownTexts();
                ASSERT_EQ(shown.size(), shownBefore + 1) << "one message: " << shown.back();
                const std::string& message = shown.back();
                for (const std::string& part :
                     {std::string("part 1 of 2"), why, std::string("SN-0042"),
                      std::string(streamCut ? "the part was not finished" : "The part may be unfinished"),
                      std::string("The run stopped here: no later part was numbered."),
                      std::string("No part of this run was engraved.")}) {
                    EXPECT_NE(message.find(part), std::string::npos) << part << " in: " << message;
                }
                const auto lines = controller.With([](sim::StationController& c) { return c.Lines(); });
                EXPECT_LE(std::count(lines.begin(), lines.end(), "start_plot CYCLE_START"), 1);
                pumpHook = {};
                station.reset();
                serialController = nullptr;
            }
        }
    }
}

// A controller that engraves a part for longer than the silence limit, and answers the status questions
// meanwhile (its second status byte and padding are 0x00, which must count as answers), is not lost.
TEST_F(SerialmarkStationTest, AControllerThatAnswersIsNotLostHoweverLongThePartRuns)
{
    for (const bool tcp : {false, true}) {
        SCOPED_TRACE(tcp ? "TCP" : "serial");
        MakeJob(1, 0.0, 1, 0.0);
        sim::StationSimulator controller{{tcp, 0, tcp ? 9600 : 19200}};
        ASSERT_TRUE(controller.Start());
        UseController(controller, tcp);
        lostAfter = platform::LoadScaled(500ms);
        controller.With([&](sim::StationController& c) { c.SetCompletion('0', 3 * lostAfter); });
        const std::size_t shownBefore = prompt.Shown().size();
        auto& s = Station();
        s.OnEngrave();
        PollUntilIdle();
        EXPECT_EQ(prompt.Shown().size(), shownBefore) << prompt.ShownTexts().back();
        const auto rows = test::LogRows(JobFile());
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].status, "Normal Completion");
        const std::string received = controller.With([](sim::StationController& c) { return c.Received(); });
        EXPECT_GE(std::count(received.begin(), received.end(), '\xED'), 3) << "asked while the part ran";
        station.reset();
        serialController = nullptr;
    }
}

// The controller stops taking data while a large part is being sent (its cable out, its handshake holding the
// line), at the start of the send, in its middle, or at its end, when the station has handed over the whole
// part and its last bytes wait in the output queue. Within the silence limit the status line and one box say
// that the controller takes no data on COM1, naming the part and its number; the run waits on. The line comes
// back and the part goes on to its normal end, sent whole and once; or the operator cancels, and the part is
// recorded "Not Finished" with nothing more of it sent.
TEST_F(SerialmarkStationTest, AControllerThatTakesNoDataWhileAPartIsSentIsToldAndWaitedFor)
{
    enum class Where { Start, Middle, End };
    const char* whereNames[] = {"start", "middle", "end"};
    std::string logo;
    for (int i = 0; i < 3000; ++i) {
        logo += fmt::format("PD{},{};PD{},{};\n", i % 900, 2 * i % 700, 3 * i % 800, i % 600);
    }
    for (const Where where : {Where::Start, Where::Middle, Where::End}) {
        for (const bool cancel : {false, true}) {
            SCOPED_TRACE(fmt::format("{}, {}", whereNames[static_cast<int>(where)], cancel ? "cancel" : "line back"));
            MakeJob(1, 0.0, 1, 0.0);
            test::WriteFile(data.File("logo.plt"), logo);
            sim::StationController controller;
            controller.SetToolTimes(65, 65, 0);
            controller.SetCompletion('0', 0ms);
            lineController = &controller;
            // At the end the rest of the part fits in the line: the send ends, and the queue does not drain.
            lineCapacity = where == Where::End ? 1 << 22 : 4096;
            lostAfter = platform::LoadScaled(500ms);
            const auto stopFor = cancel ? 600s : 2 * lostAfter;
            const std::size_t stopAfter = where == Where::Start ? 0 : 20000;
            bool stopped = false;
            std::vector<std::string> statuses;
            const auto noteStatus = [&] {
                if (statuses.empty() || statuses.back() != station->View().status) {
                    statuses.push_back(station->View().status);
                }
            };
            const auto cancelWhenTold = [&] {
                if (cancel && station->Running() && station->View().status.starts_with(" The controller takes no data")) {
                    prompt.Script(platform::IDYES);
                    station->OnEngrave();   // the Engrave button reads Cancel
                }
            };
            pumpHook = [&] {
                noteStatus();
                if (!stopped && controller.Received().size() >= stopAfter) {
                    stopped = true;
                    controller.PauseReads(sim::StationController::Clock::now() + stopFor);
                }
                cancelWhenTold();
            };
            captureFile = data.File("capture.txt");
            const std::size_t shownBefore = prompt.Shown().size();
            auto& s = Station();
            s.OnEngrave();
            const auto limit = std::chrono::steady_clock::now() + platform::LoadScaled(60s);
            while (s.Running() && std::chrono::steady_clock::now() < limit) {
                noteStatus();
                cancelWhenTold();
                std::this_thread::sleep_for(50ms);
                if (s.Running()) {
                    s.OnTimer();
                }
            }
            ASSERT_FALSE(s.Running()) << s.View().status;
            ASSERT_TRUE(stopped);

            const auto all = prompt.ShownTexts();
            const std::vector<std::string> shown(all.begin() + static_cast<long>(shownBefore), all.end());
            // One message, and the question of the Cancel button.
            ASSERT_EQ(shown.size(), cancel ? 2u : 1u) << ::testing::PrintToString(shown);
            if (cancel) {
                EXPECT_EQ(shown[1], "Confirm aborting currently running job.");
            }
            const std::string& message = shown[0];
            for (const std::string part : {"The controller takes no data on its line COM1", "part 1 of 1 (SN-0042)",
                                           "cable", "handshake", "The run waits"}) {
                EXPECT_NE(message.find(part), std::string::npos) << part << " in: " << message;
            }
            EXPECT_NE(std::find(statuses.begin(), statuses.end(),
                                " The controller takes no data on COM1: part 1 of 1 waits to be sent."),
                      statuses.end())
                << ::testing::PrintToString(statuses);
            const auto rows = test::LogRows(JobFile());
            ASSERT_EQ(rows.size(), 1u);
            const std::string captured = test::ReadBytes(captureFile);
            const std::string& received = controller.Received();
            const std::string sent = received.substr(std::min(received.find("start_plot"), received.size()));
            if (cancel) {
                EXPECT_EQ(s.View().status, " Job Cancelled...");
                EXPECT_EQ(rows[0].status, "Not Finished");
                EXPECT_EQ(sent.find("end_plot\r"), std::string::npos) << "the rest of the part never went out";
            } else {
                EXPECT_EQ(s.View().status, " Idle...");
                EXPECT_EQ(rows[0].status, "Normal Completion");
                EXPECT_GT(captured.size(), 40000u) << "a large part";
                EXPECT_TRUE(sent.starts_with(captured)) << "sent whole and once";
                EXPECT_EQ(controller.EndReports(), 1);
            }
            pumpHook = {};
            station.reset();
            lineController = nullptr;
        }
    }
}

// A controller that takes no byte for longer than the silence limit as a part begins (its buffer full, its
// handshake holding the line) and then reads the part and reports its end is not lost: the watch counts its
// silence only once the output queue has drained, and asks nothing meanwhile, so no question slips past the
// handshake either.
TEST_F(SerialmarkStationTest, AControllerThatHoldsTheLineWhileItTakesThePartIsNotLost)
{
    sim::StationController controller;
    controller.SetToolTimes(65, 65, 0);
    lineController = &controller;
    lineCapacity = 1 << 20;   // the whole part waits in the output queue
    lostAfter = platform::LoadScaled(500ms);
    int texts = 0;
    pumpHook = [&] {
        if (++texts == 1) {
            controller.PauseReads(sim::StationController::Clock::now() + 2 * lostAfter);
        }
    };
    auto& s = Station();
    s.OnEngrave();
    ASSERT_TRUE(s.Running());
    EXPECT_GT(s.Link().OutputQueued(), 0) << "the part waits for the controller";
    PollUntilIdle();
    for (const std::string& shown : prompt.ShownTexts()) {
        EXPECT_EQ(shown.find("lost"), std::string::npos) << shown;
    }
    EXPECT_EQ(s.View().status, " Idle...");
    const auto rows = test::LogRows(JobFile());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].status, "Normal Completion");
    EXPECT_EQ(rows[0].cycleTime, 65);
    const std::string& received = controller.Received();
    const std::size_t start = received.find("start_plot");
    const std::size_t end = received.find("end_plot\r");
    ASSERT_LT(start, end);
    EXPECT_EQ(received.substr(start, end - start).find('\xED'), std::string::npos) << "no question inside the part";
}

// The serial line hangs up between two parts, in the middle of the ready question for the second: the operator
// gets one message, which names the line, not a box for each call that fails on the dead port first.
TEST_F(SerialmarkStationTest, ASerialLineCutBetweenPartsIsToldInOneMessage)
{
    MakeJob(2, 10.0, 1, 0.0);
    ASSERT_TRUE(simulator.Start());
    simulator.With([](sim::StationController& c) { c.SetCompletion('0', 0ms); });
    // The pause inside the second part's first status question is where the line goes.
    class CuttingClock final : public platform::IClock {
    public:
        explicit CuttingClock(sim::StationSimulator& controller) : m_controller(controller) {}
        TimePoint Now() const override { return std::chrono::steady_clock::now(); }
        void SleepFor(Duration) override
        {
            const bool firstPartEnded = m_controller.With([](sim::StationController& c) {
                const auto& lines = c.Lines();
                return std::find(lines.begin(), lines.end(), "upload_tool_time") != lines.end();
            });
            if (firstPartEnded) {
                m_controller.Stop();
            }
        }

    private:
        sim::StationSimulator& m_controller;
    } clock(simulator);
    linkClock = &clock;
    auto& s = Station();
    s.OnEngrave();
    PollUntilIdle();
    const auto shown = prompt.ShownTexts();
    ASSERT_EQ(shown.size(), 1u) << shown.front();
    EXPECT_TRUE(shown[0].starts_with("The controller is not ready to take part 2 of 2: the serial line COM1 hung up."))
        << shown[0];
    EXPECT_NE(shown[0].find("No serial number was spent on part 2 of 2"), std::string::npos) << shown[0];
    EXPECT_EQ(test::LogRows(JobFile()).size(), 1u);
    station.reset();
}

// The line goes while the controller is asked for the tool times of a part that ended (it never answers the
// count), on a serial port and over TCP, with a part left to engrave or none: one message names the part that
// ended and the line, and says that its tool times could not be read and no later part was numbered, instead of
// the tool-time query's box followed by the next part's.
TEST_F(SerialmarkStationTest, ALinkLostAsAPartsEndIsRecordedIsToldInOneMessage)
{
    for (const bool tcp : {false, true}) {
        for (const int parts : {2, 1}) {
            SCOPED_TRACE(fmt::format("{}, {} part(s)", tcp ? "TCP" : "serial", parts));
            MakeJob(parts, 10.0, 1, 0.0);
            sim::StationSimulator controller{{tcp, 0, tcp ? 9600 : 19200}};
            ASSERT_TRUE(controller.Start());
            UseController(controller, tcp);
            controller.With([](sim::StationController& c) {
                c.SetCompletion('0', 0ms);
                c.Faults().noHash = true;
            });
            // The pause between the query and the wait for its answer.
            pauseHook = [&](int milliseconds) {
                if (milliseconds == 200) {
                    controller.Stop();
                }
            };
            const std::size_t shownBefore = prompt.Shown().size();
            auto& s = Station();
            s.OnEngrave();
            PollUntilIdle();
            const auto all = prompt.ShownTexts();
            const std::vector<std::string> shown(all.begin() + static_cast<long>(shownBefore), all.end());
            ASSERT_EQ(shown.size(), 1u) << ::testing::PrintToString(shown);
            const std::string why = tcp ? fmt::format("the connection to 127.0.0.1:{} was closed", controller.Port())
                                        : std::string("the serial line COM1 hung up");
            std::vector<std::string> expected = {
                fmt::format("The link to the controller was lost after part 1 of {} ended: {}.", parts, why),
                "The part's tool times could not be read."};
            if (parts == 2) {
                expected.push_back("The run stopped here: no later part was numbered.  The last part engraved was "
                                 "part 1, SN-0042.");
            }
            for (const std::string& part : expected) {
                EXPECT_NE(shown[0].find(part), std::string::npos) << part << " in: " << shown[0];
            }
            EXPECT_EQ(s.View().status, parts == 2 ? " Run stopped: the controller was lost." : " Idle...");
            const auto rows = test::LogRows(JobFile());
            ASSERT_EQ(rows.size(), 1u) << "no later part was numbered";
            EXPECT_EQ(rows[0].status, "Normal Completion");
            pauseHook = {};
            station.reset();
            serialController = nullptr;
        }
    }
}

// The controller stops answering ready after the first part of a run of three (its link cut, or it switched
// off), on a serial port and over TCP: the run stops before the second part, which gets no number and no row,
// with a message that names the last part engraved; the next run goes on with the number that was not spent.
TEST_F(SerialmarkStationTest, APartTheControllerCannotTakeIsNeitherNumberedNorLogged)
{
    struct Case {
        const char* what;
        bool tcp;
        std::uint16_t word;    // the status word the controller answers from the second part's query on
        bool dropLink;         // TCP: the connection goes away at that query
        const char* why;
    };
    const Case cases[] = {
        {"serial, no ready status", false, 0x0000, false, "does not report ready"},
        {"serial, a state the recovery does not end", false, 0x8000, false, "did not become ready"},
        {"TCP, the connection lost", true, 0x0000, true, "not ready"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeJob(3, 10.0, 1, 0.0);
        const std::size_t shownBefore = prompt.Shown().size();
        sim::StationSimulator controller{{c.tcp, 0, c.tcp ? 9600 : 19200}};
        ASSERT_TRUE(controller.Start());
        UseController(controller, c.tcp);
        int asked = 0;
        controller.With([&](sim::StationController& sc) {
            sc.SetCompletion('0', 0ms);
            sim::StationController* self = &sc;
            sc.SetObserver([&, self](const std::string& what) {
                // The second part's status query: the controller's answer changes before it is given.
                if (what.starts_with("status word asked") && ++asked == 2) {
                    self->SetStatus(c.word, 0);
                    if (c.dropLink) {
                        controller.DropConnection();
                    }
                }
            });
        });
        auto& s = Station();
        s.OnEngrave();
        PollUntilIdle();
        EXPECT_EQ(s.View().status, " Run stopped: the controller is not ready.");
        EXPECT_FALSE(s.Link().IsOpen());
        EXPECT_EQ(s.View().lastSerial, " SN-0042");
        const auto rows = test::LogRows(JobFile());
        ASSERT_EQ(rows.size(), 1u) << "no row for a part that never reached the machine";
        EXPECT_EQ(rows[0].serial, "SN-0042");
        EXPECT_EQ(rows[0].status, "Normal Completion");
        const auto shown = prompt.ShownTexts();
        ASSERT_GT(shown.size(), shownBefore);
        const std::string& message = shown.back();
        EXPECT_TRUE(message.starts_with("The controller is not ready to take part 2 of 3: ")) << message;
        EXPECT_NE(message.find(c.why), std::string::npos) << message;
        EXPECT_NE(message.find("The last part engraved was part 1, SN-0042."), std::string::npos) << message;
        EXPECT_NE(message.find("No serial number was spent on part 2 of 3"), std::string::npos) << message;
        const auto lines = controller.With([](sim::StationController& sc) {
            sc.SetObserver({});
            sc.SetStatus(0x0200, 0);
            return sc.Lines();
        });
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "start_plot CYCLE_START"), 1);

        // The controller is ready again: the next run takes the number that was not spent.
        platform::SqliteConnection(JobFile()).Execute("UPDATE JobParameters SET XReps = 1");
        const std::size_t shownAtStop = prompt.Shown().size();
        s.OnEngrave();
        PollUntilIdle();
        EXPECT_EQ(prompt.Shown().size(), shownAtStop) << prompt.ShownTexts().back();
        EXPECT_EQ(s.View().lastSerial, " SN-0043");
        station.reset();
        serialController = nullptr;
    }
}

// The job file refuses the number's row (here a trigger does, as a read-only mount would): the part is never
// sent without its row, and the message and the status line name the job file's failure.
TEST_F(SerialmarkStationTest, ARowThatCannotBeWrittenSendsNothing)
{
    {
        platform::SqliteConnection db(JobFile());
        db.Execute("CREATE TRIGGER refuse BEFORE INSERT ON Log BEGIN SELECT RAISE(ABORT, 'disk full'); END;");
    }
    ASSERT_TRUE(simulator.Start());
    auto& s = Station();
    ::testing::internal::CaptureStderr();
    s.OnEngrave();
    const std::string logged = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(logged.find("The job file " + JobFile() + " could not be written:"), std::string::npos) << logged;
    EXPECT_FALSE(s.Running());
    EXPECT_EQ(s.View().status, " Job file error!");
    EXPECT_FALSE(timerRunning);
    EXPECT_FALSE(s.Link().IsOpen());
    ASSERT_FALSE(prompt.Shown().empty()) << "the data error is shown";
    EXPECT_TRUE(prompt.ShownTexts().front().starts_with("The job file " + JobFile() + " could not be written:"))
        << prompt.ShownTexts().front();
    EXPECT_NE(prompt.ShownTexts().front().find("disk full"), std::string::npos) << prompt.ShownTexts().front();
    EXPECT_TRUE(test::LogRows(JobFile()).empty());
    const std::string received = simulator.With([](sim::StationController& c) { return c.Received(); });
    EXPECT_EQ(received.find("start_plot"), std::string::npos) << received;
}

// A job file damaged where the Log lies opens (its items read well) and fails when the part's number is
// wanted: the run ends with the file's name and SQLite's message, and nothing reaches the controller.
TEST_F(SerialmarkStationTest, AJobFileDamagedInItsLogEndsTheRunWithItsNameAndSendsNothing)
{
    test::DamageTheLog(JobFile());
    ASSERT_TRUE(simulator.Start());
    auto& s = Station();
    s.OnEngrave();
    EXPECT_FALSE(s.Running());
    EXPECT_FALSE(timerRunning);
    EXPECT_FALSE(s.Link().IsOpen());
    EXPECT_EQ(s.View().status, " Job file error!");
    ASSERT_EQ(prompt.Shown().size(), 1u);
    const std::string message = prompt.Shown()[0].text;
    EXPECT_NE(message.find(JobFile()), std::string::npos) << message;
    EXPECT_NE(message.find("malformed"), std::string::npos) << message;
    const std::string received = simulator.With([](sim::StationController& c) { return c.Received(); });
    EXPECT_EQ(received.find("start_plot"), std::string::npos) << received;

    // The station stays usable: the next run meets the same file and ends the same way.
    s.OnPreview();
    EXPECT_EQ(prompt.Shown().size(), 2u);
    EXPECT_TRUE(previews.empty());
    EXPECT_FALSE(s.Running());
}

TEST_F(SerialmarkStationTest, ConnectionFailuresShowTheirMessageAndWriteNoRow)
{
    struct Case {
        std::string name;
        int type;
        std::string port;
        std::string message;
    };
    const std::vector<Case> cases{
        {"", 1, "COM1",
         "No default connection defined!  Please select a default connection from the Motion Controller icon in "
         "the Control Panel."},
        {"0002", 1, "", "Could not read comm port from registry."},
        {"0003", 7, "COM1", "The default connection has an unknown type."},
        {"0004", 1, "/nonexistent/tty", "Could not open default connection (port already open?)"},
    };
    for (const auto& c : cases) {
        CConfigRegistry config;
        config.SetDefaultConnection(c.name);
        if (!c.name.empty()) {
            config.SetType(c.name, c.type);
            if (!c.port.empty()) {
                config.SetPort(c.name, c.port);
            }
            config.SetBaud(c.name, 19200);
        }
        ScriptedPrompt local;
        StationSeams seams;
        seams.prompt = &local;
        seams.statusTimer = [this](bool start) { timerRunning = start; };
        seams.pause = [](int) {};
        seams.link.resolvePort = [](const std::string& name) { return name; };
        SerialmarkStation s(std::move(seams), StationSetup{data.WithSeparator(), "7", "OP", "", false, ""});
        s.LoadJobList();
        s.SelectJob("Part");
        s.OnEngrave();
        const auto shown = local.ShownTexts();
        EXPECT_NE(std::find(shown.begin(), shown.end(), c.message), shown.end()) << c.message;
        EXPECT_EQ(s.View().status, " Comm error!");
        EXPECT_FALSE(s.Running());
        EXPECT_FALSE(timerRunning);
        EXPECT_TRUE(test::LogRows(JobFile()).empty()) << c.message;
    }
}

TEST_F(SerialmarkStationTest, PreviewBuildsTheProgramWithoutTimerOrConnection)
{
    for (const bool logged : {false, true}) {
        logPreviews = logged;
        previews.clear();
        timerChanges = 0;
        auto& s = Station();
        s.OnPreview();
        ASSERT_EQ(previews.size(), 1u);
        EXPECT_TRUE(previews[0].starts_with(";IN;\nZO1006,2500;\nVS12\n")) << previews[0];
        EXPECT_TRUE(previews[0].ends_with("SP0;\n"));
        EXPECT_EQ(timerChanges, 0);
        EXPECT_FALSE(s.Link().IsOpen());
        EXPECT_EQ(test::LogRows(JobFile()).size(), logged ? 1u : 0u);
        EXPECT_EQ(s.View().status, " Idle...");
    }
    // An override preview shows the operator's number and sends nothing.
    logPreviews = false;
    previews.clear();
    auto& s = Station();
    s.OnOverride("SN-7777", true);
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_EQ(s.FirstSerial(), "SN-7777");
    EXPECT_TRUE(s.OverrideSerial().empty());
}

TEST_F(SerialmarkStationTest, ExitAsksOnlyWhileAJobRunsAndCancelsItOnYes)
{
    ASSERT_TRUE(simulator.Start());
    simulator.With([](sim::StationController& c) { c.Faults().noEndReport = true; });
    auto& s = Station();
    EXPECT_TRUE(s.ConfirmExit()) << "idle: no question";
    EXPECT_TRUE(prompt.Shown().empty());

    s.OnEngrave();
    ASSERT_TRUE(s.Running());
    prompt.Script(platform::IDNO);
    EXPECT_FALSE(s.ConfirmExit());
    ASSERT_EQ(prompt.Shown().size(), 1u);
    EXPECT_EQ(prompt.Shown()[0].text, "WARNING: Job in progress - exit anyway?");
    EXPECT_EQ(prompt.Shown()[0].caption, "TSQ");
    EXPECT_TRUE(s.Running());
    EXPECT_EQ(simulator.With([](sim::StationController& c) { return c.AbortedJobs(); }), 0);

    prompt.Script(platform::IDYES);
    EXPECT_TRUE(s.ConfirmExit());
    EXPECT_FALSE(s.Running());
    EXPECT_FALSE(timerRunning);
    EXPECT_TRUE(simulator.WaitUntil([](const sim::StationController& c) { return c.AbortedJobs() == 1; }, 10s))
        << "the controller got the cancel text";
}

// The sample job with the font and logo that come with it: every character has its glyph, nothing is missing.
TEST_F(SerialmarkStationTest, TheSampleJobPreviewsWithItsOwnFontAndLogo)
{
    namespace fs = std::filesystem;
    const fs::path samples = fs::path(SERIALMARK_SAMPLE_JOB).parent_path();
    fs::copy(samples, data.Path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    auto& s = Station();
    s.SelectJob("Sample");
    s.OnPreview();
    EXPECT_TRUE(prompt.ShownTexts().empty()) << prompt.ShownTexts().front();
    ASSERT_EQ(previews.size(), 1u);
    const std::string& program = previews[0];
    EXPECT_NE(program.find("PU200,0;\nPD800,2000,1400,0;"), std::string::npos) << "the glyph of A";
    EXPECT_NE(program.find("PD1000,0,1000,1000,0,1000,0,0;"), std::string::npos) << "the logo";
    EXPECT_EQ(s.FirstSerial(), "SN26M01-0001") << "the start row's number";
}

TEST_F(SerialmarkStationTest, JobListTakesTsqFilesInAnyCase)
{
    std::filesystem::copy_file(JobFile(), data.File("b.TSQ"));
    test::WriteFile(data.File("c.tsq.bak"), "");
    auto& s = Station();
    EXPECT_EQ(s.Jobs(), (std::vector<std::string>{"Part", "b"}));
    s.SelectJob("b");
    s.OnPreview();
    EXPECT_EQ(previews.size(), 1u) << "b opens b.TSQ";
}

TEST_F(SerialmarkStationTest, LapseCountersShowAndResetOnlyWhenConfirmed)
{
    SetLapseSeconds('A', 3725);
    SetLapseSeconds('B', 59);
    auto& s = Station();
    s.ShowLapseTimes();
    EXPECT_EQ(s.View().lapseA, "001:02:05");
    EXPECT_EQ(s.View().lapseB, "000:00:59");
    prompt.Script(platform::IDNO);
    s.OnResetLapseA();
    EXPECT_EQ(LapseSeconds('A'), 3725u);
    prompt.Script(platform::IDYES);
    s.OnResetLapseB();
    EXPECT_EQ(LapseSeconds('B'), 0u);
    EXPECT_EQ(s.View().lapseB, "000:00:00");
    EXPECT_EQ(prompt.ShownTexts(),
              (std::vector<std::string>{"Confirm Reseting Lapse Time?", "Confirm Reseting Lapse Time?"}));
}

}  // namespace
}  // namespace serialmark

