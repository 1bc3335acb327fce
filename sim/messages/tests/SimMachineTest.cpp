// The simulated machine behind an address: the items it keeps, how the execution commands of a panel's
// controls change them, jogs moved by the test's clock or by real time, and the states of a job.

#include "SimMachine.h"
#include "KelvaneMessageSimulator.h"
#include "SimJobRunner.h"
#include "SimMachineTicker.h"
#include "SimTestCodes.h"

#include "NCCPMessage.h"
#include "NCCPMessageChunk.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <vector>

namespace sim::test {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;
using ZEL::NCCPMessageChunk;

// The message is typed; Deliver reads the type back with GetType for the chunk header.
ZEL::NCCPMessage Message(int type, std::initializer_list<int> fields)
{
    ZEL::NCCPMessage message(type);
    for (int field : fields)
        message.PutInt(field);
    return message;
}

// One message from the console, as a single chunk without id, given to the message level.
void Deliver(SimMessageController& messages, const ZEL::NCCPMessage& message)
{
    // Flags and id are 0, so no reply is wanted; the framing is the same one-length-byte payload
    // Feed builds.
    NCCPMessageChunk header{message.GetType(), 0, 0, 0};
    std::uint8_t bytes[NCCPMessageChunk::kMaxHeaderSize];
    Bytes chunk(bytes, bytes + header.Encode(bytes));
    chunk.insert(chunk.end(), message.Data(), message.Data() + message.GetLength());
    Bytes payload{static_cast<std::uint8_t>(chunk.size())};
    payload.insert(payload.end(), chunk.begin(), chunk.end());
    messages.OnPayload(payload.data(), payload.size());
}

// This fixture drops every outgoing payload and couples no job runner, so only the machine's own
// items and states are checked.
class SimulatedMachine : public ::testing::Test {
protected:
    void Send(const ZEL::NCCPMessage& message) { Deliver(messages, message); }
    void Execute(std::initializer_list<int> fields) { Send(Message(ZEL::kMessageExecution, fields)); }

    // Empty when the machine has no such item, for example an index past its last output or axis.
    std::optional<std::int64_t> Item(int type, int index = 0) const { return messages.ItemNumber(type, index); }

