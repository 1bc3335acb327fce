// The control's firmware operations against the simulated machine on loopback TCP: firmware sessions and
// address connects, the connection's DBI file, reboots and the prompts they bring, module downloads with their
// progress and their failures, the whole update sequence, and the identity reply read in small pieces.

#include "ComtrellTestRig.h"
#include "ComtrellWire.h"
#include "FileBytes.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <sstream>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr const char* kConnectionKey = "Control Panel\\Motionpanel\\Connections\\0001";

// Builds deterministic bytes for module images. The i / 253 term shifts the sequence every 253
// bytes, so it does not repeat every 256. For example, with seed 3, byte 0 is 3 and byte 253 is
// (1771 + 3 + 1) & 0xFF = 239.
std::string Pattern(std::size_t size, int seed) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + seed + i / 253) & 0xFF);
    return bytes;
}

// The module updater's side of the events: progress codes as they come, text read as it reads it.
class FirmwareSink : public IComtrellEvents {
public:
    explicit FirmwareSink(ComtrellControl& control) : m_control(control) {}

    // Every code DownloadProgress brought, in order. Download clears it before each start, so
    // Ended looks only at the current download.
    std::vector<short> progress;
    // Everything ReadText returned, concatenated; tests clear it before watching for a prompt or a
    // reply.
    std::string text;
    // The count returned by each ReadText call, which the identity test holds to at most 100.
    std::vector<long> reads;
    // Optional hook called after a code is recorded, on the thread that delivers events. A handler
    // can therefore send and wait from inside the download's own progress event.
    std::function<void(short)> onProgress;

    void DataReceived(short flags, long) override {
        // Bit 0 of flags marks readable text; events without it leave text untouched.
        if ((flags & 1) == 0) return;
        std::string piece;
        // At most 100 characters are taken per event, so a long reply needs several DataReceived
        // events to arrive whole.
        long count = m_control.ReadText(piece, 100);
        reads.push_back(count);
        text += piece;
    }
    void DownloadProgress(short code) override {
        progress.push_back(code);
        if (onProgress) onProgress(code);
    }
    void MachineReset() override {}
    void HostResult(short, const std::string&) override {}
    void SleepRequest() override {}
    void WakeupRequest() override {}

    // A download has ended once its last code is 100, as after a stored module, or -2, as after
    // each failure these tests cause. An empty list means nothing has been reported yet.
    bool Ended() const { return !progress.empty() && (progress.back() == 100 || progress.back() == -2); }

private:
    ComtrellControl& m_control;
};

class ComtrellFirmwareTest : public ::testing::Test {
protected:
    // Building rig first starts the simulator and registers its connections. The body then
    // replaces the rig's recording sink with this sink and shortens the machine's reboot delay to
    // 50 ms. Finally it points the Net Machine entry's DBIFile at the file built during member
    // initialisation.
    explicit ComtrellFirmwareTest(sim::RqSimulatorOptions options = {true, 0, 0}) : rig(options) {
        rig.control.SetEventSink(&sink);
        rig.simulator.With([](sim::RqMachine& m) { m.Firmware().SetRebootDelay(50ms); });
        platform::RegSetString(platform::HKEY_CURRENT_USER, kConnectionKey, "DBIFile", dbi);
    }

    // The DBI file of the connection, made by dbitool: FIRMWARE, PARAMS and two further modules.
    std::string MakeDbi(const std::string& path, const std::string& family,
                        const std::vector<std::tuple<std::string, int, std::string, std::string>>& modules) {
        // Each module is written under the rig's home folder and becomes a
        // name:number:version:file argument, e.g. MOTION:3:2.11:<home>/MOTION.bin.
        std::vector<std::string> argv = {DBITOOL_PROGRAM, "create", path, "--family", family};
        for (const auto& [name, number, version, data] : modules) {
            std::string file = rig.home / (name + ".bin");
            WriteBytes(file, data);
            argv.push_back(name + ":" + std::to_string(number) + ":" + version + ":" + file);
        }
        // A failed run only marks the test failed. The path is returned either way, so later
        // checks fail on the unusable file instead.
        EXPECT_EQ(RunTool(argv).exitCode, 0);
        return path;
    }

