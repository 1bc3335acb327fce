// The job host's side of the link end to end: the Comtrell control against the simulated machine on a
// pseudo-terminal, its DataReceived events read by the host stream parser into recording service windows.

#include "CHostStreamParser.h"
#include "ComtrellTestRig.h"
#include "RecordingServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace {

// Forwards only DataReceived and ignores every other event, so the list holds just what the parser
// delivers.
class ParsingSink : public IComtrellEvents {
public:
    explicit ParsingSink(CHostStreamParser& parser) : m_parser(parser) {}
    void DataReceived(short flags, long count) override { m_parser.OnDataReceived(flags, count); }
    void MachineReset() override {}
    void HostResult(short, const std::string&) override {}
    void SleepRequest() override {}
    void WakeupRequest() override {}

private:
    CHostStreamParser& m_parser;
};

// Plain machine text reaches four services in this order, with digitize first; pendant messages
// skip digitize and end with jobHistory.
std::vector<std::string> Plain(const std::string& text) {
    std::string t = recording::Shown(text);
    return {"digitize:" + t, "dnc:" + t, "folderloop:" + t, "jobQueue:" + t};
}

std::vector<std::string> Pendant(const std::string& text) {
    std::string t = recording::Shown(text);
    return {"dnc:" + t, "folderloop:" + t, "jobQueue:" + t, "jobHistory:" + t};
}

TEST(WorkHostLinkTest, MachineTextJobEndAndResetReachTheServices) {
    ComtrellTestRig rig;
    recording::AllServices services;
    services.dncFolder = rig.home.Path() + "/";
    CComtrell comtrell(&rig.control);
    CHostStreamParser parser(comtrell, services.Services());
    ParsingSink sink(parser);
    rig.control.SetEventSink(&sink);
    ASSERT_TRUE(comtrell.Connect("Machine One"));

    auto has = [&](const std::string& call) {
        return std::find(services.calls.list.begin(), services.calls.list.end(), call) != services.calls.list.end();
    };
    // Each wait below searches the whole list, so it succeeds however many other calls have been
    // recorded.
    rig.simulator.Send("hello");
    ASSERT_TRUE(rig.PumpUntil([&] { return has("jobQueue:hello"); }));
    rig.simulator.With([](sim::RqMachine& m) { m.SendPendant("\x06" "E0"); });
    ASSERT_TRUE(rig.PumpUntil([&] { return has("jobHistory:<06>E0"); }));
    rig.simulator.Send("\xAD" "PJOB_TIME 3725.9\r\n\x04\xAC");
    // The machine time service receives the frame's payload with its CR, LF and trailing 0x04, and
    // the jobHistory marker follows it.
    ASSERT_TRUE(rig.PumpUntil([&] { return has("machineTime:JOB_TIME 3725.9<0D><0A><04>"); }));
    // Byte 0x11 puts the parser into reset capture, which shows through ResetCaptureActive.
    rig.simulator.Send("\x11");
    ASSERT_TRUE(rig.PumpUntil([&] { return parser.ResetCaptureActive(); }));
    // Text holding 0x06 ends the capture, and the text delivered afterwards has that byte removed.
    rig.simulator.Send("boot text\x06" "after");
    ASSERT_TRUE(rig.PumpUntil([&] { return !parser.ResetCaptureActive() && has("jobQueue:boot textafter"); }));

    std::vector<std::string> expected;
    // The reset is expected to stop Folderloop, broadcast "<06>ER<06>" as plain text, end the DNC
    // session and finish digitizing, all before the boot text.
    for (const auto& part : {Plain("hello"), Pendant("\x06" "E0"),
                             {"machineTime:JOB_TIME 3725.9<0D><0A><04>", "jobHistory:(machine time recorded)"},
                             {"folderloop.Stop"}, Plain("\x06" "ER\x06"), {"dnc.EndSession", "digitize.Finish"},
                             Plain("boot textafter")}) {
        expected.insert(expected.end(), part.begin(), part.end());
    }
    EXPECT_EQ(services.calls.list, expected);
    std::ifstream capture(rig.home / "Capture/QVABootLog.txt", std::ios::binary);
    std::string captured((std::istreambuf_iterator<char>(capture)), std::istreambuf_iterator<char>());
    // rfind with a start of 0 only matches at the front, so this checks that the captured boot log
    // begins with "boot text".
    EXPECT_EQ(captured.rfind("boot text", 0), 0u) << captured;
    EXPECT_EQ(rig.control.GetCaptureState(), 0);
}

}  // namespace
