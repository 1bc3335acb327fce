/*
 * Tests of the simulated machine and its script commands. Most tests drive an RqMachine directly:
 * they feed host bytes at chosen times, tick it at exact instants and compare what TakeOutput
 * returns. The time-based events, such as a job end, a reboot or a firmware write, are then
 * checked on each side of their boundary. Script tests run lines through RqSimScript against an
 * RqMachineSimulator that is never started, then read the machine through With. No thread runs in
 * those tests, so output stays queued until the test takes it. Host frames are built with
 * comtrell::EncodeFrame; the ModuleFrames, Answer and Ack helpers give the expected store
 * sequences and replies.
 */
#include "RqMachine.h"
#include "RqSimScript.h"

#include <unistd.h>

#include <ComtrellWire.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

using namespace std::chrono_literals;
using Clock = sim::RqMachine::Clock;

// The default time is taken at each call, so tests that care about timing pass their own start
// time.
void Feed(sim::RqMachine& machine, const std::string& bytes, Clock::time_point now = Clock::now()) {
    machine.Receive(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), now);
}

// The reply expected for each host frame the machine acknowledges.
std::string Ack() { return comtrell::EncodeFrame('a'); }

TEST(RqMachineTest, TextWithDoubledFrameStartsIsRecordedAsLines) {
    sim::RqMachine machine;
    // A doubled frame start in plain text is recorded as one byte. Lines are cut at CR and at LF,
    // with the empty line between "\n\r" not recorded. A line split across two feeds is joined.
    Feed(machine, "cls\n msg A\xAD\xAD" "B\n\r");
    Feed(machine, "99 99 getkey");
    Feed(machine, "\n");
    EXPECT_EQ(machine.ReceivedText(), "cls\n msg A\xAD" "B\n\r99 99 getkey\n");
    EXPECT_EQ(machine.TarvoLines(), (std::vector<std::string>{"cls", " msg A\xAD" "B", "99 99 getkey"}));
    EXPECT_EQ(machine.TakeOutput(), "");
}

TEST(RqMachineTest, StoresAJobRunsItAndReportsItsEnd) {
    sim::RqMachine machine;
    machine.SetJobRunTime(100ms);
    machine.SetJobTime("3725.9");
    auto start = Clock::now();
    // Plain text between frames goes to ReceivedText, not into the job.
    std::string wire = comtrell::EncodeFrame('J', "Tjob.trj") + comtrell::EncodeFrame('D', "start_plot") +
                       "ping\n" + comtrell::EncodeFrame('D', std::string("\xAD\xAC", 2)) + comtrell::EncodeFrame('Z');
    // Fed a byte at a time: frames split anywhere still decode.
    for (char c : wire) Feed(machine, std::string(1, c), start);
    // One acknowledgement for each of the four frames: J, both D frames and Z.
    EXPECT_EQ(machine.TakeOutput(), Ack() + Ack() + Ack() + Ack());
    ASSERT_EQ(machine.Jobs().size(), 1u);
    EXPECT_EQ(machine.Jobs()[0].kind, 'T');
    EXPECT_EQ(machine.Jobs()[0].name, "job.trj");
    // The data frames are joined. The second payload is two bytes, given with an explicit length.
    EXPECT_EQ(machine.Jobs()[0].data, std::string("start_plot\xAD\xAC", 12));
    EXPECT_EQ(machine.ReceivedText(), "ping\n");
    EXPECT_TRUE(machine.IsExecuting());

    // With a 100ms run time there is nothing at 50ms, and the end report comes at exactly start +
    // 100ms.
    machine.Tick(start + 50ms);
    EXPECT_EQ(machine.TakeOutput(), "");
    machine.Tick(start + 100ms);
    EXPECT_FALSE(machine.IsExecuting());
    // The end report carries the job time given to SetJobTime.
    EXPECT_EQ(machine.TakeOutput(), "\xAD\x05\x06" "E0\xAC\xAD" "PJOB_TIME 3725.9\r\n\x04\xAC");
}