    void ConnectFirmwareSession() {
        // PrepareConnect(true) before Connect makes this a firmware session. Without it, Connect
        // opens the job host's session, which refuses downloads.
        rig.control.PrepareConnect(true);
        ASSERT_TRUE(rig.control.Connect(ComtrellTestRig::kTcpName));
    }

    // Starts a download and delivers events until it ends; the progress codes it brought.
    std::vector<short> Download(const std::string& name, std::chrono::milliseconds limit = 20s) {
        sink.progress.clear();
        EXPECT_TRUE(rig.control.StartModuleDownload(name, false)) << name;
        // Progress arrives only through posted events, so the pump must run until the sink sees
        // 100 or -2. A start that fails leaves progress empty, and this waits out the whole limit.
        EXPECT_TRUE(rig.PumpUntil([&] { return sink.Ended(); }, limit)) << name;
        return sink.progress;
    }

    std::string MachineVersion(const std::string& name) {
        return rig.simulator.With([&](sim::RqMachine& m) {
            const sim::RqModule* module = m.Firmware().FindModule(name);
            // '(none)' stands for a module the machine does not hold, so a version comparison
            // still fails readably.
            return module ? module->version : std::string("(none)");
        });
    }

    // Declaration order matters. rig must exist before sink binds to its control and before
    // MakeDbi writes into its home folder, and motion must be built before dbi writes it into the
    // file.
    ComtrellTestRig rig;
    FirmwareSink sink{rig.control};
    const std::string motion = Pattern(50 * 1024, 3);
    std::string dbi = MakeDbi(rig.home / "rq32.dbi", "RQ32",
                              {{"FIRMWARE", 1, "3.10", Pattern(20000, 1)}, {"PARAMS", 2, "1.01", Pattern(700, 2)},
                               {"MOTION", 3, "2.11", motion}, {"TOOLS", 7, "1.0", "tools"}});
};

TEST_F(ComtrellFirmwareTest, AFirmwareSessionConnectsByAddressWithoutAskingTheMode) {
    // 300 ms keeps the unanswered first attempt short.
    rig.control.SetTimeout(300);
    rig.simulator.With([](sim::RqMachine& m) { m.SetSilent(true); });   // as a machine at its NOINIT level
    platform::RegSetDword(platform::HKEY_CURRENT_USER, ComtrellControl::kSettingsKey, "AddressPort", rig.simulator.Port());
    rig.control.SetAddress("127.0.0.1");
    // Without PrepareConnect, the connect waits for the machine's answer and, getting none, fails
    // with kErrNoAnswer.
    EXPECT_EQ(ErrorCodeOf([&] { rig.control.ConnectAddress(); }), comtrell::kErrNoAnswer);

    rig.control.PrepareConnect(true);
    // After PrepareConnect(true), the same connect succeeds against the silent machine because it
    // waits for no answer.
    EXPECT_EQ(ErrorCodeOf([&] { rig.control.ConnectAddress(); }), 0);
    EXPECT_TRUE(rig.control.IsConnected());
    ASSERT_TRUE(rig.simulator.WaitUntil([](const sim::RqMachine&) { return true; }, 1ms));
    rig.simulator.With([](sim::RqMachine& m) { EXPECT_EQ(m.Requests().size(), 1u); });   // the first attempt's alone
    EXPECT_EQ(rig.control.GetDbiFile(), "");   // an address has no store entry

    // Nobody on the port: refused within the time limit.
    platform::TcpListener closed;
    // Port 0 takes a free port from the system; closing it right after leaves a port that nobody
    // listens on.
    ASSERT_TRUE(closed.Listen("127.0.0.1", 0));
    platform::RegSetDword(platform::HKEY_CURRENT_USER, ComtrellControl::kSettingsKey, "AddressPort", closed.Port());
    closed.Close();
    auto start = Clock::now();
    EXPECT_EQ(ErrorCodeOf([&] { rig.control.ConnectAddress(); }), comtrell::kErrConnectFailed);
    EXPECT_LT(Clock::now() - start, 2s);
    EXPECT_FALSE(rig.control.IsConnected());
    rig.control.SetAddress("");
    // An empty address is reported as kErrBadSettings rather than as a failed connect.
    EXPECT_EQ(ErrorCodeOf([&] { rig.control.ConnectAddress(); }), comtrell::kErrBadSettings);
}

