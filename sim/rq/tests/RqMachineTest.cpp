#include "RqMachine.h"
#include "RqSimScript.h"

#include <ComtrellWire.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

using namespace std::chrono_literals;
using Clock = sim::RqMachine::Clock;

void Feed(sim::RqMachine& machine, const std::string& bytes, Clock::time_point now = Clock::now()) {
    machine.Receive(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), now);
}

std::string Ack() { return comtrell::EncodeFrame('a'); }

TEST(RqMachineTest, TextWithDoubledFrameStartsIsRecordedAsLines) {
    sim::RqMachine machine;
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
    std::string wire = comtrell::EncodeFrame('J', "Tjob.trj") + comtrell::EncodeFrame('D', "start_plot") +
                       "ping\n" + comtrell::EncodeFrame('D', std::string("\xAD\xAC", 2)) + comtrell::EncodeFrame('Z');
    // Fed a byte at a time: frames split anywhere still decode.
    for (char c : wire) Feed(machine, std::string(1, c), start);
    EXPECT_EQ(machine.TakeOutput(), Ack() + Ack() + Ack() + Ack());
    ASSERT_EQ(machine.Jobs().size(), 1u);
    EXPECT_EQ(machine.Jobs()[0].kind, 'T');
    EXPECT_EQ(machine.Jobs()[0].name, "job.trj");
    EXPECT_EQ(machine.Jobs()[0].data, std::string("start_plot\xAD\xAC", 12));
    EXPECT_EQ(machine.ReceivedText(), "ping\n");
    EXPECT_TRUE(machine.IsExecuting());

    machine.Tick(start + 50ms);
    EXPECT_EQ(machine.TakeOutput(), "");
    machine.Tick(start + 100ms);
    EXPECT_FALSE(machine.IsExecuting());
    EXPECT_EQ(machine.TakeOutput(), "\xAD\x05\x06" "E0\xAC\xAD" "PJOB_TIME 3725.9\r\n\x04\xAC");
}

TEST(RqMachineTest, AnAbortDropsThePartialJobAndReportsNothing) {
    sim::RqMachine machine;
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
    Feed(machine, comtrell::EncodeFrame('Q', "M") + comtrell::EncodeFrame('Q', "E") + comtrell::EncodeFrame('Q', "Va.trj") +
                      comtrell::EncodeFrame('H') + comtrell::EncodeFrame('O', "0"));
    EXPECT_EQ(machine.TakeOutput(), comtrell::EncodeFrame('r', "M3") + comtrell::EncodeFrame('r', "E0") +
                                        comtrell::EncodeFrame('r', "V7 No table"));
    EXPECT_EQ(machine.HostSessions(), 1);
    EXPECT_EQ(machine.Online(), false);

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
    EXPECT_EQ(machine.TakeOutput(), "\x11" "boot\x06\xAD\x05#12\xAC" + comtrell::EncodeFrame('s'));

    EXPECT_EQ(sim::RqSimScript::Unescape("a\\n\\r\\x06\\\\b\\xZZ"), "a\n\r\x06\\b\\xZZ");
}

}  // namespace