TEST(RqMachineTest, AnAbortDropsThePartialJobAndReportsNothing) {
    sim::RqMachine machine;
    // Each of the three frames is acknowledged, but the aborted job is neither kept nor reported,
    // even an hour later.
    Feed(machine, comtrell::EncodeFrame('J', "Bx.bin") + comtrell::EncodeFrame('D', "12") + comtrell::EncodeFrame('X'));
    EXPECT_EQ(machine.AbortedJobs(), 1);
    EXPECT_FALSE(machine.PartialJob());
    EXPECT_TRUE(machine.Jobs().empty());
    machine.Tick(Clock::now() + 1h);
    EXPECT_EQ(machine.TakeOutput(), Ack() + Ack() + Ack());
}

TEST(RqMachineTest, AnswersRequestsAsScripted) {
    sim::RqMachine machine;
    machine.SetMode(3);
    machine.SetValidation(7, "No table");
    // Only the Q frames are answered: M with the mode, E with 0 and V with the validation code and
    // text. H and O produce no reply.
    Feed(machine, comtrell::EncodeFrame('Q', "M") + comtrell::EncodeFrame('Q', "E") + comtrell::EncodeFrame('Q', "Va.trj") +
                      comtrell::EncodeFrame('H') + comtrell::EncodeFrame('O', "0"));
    EXPECT_EQ(machine.TakeOutput(), comtrell::EncodeFrame('r', "M3") + comtrell::EncodeFrame('r', "E0") +
                                        comtrell::EncodeFrame('r', "V7 No table"));
    EXPECT_EQ(machine.HostSessions(), 1);
    EXPECT_EQ(machine.Online(), false);

    // Silent mode suppresses both request answers and pendant messages.
    machine.SetSilent(true);
    Feed(machine, comtrell::EncodeFrame('Q', "M"));
    machine.SendPendant("#1");
    EXPECT_EQ(machine.TakeOutput(), "");
}

TEST(RqMachineTest, ScriptEffects) {
    sim::RqMachine machine;
    machine.SendReset("boot");
    machine.SendPendant("#12");
    machine.RequestSleep();
    // The output keeps the order of the calls: reset text, pendant message, then the sleep frame.
    EXPECT_EQ(machine.TakeOutput(), "\x11" "boot\x06\xAD\x05#12\xAC" + comtrell::EncodeFrame('s'));

    EXPECT_EQ(sim::RqSimScript::Unescape("a\\n\\r\\x06\\\\b\\xZZ"), "a\n\r\x06\\b\\xZZ");
}

TEST(RqMachineTest, ADigitizeRunTravelsInFramesSix) {
    // A 600-byte temporary file for the digitize command; the data frames carry 256, 256 and 88
    // bytes.
    char name[] = "/tmp/rqsim-digitize-XXXXXX";
    const int fd = ::mkstemp(name);
    ASSERT_GE(fd, 0);
    const std::string data(600, 'd');
    ASSERT_EQ(::write(fd, data.data(), data.size()), static_cast<ssize_t>(data.size()));
    ::close(fd);
    sim::RqMachineSimulator simulator;
    using Outcome = sim::RqSimScript::Outcome;
    EXPECT_EQ(sim::RqSimScript::Run(std::string("digitize 2 PART1 ") + name, simulator), Outcome::Done);
    // A missing file, an out-of-range code or too few words are refused and add no output, so only
    // the first run appears below.
    EXPECT_EQ(sim::RqSimScript::Run("digitize 2 PART1 /no/such/file", simulator), Outcome::BadArgument);
    EXPECT_EQ(sim::RqSimScript::Run("digitize 22 PART1 x", simulator), Outcome::BadArgument);
    EXPECT_EQ(sim::RqSimScript::Run("digitize 2", simulator), Outcome::BadArgument);
    ::unlink(name);
    simulator.With([&](sim::RqMachine& m) {
        EXPECT_EQ(m.TakeOutput(), "\xAD\x06\x06S2xPART1\x06\xAC\xAD\x06" + data.substr(0, 256) + "\xAC\xAD\x06" +
                                      data.substr(256, 256) + "\xAC\xAD\x06" + data.substr(512) + "\xAC" +
                                      "\xAD\x06\x06" "E00\xAC");
    });
}