TEST_F(ComtrellFirmwareTest, TheDbiFileIsTheConnectionsUnlessTheSessionSetsAnother) {
    ConnectFirmwareSession();
    // With no SetDbiFile call, the session reports the connection's DBIFile value that the fixture
    // wrote.
    EXPECT_EQ(rig.control.GetDbiFile(), dbi);
    rig.control.SetDbiFile(rig.home / "other.dbi");
    EXPECT_EQ(rig.control.GetDbiFile(), rig.home / "other.dbi");
    // SetDbiFile changes only the session: the store entry keeps the fixture's file.
    EXPECT_EQ(platform::RegGetString(platform::HKEY_CURRENT_USER, kConnectionKey, "DBIFile"), dbi);
    // The session's file is the one a download reads: there is none, so nothing starts.
    EXPECT_FALSE(rig.control.StartModuleDownload("MOTION", false));
    rig.control.SetDbiFile(dbi);
    // With the readable file back the same start succeeds; nothing here waits for it to end.
    EXPECT_TRUE(rig.control.StartModuleDownload("MOTION", false));
}

TEST_F(ComtrellFirmwareTest, ANoInitRebootBringsThePromptThatStaysInTheText) {
    ConnectFirmwareSession();
    // A prompt that came before the caller's last send does not meet a wait; one that came after it does,
    // once, even before the wait began.
    rig.simulator.Send(">");
    // The prompt is delivered before the send of x, so it counts as earlier than the caller's last
    // send.
    ASSERT_TRUE(rig.PumpUntil([&] { return sink.text == ">"; }));
    rig.control.SendString("x", 1);
    // False: the only prompt so far came before the send.
    EXPECT_FALSE(rig.control.WaitForKey('>', 1));
    rig.simulator.Send(">");
    ASSERT_TRUE(rig.PumpUntil([&] { return sink.text == ">>"; }));
    // True at once, although this prompt arrived before the wait began, because it came after the
    // last send.
    EXPECT_TRUE(rig.control.WaitForKey('>', 1));
    // A prompt meets a wait only once, so a second wait finds nothing and runs out.
    EXPECT_FALSE(rig.control.WaitForKey('>', 1));

    sink.text.clear();
    rig.control.Reboot(false);
    // Reboot(false) takes the machine to NOINIT. Its prompt both meets this wait and is still
    // handed to the sink as text.
    EXPECT_TRUE(rig.control.WaitForKey('>', 20));
    ASSERT_TRUE(rig.PumpUntil([&] { return sink.text == ">"; }));
    rig.simulator.With([](sim::RqMachine& m) {
        EXPECT_EQ(m.Firmware().CurrentLevel(), sim::RqFirmware::Level::NoInit);
    });

    // A prompt inside a host frame is no prompt; a machine that never prompts lets the wait run out.
    rig.simulator.With([](sim::RqMachine& m) { m.Firmware().FaultSettings().noPromptAfterNoInit = true; });
    rig.control.Reboot(false);
    // The framed bytes come 100 ms into the wait from another thread, so they arrive while
    // WaitForKey is blocked. The 0xAD…0xAC frame around them hides the '>' from the prompt search.
    std::thread framed([&] {
        std::this_thread::sleep_for(100ms);
        rig.simulator.Send("\xAD" "C>x\xAC");
    });
    auto start = Clock::now();
    EXPECT_FALSE(rig.control.WaitForKey('>', 1));
    // The wait's second argument counts seconds: a wait of 1 that no prompt meets lasts at least
    // 900 ms.
    EXPECT_GE(Clock::now() - start, 900ms);
    framed.join();
}