    SimMessageController messages{[](Bytes) {}};
    SimMachine machine{messages};
};

TEST_F(SimulatedMachine, StartsWithTheItemsAPanelShows)
{
    EXPECT_EQ(Item(1, 0), 100000);   // X at 100 mm in counts of 1 µm
    // Z starts at -20 mm. Item 14, the current tool, starts at 1, and busy (41) starts at 0.
    EXPECT_EQ(Item(2, 2), -20000);
    EXPECT_EQ(Item(3, 1), 0);
    EXPECT_EQ(Item(4), 100000);      // overrides at 100 %
    EXPECT_EQ(Item(6), 100000);
    EXPECT_EQ(Item(11), 100000);
    EXPECT_EQ(Item(8, 7), 0);
    EXPECT_EQ(Item(9, 7), 0);
    EXPECT_FALSE(Item(8, 8)) << "eight outputs";
    EXPECT_EQ(Item(5, 0), 5000);
    EXPECT_EQ(Item(7, 0), 2500);
    EXPECT_EQ(Item(14), 1);
    EXPECT_EQ(Item(41), 0);
    EXPECT_EQ(Item(44, 30), 1);
}

TEST_F(SimulatedMachine, CommandsChangeTheirItems)
{
    // The cases run in order on one machine, so each sees the earlier cases' effects: output 3 is
    // switched on, then off again.
    struct Case {
        std::vector<int> command;
        int itemType;
        int index;
        std::int64_t value;
    };
    const Case cases[] = {
        {{8, 3, 1}, 8, 3, 1},
        {{8, 3, 0}, 8, 3, 0},
        {{8, 5, 7}, 8, 5, 1},                  // any nonzero state switches the output on
        {{27, 0, 55000}, 4, 0, 55000},         // feed override: code, index, value
        {{28, 0, 70000}, 6, 0, 70000},         // analog override
        {{29, 120000}, 11, 0, 120000},         // dwell override: no index
        {{18, 7}, 14, 0, 7},                   // current tool
        {{30, 1000, 2500}, 43, 1000, 2500},    // an application variable
        {{30, 12, -4}, 43, 12, -4},
        {{26, 1}, 39, 0, 1},                   // drive enable override held: the drives have power
        {{26, 0}, 39, 0, 0},
    };
    for (const Case& c : cases) {
        ZEL::NCCPMessage message(ZEL::kMessageExecution);
        for (int field : c.command)
            message.PutInt(field);
        Send(message);
        EXPECT_EQ(Item(c.itemType, c.index), c.value) << "command " << c.command[0] << " item " << c.itemType;
    }
    // An index past the eight outputs creates no item.
    Execute({8, 8, 1});
    EXPECT_FALSE(Item(8, 8)) << "an output the machine does not have";
}

TEST_F(SimulatedMachine, KeysAreHeldFromPressToRelease)
{
    // Command 9 presses a key and command 19 releases it.
    Execute({9, 5});
    EXPECT_TRUE(machine.IsKeyDown(5));
    EXPECT_FALSE(machine.IsKeyDown(4));
    Execute({19, 5});
    EXPECT_FALSE(machine.IsKeyDown(5));
}

TEST_F(SimulatedMachine, AJogMovesTheAxisAtItsShareOfTheVelocityUntilSpeedZero)
{
    // Command 3 jogs an axis at a signed percentage of its 50 mm/s. 50 % is 25 mm/s, which is 25
    // mm in 1 s and 0.25 mm in 10 ms. -2 % is -1 mm/s, which is -2 mm in 2 s.
    Execute({3, 0, 50});
    EXPECT_EQ(machine.JogSpeed(0), 50);
    EXPECT_EQ(Item(3, 0), 50000) << "feed in thousandths of a percent of the axis's velocity";
    machine.Advance(1s);
    EXPECT_EQ(Item(1, 0), 125000) << "50 % of 50 mm/s for one second";
    EXPECT_EQ(Item(2, 0), 125000);
    EXPECT_EQ(Item(1, 1), 100000) << "the other axes stand";
    machine.Advance(10ms);
    EXPECT_EQ(Item(1, 0), 125250);

    Execute({3, 0, -2});
    machine.Advance(2s);
    EXPECT_EQ(Item(1, 0), 123250) << "2 % backwards";
    Execute({3, 0, 0});
    EXPECT_EQ(Item(3, 0), 0);
    machine.Advance(5s);
    EXPECT_EQ(Item(1, 0), 123250) << "speed 0 ends the jog";
}

TEST_F(SimulatedMachine, AJogStopsAtTheEndOfTheRangeAndStartsWhereATestPutTheAxis)
{
    // Z at 100 % would pass 0 mm within a second, so it ends at the range's top. At -100 % for 60
    // s it ends at the bottom, -150 mm.
    Execute({3, 2, 100});
    machine.Advance(10s);
    EXPECT_EQ(Item(1, 2), 0) << "Z ends at 0 mm";
    Execute({3, 2, -100});
    machine.Advance(60s);
    EXPECT_EQ(Item(1, 2), -150000);

    // SetItem moves Y to 5 mm, and the jog starts from there: 10 % is 5 mm/s, giving 10 mm after 1
    // s.
    messages.SetItem(1, 1, 5000);
    Execute({3, 1, 10});
    machine.Advance(1s);
    EXPECT_EQ(Item(1, 1), 10000);
    Execute({3, 7, 100});
    machine.Advance(1s);
    EXPECT_FALSE(Item(1, 7)) << "an axis the machine does not have";
}

TEST_F(SimulatedMachine, ExecutionStatesAndTheCommandsEachAccepts)
{
    // Item 28 tells per command code whether the machine takes it now.
    EXPECT_EQ(Item(28, kStop), 0) << "idle, Stop is not accepted";
    for (int code : {3, 8, 9, kAbort, kStartJob, 18, 19, 26, 27, 28, 29, 30})
        EXPECT_EQ(Item(28, code), 1) << code;
    Execute({kStop});
    EXPECT_EQ(machine.State(), SimMachineState::Idle);
    Execute({kContinue});
    EXPECT_EQ(machine.State(), SimMachineState::Idle) << "nothing to continue";

    // A start with a type code puts this uncoupled machine into Running by itself.
    Execute({kStartJob, 1});
    EXPECT_EQ(machine.State(), SimMachineState::Running);
    EXPECT_EQ(Item(41), 1);
    EXPECT_EQ(Item(28, kStop), 1);
    EXPECT_EQ(Item(28, kStartJob), 0);
    EXPECT_EQ(Item(28, 3), 0) << "no jogging while a job runs";
    EXPECT_EQ(Item(28, 27), 1) << "overrides still apply";
    // Jog command 3 is refused while running, so the jog speed stays 0.
    Execute({3, 0, 100});
    EXPECT_EQ(machine.JogSpeed(0), 0);

    Execute({kStop});
    EXPECT_EQ(machine.State(), SimMachineState::Stopped);
    EXPECT_EQ(Item(28, kStop), 0);
    EXPECT_EQ(Item(28, kContinue), 1);
    EXPECT_EQ(Item(41), 1);
    Execute({kContinue});
    EXPECT_EQ(machine.State(), SimMachineState::Running);
    Execute({kAbort});
    EXPECT_EQ(machine.State(), SimMachineState::Idle);
    EXPECT_EQ(Item(41), 0);
    EXPECT_EQ(Item(28, kStop), 0);
    EXPECT_EQ(Item(28, 3), 1);
}

// Continue is offered only for a job that Stop halted: not at READY before any job, not while the job runs,
// not after Abort and not after a run's end.
TEST(SimulatedMachineJobs, ContinueIsAcceptedOnlyWhileAJobIsStopped)
{
    SimMessageController messages{[](Bytes) {}};
    SimJobRunner jobs{messages};
    SimMachine machine{messages};
    // Coupling is what lets the job transfer messages start and end runs on the machine.
    KelvaneMessageSimulator::Couple(jobs, machine);
    const auto continueAccepted = [&] { return messages.ItemNumber(28, kContinue); };
    // A run with a type code of 5: the transfer begins and ends at once, and no text is answered.
    const auto run = [&] {
        Deliver(messages, Message(ZEL::kMessageExecution, {kStartJob, 5}));
        Deliver(messages, Message(ZEL::kMessageJobTransfer, {4}));
        Deliver(messages, Message(ZEL::kMessageJobTransfer, {6}));
    };
    const auto execute = [&](int code) { Deliver(messages, Message(ZEL::kMessageExecution, {code})); };

    EXPECT_EQ(continueAccepted(), 0) << "READY before any job";
    run();
    EXPECT_EQ(continueAccepted(), 0) << "running";
    execute(kStop);
    EXPECT_EQ(continueAccepted(), 1) << "stopped";
    execute(kContinue);
    EXPECT_EQ(continueAccepted(), 0) << "running again";
    execute(kStop);
    execute(kAbort);
    EXPECT_EQ(machine.State(), SimMachineState::Idle);
    EXPECT_EQ(continueAccepted(), 0) << "after Abort";
    execute(kContinue);
    EXPECT_EQ(machine.State(), SimMachineState::Idle) << "nothing to continue";

    run();
    // With no text the run still lasts the default run length, then goes idle.
    machine.Advance(SimMachine::kDefaultRunLength);
    EXPECT_EQ(machine.State(), SimMachineState::Idle);
    EXPECT_EQ(continueAccepted(), 0) << "after the run's end";
}

TEST_F(SimulatedMachine, AbortHaltsAJog)
{
    Execute({3, 1, 40});
    machine.Advance(1s);
    // Abort zeroes both the jog speed and its feed item, and the axis keeps the position it had
    // reached.
    Execute({kAbort});
    EXPECT_EQ(machine.JogSpeed(1), 0);
    EXPECT_EQ(Item(3, 1), 0);
    const auto halted = Item(1, 1);
    machine.Advance(1s);
    EXPECT_EQ(Item(1, 1), halted);
}

TEST(SimulatedMachineJobs, TheEndOfARunMakesTheMachineIdle)
{
    SimMessageController messages{[](Bytes) {}};
    SimJobRunner jobs{messages};
    SimMachine machine{messages};
    KelvaneMessageSimulator::Couple(jobs, machine);
    Deliver(messages, Message(ZEL::kMessageExecution, {kStartJob, 1}));
    Deliver(messages, Message(ZEL::kMessageJobTransfer, {4}));   // the transfer begins
    EXPECT_EQ(machine.State(), SimMachineState::Running);
    Deliver(messages, Message(ZEL::kMessageJobTransfer, {6}));   // end of data: the job runs for its time
    EXPECT_EQ(machine.State(), SimMachineState::Running);
    machine.Advance(SimMachine::kDefaultRunLength);
    EXPECT_EQ(machine.State(), SimMachineState::Idle);
    EXPECT_EQ(messages.ItemNumber(41, 0), 0);
}

TEST(SimulatedMachineTicker, RealTimeMovesAJoggingAxis)
{
    SimMessageController messages{[](Bytes) {}};
    SimMachine machine{messages};
    // The ticker moves the machine by the real clock between Start and Stop.
    SimMachineTicker ticker{{&machine}};
    ticker.Start();
    Deliver(messages, Message(ZEL::kMessageExecution, {3, 0, 100}));
    // 101000 is 1 mm past the origin, which takes 20 ms at 100 % of 50 mm/s. WaitUntil allows up
    // to 10 s for it.
    EXPECT_TRUE(machine.WaitUntil([&] { return messages.ItemNumber(1, 0).value_or(0) > 101000; }, 10s));
    // The ticker is stopped explicitly before the test ends.
    ticker.Stop();
}

}  // namespace
}  // namespace sim::test