// A module's frames as the host sends them: header, data in chunks, end.
std::string ModuleFrames(const std::string& name, int number, const std::string& version, const std::string& data,
                         const std::string& family = "RQ32", std::size_t chunk = 1024) {
    // The header holds the name, number, version, byte count and family, separated by tabs. The
    // data follows in chunks, 1024 bytes by default, so 3000 bytes make three D frames and five
    // acknowledgements in all.
    std::string wire = comtrell::EncodeFrame('M', name + "\t" + std::to_string(number) + "\t" + version + "\t" +
                                                      std::to_string(data.size()) + "\t" + family);
    for (std::size_t at = 0; at < data.size(); at += chunk) wire += comtrell::EncodeFrame('D', data.substr(at, chunk));
    return wire + comtrell::EncodeFrame('Z');
}

// The frame the firmware sends once a module store ends; "0" means stored.
std::string Answer(const std::string& text) { return comtrell::EncodeFrame('m', text); }

TEST(RqFirmwareTest, TheIdentityReplyNamesFamilyFirmwareModulesFeaturesAndMemory) {
    sim::RqMachine machine;
    // The identity request may be framed by CRs. The reply lists family, firmware, modules,
    // features, memory and the information text.
    Feed(machine, "\r1 wchar MACHINE_INFO\r");
    std::string reply = machine.TakeOutput();
    EXPECT_EQ(reply, "\x01" "FAMILY_CODE RQ32\rFIRMWARE 3.09\rMODULE PARAMS 2 1.00\rMODULE MOTION 3 2.10\r"
                     "MODULE IO 4 1.05\rFEATURES 4097\rMEMORY 2\r"
                     "RQ machine simulator, controller serial number 000123\r\x04");
    EXPECT_GT(reply.size(), 100u);

    // Each fault flag changes the next reply: the family line goes first, then the whole reply.
    machine.Firmware().FaultSettings().noFamilyInReply = true;
    Feed(machine, "1 wchar MACHINE_INFO\n");
    EXPECT_EQ(machine.TakeOutput().find("FAMILY_CODE"), std::string::npos);
    machine.Firmware().FaultSettings().noIdentityReply = true;
    Feed(machine, "\r1 wchar MACHINE_INFO\r");
    EXPECT_EQ(machine.TakeOutput(), "");
}