TEST_F(ComtrellFirmwareTest, OutsideAFirmwareSessionOnlyAPromptThatComesDuringTheWaitMeetsIt) {
    ASSERT_TRUE(rig.control.Connect(ComtrellTestRig::kTcpName));
    // Connect without PrepareConnect gives the job host's session. There, a prompt that came
    // before the wait does not count, even after the last send.
    rig.control.SendString("x", 1);
    rig.simulator.Send(">");
    ASSERT_TRUE(rig.PumpUntil([&] { return sink.text == ">"; }));
    // False although the prompt followed the send, unlike in a firmware session.
    EXPECT_FALSE(rig.control.WaitForKey('>', 1));
    // A prompt sent 200 ms into a 10 s wait arrives during it and meets it.
    std::thread prompt([&] {
        std::this_thread::sleep_for(200ms);
        rig.simulator.Send(">");
    });
    EXPECT_TRUE(rig.control.WaitForKey('>', 10));
    prompt.join();
    // The prompt that met the wait still reaches the sink as text.
    ASSERT_TRUE(rig.PumpUntil([&] { return sink.text == ">>"; }));
}

TEST_F(ComtrellFirmwareTest, ADownloadReportsItsProgressAndStoresTheModule) {
    ConnectFirmwareSession();
    std::string out = rig.home / "MU_OUT.TXT";
    std::string in = rig.home / "MU_IN.TXT";
    // The capture files record the bytes sent and received during the download, so its frames can
    // be checked afterwards.
    rig.control.SetOutputCapture(out);
    rig.control.SetInputCapture(in);
    std::vector<short> progress = Download("MOTION");
    rig.control.SetOutputCapture("");
    rig.control.SetInputCapture("");

    // -1 opens the download and 100 closes it, with at least two shares between.
    ASSERT_GE(progress.size(), 4u);
    EXPECT_EQ(progress.front(), -1);
    EXPECT_EQ(progress.back(), 100);
    // Every middle code must be a share from 1 to 99. The comparison starts at the second share,
    // so -1 is never compared, and each share must be larger than the one before.
    for (std::size_t i = 1; i + 1 < progress.size(); ++i) {
        EXPECT_GE(progress[i], 1);
        EXPECT_LE(progress[i], 99);
        if (i > 1) {
            EXPECT_GT(progress[i], progress[i - 1]);
        }
    }
    rig.simulator.With([&](sim::RqMachine& m) {
        const sim::RqModule* stored = m.Firmware().FindModule("MOTION");
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->version, "2.11");
        EXPECT_EQ(stored->number, 3);
        EXPECT_TRUE(stored->data == motion);
    });
    std::string sent = ReadBytes(out);
    // The M frame carries name, number, version, byte count and family, separated by tabs; 51200
    // is the 50 * 1024 bytes of motion.
    const std::string header = comtrell::EncodeFrame('M', "MOTION\t3\t2.11\t51200\tRQ32");
    EXPECT_EQ(sent.substr(0, header.size()), header);
    // The first data frame holds exactly the module's first 1024 bytes.
    EXPECT_NE(sent.find(comtrell::EncodeFrame('D', motion.substr(0, 1024))), std::string::npos);
    // The Z frame, seven bytes with an empty payload, is the last thing sent.
    EXPECT_EQ(sent.substr(sent.size() - 7), comtrell::EncodeFrame('Z'));
    // The machine's m frame with payload 0 is what ModuleDownload::OutcomeOf reads as stored.
    EXPECT_NE(ReadBytes(in).find(comtrell::EncodeFrame('m', "0")), std::string::npos);
}