TEST(RqFirmwareTest, TheUpdateSequenceReplacesTheModulesAndBootsTheMachine) {
    sim::RqMachine machine;
    // A B frame with "I" reboots into NoInit; the prompt comes exactly when the 100ms reboot delay
    // has passed.
    machine.Firmware().SetRebootDelay(100ms);
    auto t = Clock::now();
    Feed(machine, comtrell::EncodeFrame('B', "I"), t);
    machine.Tick(t + 50ms);
    EXPECT_EQ(machine.TakeOutput(), "");
    machine.Tick(t + 100ms);
    EXPECT_EQ(machine.TakeOutput(), ">");
    EXPECT_EQ(machine.Firmware().CurrentLevel(), sim::RqFirmware::Level::NoInit);

    // After a FIRMWARE store, one more character is sent once the 20ms write time has passed.
    machine.Firmware().SetFirmwareWriteTime(20ms);
    Feed(machine, ModuleFrames("FIRMWARE", 1, "3.10", std::string(3000, 'f')), t);
    EXPECT_EQ(machine.TakeOutput(), Ack() + Ack() + Ack() + Ack() + Ack() + Answer("0"));
    machine.Tick(t + 10ms);
    EXPECT_EQ(machine.TakeOutput(), "");
    machine.Tick(t + 20ms);
    EXPECT_EQ(machine.TakeOutput(), ":");
    Feed(machine, comtrell::EncodeFrame('B', "I"), t);
    machine.Tick(t + 100ms);
    EXPECT_EQ(machine.TakeOutput(), ">");
    // format_files removes every module except FIRMWARE and PARAMS, as the final table shows;
    // format_params then removes PARAMS.
    machine.Firmware().PutModule({"OLD", 9, "0.1", "o"});
    Feed(machine, "format_files\r");
    EXPECT_EQ(machine.TakeOutput(), ">");
    EXPECT_FALSE(machine.Firmware().FindModule("OLD"));
    EXPECT_FALSE(machine.Firmware().FindModule("MOTION"));
    ASSERT_TRUE(machine.Firmware().FindModule("PARAMS"));
    Feed(machine, "format_params\r");
    EXPECT_EQ(machine.TakeOutput(), ">");
    EXPECT_FALSE(machine.Firmware().FindModule("PARAMS"));

    Feed(machine, ModuleFrames("PARAMS", 2, "1.01", "p") + "\x04", t);
    EXPECT_EQ(machine.TakeOutput(), Ack() + Ack() + Ack() + Answer("0"));   // no prompt after PARAMS
    Feed(machine, ModuleFrames("MOTION", 3, "2.11", std::string(1500, 'm')), t);
    EXPECT_EQ(machine.TakeOutput(), Ack() + Ack() + Ack() + Ack() + Answer("0"));
    Feed(machine, "\x04");
    EXPECT_EQ(machine.TakeOutput(), ">");
    // In NoInit the acknowledge text gets a one-byte answer. A B frame with "N" then boots into
    // Running and sends the boot text.
    Feed(machine, "\rack\r");
    EXPECT_EQ(machine.TakeOutput(), "\x06");
    Feed(machine, comtrell::EncodeFrame('B', "N"), t);
    machine.Tick(t + 100ms);
    EXPECT_EQ(machine.TakeOutput(), "\x11" "RQ controller boot\r\n\x06");
    EXPECT_EQ(machine.Firmware().CurrentLevel(), sim::RqFirmware::Level::Running);

    std::vector<std::string> table;
    for (const auto& m : machine.Firmware().Modules()) table.push_back(m.name + " " + m.version);
    // The table keeps the order in which the modules were stored.
    EXPECT_EQ(table, (std::vector<std::string>{"FIRMWARE 3.10", "PARAMS 1.01", "MOTION 2.11"}));
    EXPECT_EQ(machine.Firmware().FindModule("MOTION")->data, std::string(1500, 'm'));

    // A running machine ignores the formatting texts and the acknowledge as plain lines.
    Feed(machine, "format_files\r\rack\r\x04");
    EXPECT_EQ(machine.TakeOutput(), "");
    EXPECT_EQ(machine.Firmware().Modules().size(), 3u);
}

struct StoreCase {
    const char* name;
    // Whether the machine is rebooted into NoInit before the frames are fed.
    bool noInit;
    std::string frames;
    std::string answerPrefix;   // "0" stored, else the start of the reason
};