TEST_F(ComtrellFirmwareTest, ADownloadDoesNotStartWithoutWhatItNeeds) {
    EXPECT_FALSE(rig.control.StartModuleDownload("MOTION", false));   // no connection
    ASSERT_TRUE(rig.control.Connect(ComtrellTestRig::kTcpName));
    EXPECT_FALSE(rig.control.StartModuleDownload("MOTION", false));   // the job host's session
    ConnectFirmwareSession();
    // An unknown name and a name in the wrong case both fail to start, so names match exactly.
    EXPECT_FALSE(rig.control.StartModuleDownload("NOSUCH", false));
    EXPECT_FALSE(rig.control.StartModuleDownload("motion", false));
    // The machine holds its acknowledgement, so that the first download is surely still running at the second
    // start however long this thread waits for a core; it then ends at the time-out.
    rig.control.SetTimeout(500);
    // stopAcknowledgingAfter 0 holds back every acknowledgement, so with the 500 ms timeout this
    // download can only end with -2.
    rig.simulator.With([](sim::RqMachine& m) { m.Firmware().FaultSettings().stopAcknowledgingAfter = 0; });
    EXPECT_TRUE(rig.control.StartModuleDownload("MOTION", false));
    EXPECT_FALSE(rig.control.StartModuleDownload("TOOLS", false));    // another is running
    ASSERT_TRUE(rig.PumpUntil([&] { return sink.Ended(); }));
    EXPECT_EQ(sink.progress.back(), -2);
    // Resetting the optional restores acknowledgements for the next download.
    rig.simulator.With([](sim::RqMachine& m) { m.Firmware().FaultSettings().stopAcknowledgingAfter.reset(); });
    sink.progress.clear();
    EXPECT_TRUE(rig.control.StartModuleDownload("TOOLS", false));
    // The store entry now names a missing file while TOOLS is still running.
    platform::RegSetString(platform::HKEY_CURRENT_USER, kConnectionKey, "DBIFile", rig.home / "none.dbi");
    ASSERT_TRUE(rig.PumpUntil([&] { return sink.Ended(); }));
    ConnectFirmwareSession();
    // A new firmware session reads the store entry again, so the missing file stops this start.
    EXPECT_FALSE(rig.control.StartModuleDownload("TOOLS", false));    // the file cannot be read
    EXPECT_EQ(sink.progress.back(), 100);  // the running download went on with the file it had read
}

TEST_F(ComtrellFirmwareTest, RefusedStoresEndWithMinusTwoAndTheMachineKeepsItsModules) {
    ConnectFirmwareSession();
    std::string foreign = MakeDbi(rig.home / "rq16.dbi", "RQ16", {{"MOTION", 3, "9.99", "foreign"}});
    rig.control.SetDbiFile(foreign);
    // A file made for family RQ16 is refused by the RQ32 machine, ending with -2.
    EXPECT_EQ(Download("MOTION").back(), -2);

    rig.control.SetDbiFile(dbi);
    rig.simulator.With([](sim::RqMachine& m) { m.Firmware().FaultSettings().refuseEveryStore = true; });
    EXPECT_EQ(Download("MOTION").back(), -2);
    // FIRMWARE is taken only at the NOINIT level.
    rig.simulator.With([](sim::RqMachine& m) { m.Firmware().FaultSettings().refuseEveryStore = false; });
    EXPECT_EQ(Download("FIRMWARE").back(), -2);

    // None of the refused stores changed anything: the machine still holds its starting versions.
    EXPECT_EQ(MachineVersion("MOTION"), "2.10");
    EXPECT_EQ(MachineVersion("FIRMWARE"), "3.09");
    EXPECT_EQ(Download("MOTION").back(), 100);   // the link and the machine go on
    EXPECT_EQ(MachineVersion("MOTION"), "2.11");
}

TEST_F(ComtrellFirmwareTest, AMachineThatStopsAcknowledgingEndsTheDownloadWithinTheTimeout) {
    rig.control.SetTimeout(500);
    ConnectFirmwareSession();
    // From the set point on, the machine sends no acknowledgement. The control ends the download
    // through its 500 ms timeout, well inside the 3 s bound checked below.
    rig.simulator.With([](sim::RqMachine& m) { m.Firmware().FaultSettings().stopAcknowledgingAfter = 10000; });
    auto start = Clock::now();
    std::vector<short> progress = Download("MOTION", 10s);
    EXPECT_EQ(progress.back(), -2);
    EXPECT_LT(Clock::now() - start, 3s);
    // A cut-off module is not stored.
    EXPECT_EQ(MachineVersion("MOTION"), "2.10");

    // The machine's answer to the module's end never comes: the same.
    rig.simulator.With([](sim::RqMachine& m) {
        m.Firmware().FaultSettings().stopAcknowledgingAfter.reset();
    });
    EXPECT_EQ(Download("TOOLS").back(), 100);
}

class ComtrellPacedFirmwareTest : public ComtrellFirmwareTest {
protected:
    ComtrellPacedFirmwareTest() : ComtrellFirmwareTest({true, 0, 115200}) {}
};