TEST(RqFirmwareTest, StoresAreRefusedForAnotherFamilyABadCountAndFirmwareWhileRunning) {
    // The family is compared without regard to case. FIRMWARE is accepted only in NoInit, and
    // other modules are stored while running.
    const StoreCase cases[] = {
        {"module while running", false, ModuleFrames("MOTION", 3, "9", "abc"), "0"},
        {"family in other case", false, ModuleFrames("MOTION", 3, "9", "abc", "rq32"), "0"},
        {"another family", true, ModuleFrames("MOTION", 3, "9", "abc", "RQ16"), "the module is of family RQ16"},
        {"firmware while running", false, ModuleFrames("FIRMWARE", 1, "9", "abc"), "FIRMWARE is stored only"},
        {"fewer bytes than announced", true,
         comtrell::EncodeFrame('M', "IO\t4\t9\t10\tRQ32") + comtrell::EncodeFrame('D', "abc") + comtrell::EncodeFrame('Z'),
         "3 bytes came of the 10"},
        {"header without family", true, comtrell::EncodeFrame('M', "IO\t4\t9\t3") + comtrell::EncodeFrame('D', "abc") +
                                            comtrell::EncodeFrame('Z'), "the module header cannot be read"},
        {"number no number", true, comtrell::EncodeFrame('M', "IO\tx\t9\t0\tRQ32") + comtrell::EncodeFrame('Z'),
         "the module header cannot be read"},
    };
    for (const StoreCase& c : cases) {
        SCOPED_TRACE(c.name);
        sim::RqMachine machine;
        machine.Firmware().SetRebootDelay(0ms);
        if (c.noInit) {
            // With no reboot delay, a tick at the current time finishes the reboot; its prompt is
            // discarded.
            Feed(machine, comtrell::EncodeFrame('B', "I"));
            machine.Tick(Clock::now());
            machine.TakeOutput();
        }
        auto before = machine.Firmware().Modules();
        Feed(machine, c.frames);
        std::string output = machine.TakeOutput();
        std::size_t answer = output.find("\xADm");
        ASSERT_NE(answer, std::string::npos);
        EXPECT_EQ(output.substr(answer + 6, c.answerPrefix.size()), c.answerPrefix);
        // A refused store leaves the table as it was, with MOTION still at its built-in version.
        if (c.answerPrefix != "0") {
            EXPECT_EQ(machine.Firmware().Modules().size(), before.size());
            EXPECT_EQ(machine.Firmware().FindModule("MOTION")->version, "2.10");
        }
    }
}

TEST(RqFirmwareTest, FaultsSilenceThePromptRefuseStoresAndStopAcknowledgements) {
    sim::RqMachine machine;
    machine.Firmware().SetRebootDelay(0ms);
    machine.Firmware().FaultSettings().noPromptAfterNoInit = true;
    Feed(machine, comtrell::EncodeFrame('B', "I"));
    machine.Tick(Clock::now() + 1s);
    // The fault suppresses only the prompt; the reboot itself is still counted.
    EXPECT_EQ(machine.TakeOutput(), "");
    EXPECT_EQ(machine.Firmware().Reboots(), 1);

    machine.Firmware().FaultSettings().refuseEveryStore = true;
    Feed(machine, ModuleFrames("MOTION", 3, "9", "abc"));
    // Refused stores still acknowledge every frame; the refusal comes only in the closing answer.
    EXPECT_EQ(machine.TakeOutput(), Ack() + Ack() + Ack() + Answer("the store failed"));
    machine.Firmware().FaultSettings().refuseEveryStore = false;

    // Acknowledgements stop once 2048 bytes of a module are in; the rest of the module is not taken.
    machine.Firmware().FaultSettings().stopAcknowledgingAfter = 2048;
    Feed(machine, ModuleFrames("MOTION", 3, "9", std::string(5000, 'x')));
    EXPECT_EQ(machine.TakeOutput(), Ack() + Ack());   // the header and the first chunk
    // The cut-off store is not applied, so MOTION keeps its old version.
    EXPECT_EQ(machine.Firmware().FindModule("MOTION")->version, "2.10");
}

TEST(RqFirmwareTest, ScriptCommandsSetIdentityModulesAndFaults) {
    sim::RqMachineSimulator simulator;
    using Outcome = sim::RqSimScript::Outcome;
    // Each script command is checked for its outcome; the effects of the accepted ones are checked
    // together afterward.
    const std::pair<const char*, Outcome> commands[] = {
        {"family RQ16", Outcome::Done},           {"module TOOLS 7 1.2 abc def", Outcome::Done},
        {"module TOOLS x 1.2", Outcome::BadArgument}, {"erase IO", Outcome::Done},
        {"erase NOSUCH", Outcome::BadArgument},   {"features 12", Outcome::Done},
        {"memory 3", Outcome::Done},              {"infotext Line\\x21", Outcome::Done},
        {"rebootdelay 5", Outcome::Done},         {"fault nofamily on", Outcome::Done},
        {"fault refusestore on", Outcome::Done},  {"fault refusestore maybe", Outcome::BadArgument},
        {"fault nosuch on", Outcome::BadArgument}, {"stopack 100", Outcome::Done},
        {"stopack some", Outcome::BadArgument},
    };
    for (const auto& [line, outcome] : commands) {
        SCOPED_TRACE(line);
        EXPECT_EQ(sim::RqSimScript::Run(line, simulator), outcome);
    }
    simulator.With([](sim::RqMachine& m) {
        EXPECT_EQ(m.Firmware().Family(), "RQ16");
        ASSERT_TRUE(m.Firmware().FindModule("TOOLS"));
        EXPECT_EQ(m.Firmware().FindModule("TOOLS")->data, "abc def");
        EXPECT_FALSE(m.Firmware().FindModule("IO"));
        EXPECT_TRUE(m.Firmware().FaultSettings().refuseEveryStore);
        EXPECT_EQ(m.Firmware().FaultSettings().stopAcknowledgingAfter, 100u);
        // The reply has no family line because nofamily is on. It lists TOOLS but not the erased
        // IO, and it shows the unescaped information text.
        EXPECT_EQ(m.Firmware().IdentityReply(), "\x01" "FIRMWARE 3.09\rMODULE PARAMS 2 1.00\rMODULE MOTION 3 2.10\r"
                                                 "MODULE TOOLS 7 1.2\rFEATURES 12\rMEMORY 3\rLine!\r\x04");
    });
}

// The operator's pendant commands: each becomes the pendant message it stands for (frame 5), or is refused.
TEST(RqPendantScriptTest, BrowseKeyStartAndEndCommands) {
    sim::RqMachineSimulator simulator;
    using Outcome = sim::RqSimScript::Outcome;
    const std::string bad = "refused";
    // A refused command adds no output. "end" adds none either and only sets the code for the next
    // job end.
    const std::pair<const char*, std::string> commands[] = {
        {"browse", "\x06S0"},          {"browse 3 4", "\x06S10304"},     {"browse 3 4 12", "\x06S6030412"},
        {"browse 3", bad},             {"browse 0 2", bad},              {"browse 3 4 2", bad},
        {"browse 3 x", bad},           {"key 26", "#26"},                {"key 1000", bad},
        {"key x", bad},                {"start 4 10,0,0.5", "\x06S410,0,0.5"}, {"start 3 sub/a b.nc", "\x06S3sub/a b.nc"},
        {"start X", "\x06SX"},         {"start", bad},                   {"start 44", bad},
        {"end 3", ""},                 {"end", bad},                     {"end 33", bad},
    };
    for (const auto& [line, message] : commands) {
        SCOPED_TRACE(line);
        const Outcome outcome = sim::RqSimScript::Run(line, simulator);
        EXPECT_EQ(outcome, message == bad ? Outcome::BadArgument : Outcome::Done);
        // Output is taken after every command, so each expectation sees only that command's
        // message.
        const std::string said = simulator.With([](sim::RqMachine& m) { return m.TakeOutput(); });
        EXPECT_EQ(said, message == bad || message.empty() ? std::string() : "\xAD\x05" + message + "\xAC");
    }
    simulator.With([](sim::RqMachine& m) {
        // The grid and width are those of the last accepted browse with values, "browse 3 4 12";
        // the refused ones change nothing.
        EXPECT_EQ(m.Pendant().Rows(), 3);
        EXPECT_EQ(m.Pendant().Columns(), 4);
        EXPECT_EQ(m.Pendant().Width(), 12);
        // The next job ends with the code set by "end 3", the one after with 0 again.
        auto start = Clock::now();
        // The end code set by "end 3" applies to one job only; the next job ends with 0.
        for (const char* code : {"E3", "E0"}) {
            Feed(m, comtrell::EncodeFrame('J', "Tjob") + comtrell::EncodeFrame('Z'), start);
            m.Tick(start + 1h);
            EXPECT_NE(m.TakeOutput().find(std::string("\x05\x06") + code), std::string::npos) << code;
        }
    });
}

}  // namespace