TEST_F(ComtrellPacedFirmwareTest, ALinkDroppedInTheMiddleEndsTheDownloadAndTheModuleIsNotStored) {
    ConnectFirmwareSession();
    ASSERT_TRUE(rig.control.StartModuleDownload("MOTION", false));
    // The drop waits until the machine is receiving the module and the control has reported a
    // share after -1. The link is therefore lost mid-transfer, not before it.
    ASSERT_TRUE(rig.simulator.WaitUntil([](const sim::RqMachine& m) { return m.Firmware().ReceivingModule(); }, 5s));
    ASSERT_TRUE(rig.PumpUntil([&] { return sink.progress.size() >= 2; }));
    rig.simulator.DropConnection();
    ASSERT_TRUE(rig.PumpUntil([&] { return sink.Ended(); }, 10s));
    EXPECT_EQ(sink.progress.back(), -2);
    EXPECT_EQ(sink.progress.front(), -1);
    // The partial module is discarded, and the version stays 2.10.
    EXPECT_EQ(MachineVersion("MOTION"), "2.10");
}

// The identity query and its reply, read as the module updater reads it: at most 100 characters an event.
std::map<std::string, std::string> IdentityLines(ComtrellFirmwareTest& test, ComtrellTestRig& rig, FirmwareSink& sink) {
    sink.text.clear();
    sink.reads.clear();
    // Twenty-two characters: the query between two carriage returns, all of which SendString must
    // report as sent.
    std::string query = "\r1 wchar MACHINE_INFO\r";
    EXPECT_EQ(rig.control.SendString(query, static_cast<long>(query.size())), 22);
    // The reply ends with character 4, so pumping continues until it arrives, however many events
    // that takes.
    EXPECT_TRUE(rig.PumpUntil([&] { return sink.text.find('\x04') != std::string::npos; }));
    std::map<std::string, std::string> lines;
    // Parsing starts after character 1. If none is found, npos + 1 wraps to 0 and the whole text
    // is read.
    std::istringstream reply(sink.text.substr(sink.text.find('\x01') + 1));
    for (std::string line; std::getline(reply, line, '\r');) {
        std::size_t blank = line.find(' ');
        std::string key = line.substr(0, blank);
        // Module lines carry one extra field: in 'MODULE A b c' the key becomes A and the value c.
        if (key == "MODULE") {
            std::size_t second = line.find(' ', blank + 1);
            key = line.substr(blank + 1, second - blank - 1);
            blank = line.find(' ', second + 1);
        }
        // Lines with no blank after the key are skipped, and a repeated key keeps its last value.
        if (blank != std::string::npos) lines[key] = line.substr(blank + 1);
    }
    return lines;
}

TEST_F(ComtrellFirmwareTest, TheIdentityReplyArrivesThroughSeveralEventsOfAtMostAHundredCharacters) {
    ASSERT_TRUE(rig.control.Connect(ComtrellTestRig::kTcpName));
    auto lines = IdentityLines(*this, rig, sink);
    // More than 100 characters can only have come through at least two reads of at most 100 each.
    EXPECT_GT(sink.text.size(), 100u);
    EXPECT_GE(sink.reads.size(), 2u);
    for (long count : sink.reads) EXPECT_LE(count, 100);
    EXPECT_EQ(lines["FAMILY_CODE"], "RQ32");
    EXPECT_EQ(lines["FIRMWARE"], "3.09");
    EXPECT_EQ(lines["MOTION"], "2.10");
}

TEST_F(ComtrellFirmwareTest, TheWholeUpdateSequenceLeavesTheFilesVersionsOnTheMachine) {
    rig.control.SetTimeout(20000);
    ConnectFirmwareSession();
    rig.control.SetInputCapture(rig.home / "MU_IN.TXT");
    rig.control.SetOutputCapture(rig.home / "MU_OUT.TXT");
    std::vector<std::string> prompts;
    // Completion of a module other than FIRMWARE and PARAMS sends EOT and waits for the prompt inside the
    // progress handler, as the module updater does.
    std::string current;
    // Runs inside the progress event that reports 100, so SendString and WaitForKey happen while
    // the pump is delivering that event. FIRMWARE and PARAMS are skipped, which leaves only MOTION
    // and TOOLS in prompts.
    sink.onProgress = [&](short code) {
        if (code != 100 || current == "FIRMWARE" || current == "PARAMS") return;
        rig.control.SendString("\x04", 1);
        prompts.push_back(current + (rig.control.WaitForKey('>', 20) ? " >" : " none"));
    };
    auto download = [&](const std::string& name) {
        current = name;
        return Download(name).back();
    };

    // The sequence reboots to NOINIT and waits for its prompt before FIRMWARE, which is stored
    // only at that level.
    rig.control.Reboot(false);
    ASSERT_TRUE(rig.control.WaitForKey('>', 20));
    ASSERT_EQ(download("FIRMWARE"), 100);
    // A ':' follows the FIRMWARE store. A second NOINIT reboot then precedes formatting.
    EXPECT_TRUE(rig.control.WaitForKey(':', 20));
    rig.control.Reboot(false);
    ASSERT_TRUE(rig.control.WaitForKey('>', 20));
    // 13 and 14 are the command lengths including their carriage returns.
    rig.control.SendString("format_files\r", 13);
    ASSERT_TRUE(rig.control.WaitForKey('>', 5));
    rig.control.SendString("format_params\r", 14);
    ASSERT_TRUE(rig.control.WaitForKey('>', 20));
    EXPECT_EQ(download("PARAMS"), 100);
    EXPECT_EQ(download("MOTION"), 100);
    EXPECT_EQ(download("TOOLS"), 100);
    EXPECT_EQ(prompts, (std::vector<std::string>{"MOTION >", "TOOLS >"}));
    // The ack command is answered with character 6, which the input capture must hold too.
    rig.control.SendString("\rack\r", 5);
    EXPECT_TRUE(rig.control.WaitForKey(0x06, 2));
    // Reboot(true) returns the machine to its running level, which the simulator check below waits
    // for.
    rig.control.Reboot(true);
    rig.control.SetInputCapture("");
    rig.control.SetOutputCapture("");
    ASSERT_TRUE(rig.simulator.WaitUntil(
        [](const sim::RqMachine& m) { return m.Firmware().CurrentLevel() == sim::RqFirmware::Level::Running; }, 5s));

    std::vector<std::string> table;
    rig.simulator.With([&](sim::RqMachine& m) {
        for (const sim::RqModule& module : m.Firmware().Modules()) table.push_back(module.name + " " + module.version);
    });
    // The table keeps the machine's module order, each module now at the file's version.
    EXPECT_EQ(table, (std::vector<std::string>{"FIRMWARE 3.10", "PARAMS 1.01", "MOTION 2.11", "TOOLS 1.0"}));
    auto lines = IdentityLines(*this, rig, sink);
    EXPECT_EQ(lines["FIRMWARE"], "3.10");
    EXPECT_EQ(lines["PARAMS"], "1.01");
    EXPECT_EQ(lines["MOTION"], "2.11");
    EXPECT_EQ(lines["TOOLS"], "1.0");
    EXPECT_EQ(lines.count("IO"), 0u);   // formatted away, not in the file
    EXPECT_NE(ReadBytes(rig.home / "MU_OUT.TXT").find("format_files\r"), std::string::npos);
    EXPECT_NE(ReadBytes(rig.home / "MU_IN.TXT").find("\x06"), std::string::npos);
}

TEST_F(ComtrellFirmwareTest, AChooserAnswersForTheDefaultConnection) {
    // With no chooser, the default comes from the registry's DefaultConnection value 0000, the
    // serial entry.
    EXPECT_EQ(rig.control.GetDefaultConnection(), ComtrellTestRig::kSerialName);
    std::string choice = "Net Machine";
    rig.control.SetConnectionChooser([&] { return choice; });
    EXPECT_EQ(rig.control.GetDefaultConnection(), "Net Machine");
    choice.clear();
    // An empty choice comes back as an empty name, not replaced by the registry default.
    EXPECT_EQ(rig.control.GetDefaultConnection(), "");
}

}  // namespace
