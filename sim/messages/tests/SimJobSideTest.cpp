// The simulated controller's job side: the pre-loaded jobs it keeps by name, the job mode, runs that take
// the machine's time with the job's name and time shown, Stop, Continue and Abort of a run, the status
// queries the job actions ask, and the dialog commands a machine sends.

#include "KelvaneMessageSimulator.h"
#include "SimJobRunner.h"
#include "SimMachine.h"
#include "SimTestCodes.h"

#include "NCCPMessage.h"
#include "NCCPMessageChunk.h"
#include "NCCPMessagePayload.h"
#include "PayloadChunks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace sim::test {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;
using ZEL::NCCPMessage;
using ZEL::NCCPMessageChunk;

// Item types the status queries and ItemNumber take, as these tests use them: 12 is the job time
// in whole seconds, 20 the job name, 37 the job mode (0 viewed, 1 job mode) and 41 busy.
constexpr int kItemJobTime = 12, kItemJobName = 20, kItemJobMode = 37, kItemBusy = 41;
// Per-axis items, indexed by kX, kY and kZ. Positions are in counts of 1 µm, so 100000 is 100 mm.
// The feed is in thousandths of a percent of the axis's top speed: 10 mm/s of 50 mm/s is 20000.
constexpr int kItemPosition = 1, kItemCommanded = 2, kItemFeed = 3;
constexpr int kX = 0, kY = 1, kZ = 2;

// Copies GetLength() bytes from Data(). The result is what Feed sends as a chunk body, and what
// the dialog test compares with a received body.
Bytes BodyOf(const NCCPMessage& message)
{
    return Bytes(message.Data(), message.Data() + message.GetLength());
}

// Rebuilds a message from a received chunk body so its fields can be read back with GetInt and
// GetString. The buffer is allocated to the body's size before the bytes are appended.
NCCPMessage Read(const Bytes& body)
{
    NCCPMessage read;
    read.Allocate(body.size());
    read.Append(body.data(), body.size());
    return read;
}

// A message of integers and then, when given, one string.
NCCPMessage Message(std::initializer_list<int> fields, const std::optional<std::string>& text = std::nullopt)
{
    // The message has no type of its own; Post and Request carry the type in the chunk header
    // instead.
    NCCPMessage message;
    for (int field : fields)
        message.PutInt(field);
    // The string goes after every integer. This is the order the pre-loaded jobs commands 0 and 1
    // and the job transfer name (3) are sent in.
    if (text)
        message.PutString(text->c_str());
    return message;
}

// The reply is taken by value, so the caller's message keeps its read position. A list reply ends
// with an empty string, which is kept as the last element: an empty memory gives {""}.
std::vector<std::string> Strings(NCCPMessage reply)
{
    std::vector<std::string> strings;
    while (reply.Remaining() > 0) {
        std::string text;
        reply.GetString(text);
        strings.push_back(text);
    }
    return strings;
}

// The controller's send callback collects every outgoing payload in payloads. The constructor
// couples jobs and machine, so a run the runner takes drives the machine's state and axes. Members
// are built in declaration order: payloads must exist before messages can push into it, and
// messages before jobs and machine, which are built from it.
class SimJobSide : public ::testing::Test {
protected:
    SimJobSide() { KelvaneMessageSimulator::Couple(jobs, machine); }

    // Chunks of everything the controller sent since the last call.
    std::vector<Chunk> Sent()
    {
        // Clearing after decoding means each call sees only what was sent since the previous call.
        // Chunks one helper reads are therefore gone for the next helper.
        std::vector<Chunk> chunks = ChunksOf(payloads);
        payloads.clear();
        return chunks;
    }

    void Feed(const NCCPMessageChunk& header, const Bytes& body)
    {
        // Encode writes the header into the stack buffer and returns the number of bytes used; the
        // chunk is those bytes followed by the body.
        std::uint8_t bytes[NCCPMessageChunk::kMaxHeaderSize];
        Bytes chunk(bytes, bytes + header.Encode(bytes));
        chunk.insert(chunk.end(), body.begin(), body.end());
        // A payload here is one length byte followed by a single chunk. The cast keeps only the
        // low 8 bits, so every chunk these tests feed is shorter than 256 bytes.
        Bytes payload{static_cast<std::uint8_t>(chunk.size())};
        payload.insert(payload.end(), chunk.begin(), chunk.end());
        messages.OnPayload(payload.data(), payload.size());
    }

    // A message the console posts: no id, no reply.
    void Post(int type, const NCCPMessage& message) { Feed({type, 0, 0, 0}, BodyOf(message)); }
    // Posts an execution message whose only field is the command code. Commands with arguments,
    // such as a start with a type code, go through Post directly.
    void Execute(int command) { Post(ZEL::kMessageExecution, Message({command})); }

    // A message the console requests; the reply's fields.
    NCCPMessage Request(int type, const NCCPMessage& message)
    {
        // Each request gets a fresh id, starting at 1. The reply is matched by that id rather than
        // taken as the first reply sent.
        const int id = ++lastId;
        // The header fields are type, flags, id and a last field left at 0; kFlagWantsReply asks
        // the controller to answer.
        Feed({type, NCCPMessageChunk::kFlagWantsReply, id, 0}, BodyOf(message));
        // Only what was sent while Feed ran is searched, so the reply must be produced
        // synchronously. Every other chunk in that batch, a "done" included, is discarded.
        for (const Chunk& chunk : Sent())
            if (chunk.header.type == ZEL::kMessageReply && chunk.header.id == id)
                return Read(chunk.body);
        // The test records a failure and continues with an empty message, so callers go on reading
        // from nothing.
        ADD_FAILURE() << "no reply to message type " << type;
        return NCCPMessage();
    }

    std::vector<std::string> List() { return Strings(Request(ZEL::kMessagePreloadedJobs, Message({4}))); }
    std::string Selected()
    {
        const auto strings = Strings(Request(ZEL::kMessagePreloadedJobs, Message({5})));
        return strings.empty() ? "<none>" : strings[0];
    }
    // The job query's two answers: a job is current, the selected pre-loaded job is to be run instead.
    std::pair<int, int> JobQuery()
    {
        // Job transfer command 5. The first field is 1 while a job is current, running or stopped.
        // The second is 1 in job mode with a pre-loaded job selected. The two GetInt calls read
        // the fields in reply order.
        NCCPMessage reply = Request(ZEL::kMessageJobTransfer, Message({5}));
        const int holds = reply.GetInt();
        return {holds, reply.GetInt()};
    }

    // The console's side of a run as it is sent: the start command, the name, the transfer, the text
    // answered to the controller's pulls, an empty block and the end of data.
    void SendRun(const std::string& name, const std::string& text, int typeCode = 0)
    {
        // The start command carries the job's type code; 0 means no type.
        Post(ZEL::kMessageExecution, Message({kStartJob, typeCode}));
        // Command 3 names the job and command 4 begins the transfer, after which the controller
        // pulls the text.
        Post(ZEL::kMessageJobTransfer, Message({3}, name));
        Post(ZEL::kMessageJobTransfer, Message({4}));
        // There are two pulls: the first is answered with the job's text, the second with an empty
        // block.
        for (const std::string& piece : {text, std::string()}) {
            std::optional<Chunk> pull;
            // If several pulls were sent, the last one is answered.
            for (const Chunk& chunk : Sent())
                if (chunk.header.type == ZEL::kMessageJobTransfer && Read(chunk.body).GetInt() == 2)
                    pull = chunk;
            // A failing ASSERT here returns from SendRun only; the calling test goes on.
            ASSERT_TRUE(pull) << "the controller pulls the text";
            NCCPMessage answer;
            answer.PutBytes(piece.data(), piece.size());
            // The answer is a reply chunk with the pull's id, flagged kFlagControllerId so the id
            // is read as one the controller gave.
            Feed({ZEL::kMessageReply, NCCPMessageChunk::kFlagControllerId, pull->header.id, 0}, BodyOf(answer));
        }
        // Command 6 is the end of data.
        Post(ZEL::kMessageJobTransfer, Message({6}));
    }

    // Whether the controller sent "done" (0x22 {6}) since the last look.
    bool SentDone()
    {
        // Sent() clears what it reads, so a "done" sent before a Request, JobName or JobQuery call
        // is consumed there and not seen here.
        for (const Chunk& chunk : Sent())
            if (chunk.header.type == ZEL::kMessageJobTransfer && Read(chunk.body).GetInt() == 6)
                return true;
        return false;
    }

    // Returns -1 when the item does not exist, so a missing item fails equality checks instead of
    // throwing.
    std::int64_t Item(int type, int index = 0) const { return messages.ItemNumber(type, index).value_or(-1); }
    std::string JobName()
    {
        // An immediately invoked lambda checks the validity field first, then hands the rest of
        // the reply to Strings.
        const auto strings = Strings([&] {
            NCCPMessage reply = Request(ZEL::kMessageStatusQuery, Message({kItemJobName}));
            EXPECT_EQ(reply.GetInt(), 1) << "the job name is valid";
            return reply;
        }());
        return strings.empty() ? "<none>" : strings[0];
    }

    std::vector<Bytes> payloads;
    // Each payload is moved into payloads.
    SimMessageController messages{[this](Bytes payload) { payloads.push_back(std::move(payload)); }};
    SimJobRunner jobs{messages};
    SimMachine machine{messages};
    // The last request id; Request increments it before use.
    int lastId = 0;
};

TEST_F(SimJobSide, TheJobActionsFlagsAreSetFromTheStart)
{
    // Item 29 is indexed by pre-loaded jobs command code; each of codes 0 to 6 is accepted from
    // the start.
    for (int command = 0; command <= 6; ++command)
        EXPECT_EQ(Item(29, command), 1) << "pre-loaded jobs command " << command << " accepted";
    EXPECT_EQ(Item(42), 1) << "a job document may be started";
    EXPECT_EQ(Item(kItemJobMode), 0) << "viewed job mode";
    EXPECT_EQ(Item(kItemBusy), 0);
    EXPECT_EQ(JobQuery(), std::make_pair(0, 0));
}

TEST_F(SimJobSide, PreloadedJobsAreListedSelectedAndDeletedByName)
{
    EXPECT_EQ(List(), std::vector<std::string>{""}) << "an empty memory lists only the end";
    jobs.StoreJob("B.PLT", "b");
    jobs.StoreJob("A.NC", "a");
    jobs.StoreJob("C.ESS", "c");
    // Storing a name again replaces its text but keeps its place in the list.
    jobs.StoreJob("B.PLT", "b2");
    EXPECT_EQ(List(), (std::vector<std::string>{"B.PLT", "A.NC", "C.ESS", ""})) << "stored order; a name once";
    EXPECT_EQ(jobs.StoredJob("B.PLT"), "b2");
    EXPECT_EQ(Selected(), "");

    // Command 0 selects by name. The match is case-sensitive, and an unknown name leaves the
    // earlier selection in place.
    Post(ZEL::kMessagePreloadedJobs, Message({0}, "A.NC"));
    EXPECT_EQ(Selected(), "A.NC");
    Post(ZEL::kMessagePreloadedJobs, Message({0}, "a.nc"));
    EXPECT_EQ(Selected(), "A.NC") << "a name the memory does not hold selects nothing";

    // Command 1 deletes by name. Deleting another job keeps the selection; deleting the selected
    // job clears it.
    Post(ZEL::kMessagePreloadedJobs, Message({1}, "B.PLT"));
    EXPECT_EQ(List(), (std::vector<std::string>{"A.NC", "C.ESS", ""}));
    EXPECT_EQ(Selected(), "A.NC");
    Post(ZEL::kMessagePreloadedJobs, Message({1}, "A.NC"));
    EXPECT_EQ(Selected(), "") << "the selected job is gone";
    Post(ZEL::kMessagePreloadedJobs, Message({0}, "C.ESS"));
    Post(ZEL::kMessagePreloadedJobs, Message({1}, ""));
    EXPECT_EQ(List(), std::vector<std::string>{""}) << "an empty name deletes them all";
    EXPECT_EQ(Selected(), "");
}

TEST_F(SimJobSide, JobModeShowsAndMakesRunJobRunTheSelectedJob)
{
    jobs.StoreJob("A.NC", "a");
    // Command 6 sets the job mode from its second field.
    Post(ZEL::kMessagePreloadedJobs, Message({6, 1}));
    EXPECT_EQ(Item(kItemJobMode), 1);
    EXPECT_EQ(JobQuery(), std::make_pair(0, 0)) << "nothing selected to run";
    Post(ZEL::kMessagePreloadedJobs, Message({0}, "A.NC"));
    // The second answer becomes 1 only with job mode on and a job selected.
    EXPECT_EQ(JobQuery(), std::make_pair(0, 1));
    Post(ZEL::kMessagePreloadedJobs, Message({6, 0}));
    EXPECT_EQ(Item(kItemJobMode), 0);
    EXPECT_EQ(JobQuery(), std::make_pair(0, 0)) << "viewed mode runs the console's job";
}

TEST_F(SimJobSide, TheSelectedJobRunsFromMemoryForTheRunLength)
{
    jobs.StoreJob("A.NC", "G0X1\n");
    // Command 2 runs the selected job; with nothing selected the machine stays idle.
    Post(ZEL::kMessagePreloadedJobs, Message({2}));
    EXPECT_EQ(machine.State(), SimMachineState::Idle) << "nothing selected: nothing runs";

    Post(ZEL::kMessagePreloadedJobs, Message({0}, "A.NC"));
    Post(ZEL::kMessagePreloadedJobs, Message({2}));
    EXPECT_EQ(machine.State(), SimMachineState::Running);
    EXPECT_EQ(JobName(), "A.NC");
    EXPECT_EQ(JobQuery().first, 1);
    EXPECT_EQ(Item(kItemBusy), 1);
    machine.Advance(2500ms);
    // 2.5 s shows as 2, since the time is truncated to whole seconds.
    EXPECT_EQ(Item(kItemJobTime), 2) << "whole seconds";
    // Advances the rest of the default run length, so the run has taken exactly kDefaultRunLength
    // in all.
    machine.Advance(SimMachine::kDefaultRunLength - 2500ms);
    // With a 0 ms wait this returns the finished run only if it has already ended.
    const auto ran = jobs.WaitFinished(0ms);
    ASSERT_TRUE(ran);
    EXPECT_EQ(ran->outcome, SimJobOutcome::Ran);
    EXPECT_TRUE(ran->fromMemory);
    EXPECT_EQ(ran->text, "G0X1\n");
    EXPECT_FALSE(SentDone()) << "a job run from memory was never sent";
    EXPECT_EQ(machine.State(), SimMachineState::Idle);
    EXPECT_EQ(Item(kItemBusy), 0);
    EXPECT_EQ(jobs.StoredNames(), std::vector<std::string>{"A.NC"}) << "running keeps the job stored";
}

TEST_F(SimJobSide, ASentRunEndsWithDoneOnceItsTimeIsUpAndItsTextIsThere)
{
    // The run length is 2 s. The 5 s before SendRun do not count, which is why the job time is
    // still 0 afterwards.
    machine.SetRunLength(2s);
    Execute(kStartJob);
    machine.Advance(5s);   // before the transfer begins: the run's time starts with its text
    SendRun("PART.NC", "G1X5\n");
    EXPECT_EQ(machine.State(), SimMachineState::Running);
    EXPECT_EQ(Item(kItemJobTime), 0);
    EXPECT_FALSE(SentDone());
    EXPECT_EQ(JobName(), "PART.NC");
    // At 1.9 s there is no "done"; the next 100 ms reaches the 2 s run length.
    machine.Advance(1900ms);
    EXPECT_FALSE(SentDone());
    EXPECT_EQ(JobQuery().first, 1);
    machine.Advance(100ms);
    EXPECT_TRUE(SentDone());
    const auto ran = jobs.WaitFinished(0ms);
    ASSERT_TRUE(ran);
    EXPECT_EQ(ran->outcome, SimJobOutcome::Ran);
    EXPECT_EQ(ran->text, "G1X5\n");
    EXPECT_EQ(machine.State(), SimMachineState::Idle);
    EXPECT_EQ(JobQuery().first, 0);
    EXPECT_EQ(Item(kItemJobTime), 2) << "the last job's time stays shown";
}

TEST_F(SimJobSide, StopPausesTheRunContinueResumesItAbortEndsIt)
{
    // Trace: 1 s runs, then Stop freezes the time at 1. After Continue, 1.5 s more gives 2.5 s,
    // which is not done; 0.5 s more makes the 3 s.
    machine.SetRunLength(3s);
    SendRun("PART.NC", "G1X5\n");
    machine.Advance(1s);
    Execute(kStop);
    EXPECT_EQ(machine.State(), SimMachineState::Stopped);
    EXPECT_EQ(Item(kItemBusy), 1) << "busy while the stop comes to rest";
    // Busy stays 1 until kStopSettling has passed since the Stop, and drops at exactly that time.
    machine.Advance(SimMachine::kStopSettling - 1ms);
    EXPECT_EQ(Item(kItemBusy), 1);
    machine.Advance(1ms);
    EXPECT_EQ(Item(kItemBusy), 0);
    machine.Advance(10s);
    EXPECT_EQ(Item(kItemJobTime), 1) << "a stopped job's time stands";
    EXPECT_EQ(JobQuery().first, 1) << "the stopped job stays current";
    EXPECT_FALSE(SentDone());

    Execute(kContinue);
    EXPECT_EQ(Item(kItemBusy), 1);
    machine.Advance(1500ms);
    EXPECT_FALSE(SentDone());
    machine.Advance(500ms);
    EXPECT_TRUE(SentDone()) << "three seconds of running in all";
    EXPECT_EQ(jobs.WaitFinished(0ms)->outcome, SimJobOutcome::Ran);

    SendRun("NEXT.NC", "G1Y5\n");
    // After Abort no "done" follows, even 10 s later.
    Execute(kStop);
    Execute(kAbort);
    const auto aborted = jobs.WaitFinished(0ms);
    ASSERT_TRUE(aborted);
    EXPECT_EQ(aborted->outcome, SimJobOutcome::Aborted);
    EXPECT_EQ(machine.State(), SimMachineState::Idle);
    EXPECT_EQ(Item(kItemBusy), 0);
    EXPECT_EQ(JobQuery().first, 0);
    machine.Advance(10s);
    EXPECT_FALSE(SentDone());
}

// The axes of a run follow the job's path from the work origin (X 100 mm, Y 100 mm, Z -20 mm): a rapid move at
// the axes' top speed (50 mm/s), a cut at its feed; the run is over when the path is, with "done".
TEST_F(SimJobSide, TheAxesFollowTheJobsPathAtItsFeedsAndTheRunEndsWithThePath)
{
    // Trace: the rapid move to X 10 at 50 mm/s takes 0.2 s, so after 100 ms X is at 105 mm. The 10
    // mm cut at 10 mm/s then takes 1 s. After 0.7 s in all, 0.5 s of the cut gives 115 mm. After
    // 1.2 s it ends at 120 mm, and the shown job time is 1.
    SendRun("PART.NGM", "M90\nG00 X10\nG01 X20 F600\nM02\n", kGMCode);
    EXPECT_EQ(Item(kItemPosition, kX), 100000);
    machine.Advance(100ms);
    EXPECT_EQ(Item(kItemPosition, kX), 105000) << "half of the 0.2 s rapid move";
    EXPECT_EQ(Item(kItemCommanded, kX), 105000);
    EXPECT_EQ(Item(kItemFeed, kX), 100000) << "at the axis's top speed";
    machine.Advance(600ms);
    EXPECT_EQ(Item(kItemPosition, kX), 115000) << "half of the cut at 600 mm/min";
    EXPECT_EQ(Item(kItemFeed, kX), 20000) << "10 mm/s is 20 % of the axis's top speed";
    EXPECT_EQ(Item(kItemPosition, kY), 100000);
    EXPECT_EQ(Item(kItemPosition, kZ), -20000);
    EXPECT_FALSE(SentDone());
    machine.Advance(500ms);
    EXPECT_EQ(Item(kItemPosition, kX), 120000);
    EXPECT_TRUE(SentDone()) << "done with the path, well within the run length";
    EXPECT_EQ(machine.State(), SimMachineState::Idle);
    EXPECT_EQ(Item(kItemFeed, kX), 0);
    EXPECT_EQ(Item(kItemJobTime), 1);
    machine.Advance(1s);
    EXPECT_EQ(Item(kItemPosition, kX), 120000) << "the axes stay where the job left them";
}

TEST_F(SimJobSide, StopHaltsThePathAndContinueGoesOnFromThere)
{
    SendRun("PART.NGM", "M90\nG01 X20 Y-10 F600\nM02\n", kGMCode);
    machine.Advance(1s);
    const std::int64_t x = Item(kItemPosition, kX), y = Item(kItemPosition, kY);
    EXPECT_GT(x, 100000);
    EXPECT_LT(y, 100000);
    Execute(kStop);
    // Stop sets the feed item to 0 at once.
    EXPECT_EQ(Item(kItemFeed, kX), 0);
    machine.Advance(5s);
    EXPECT_EQ(Item(kItemPosition, kX), x) << "stopped";
    EXPECT_EQ(Item(kItemPosition, kY), y);
    Execute(kContinue);
    // Five seconds is enough to finish the cut, which ends at origin plus (20, -10): X 120 mm and
    // Y 90 mm.
    machine.Advance(5s);
    EXPECT_EQ(Item(kItemPosition, kX), 120000);
    EXPECT_EQ(Item(kItemPosition, kY), 90000);
    EXPECT_TRUE(SentDone());

    SendRun("NEXT.NGM", "M90\nG01 X0 Y0 F600\nM02\n", kGMCode);
    machine.Advance(1s);
    Execute(kAbort);
    const std::int64_t aborted = Item(kItemPosition, kX);
    EXPECT_LT(aborted, 120000);
    EXPECT_GT(aborted, 100000);
    machine.Advance(5s);
    EXPECT_EQ(Item(kItemPosition, kX), aborted) << "Abort halts the axes where they are";
}

// 500 mm at 60 mm/min would take 500 s: the path runs faster in proportion and ends with the run length.
// A move beyond an axis's range ends at the range.
TEST_F(SimJobSide, ALongPathIsScaledToTheRunLengthAndMovesStayInTheAxesRanges)
{
    // X 500 is 600 mm from the machine's zero, inside the range. Y -500 would be -400 mm, so that
    // move ends at 0. Halfway through the run length X is expected within 2 mm of the cut's
    // middle, 100 + 250 mm.
    SendRun("LONG.NGM", "M90\nG01 X500 F60\nG00 Y-500\nM02\n", kGMCode);
    machine.Advance(SimMachine::kDefaultRunLength / 2);
    EXPECT_NEAR(Item(kItemPosition, kX), 350000, 2000);
    EXPECT_FALSE(SentDone());
    machine.Advance(SimMachine::kDefaultRunLength / 2);
    EXPECT_TRUE(SentDone());
    EXPECT_EQ(Item(kItemPosition, kX), 600000);
    EXPECT_EQ(Item(kItemPosition, kY), 0) << "Y ends at 0 mm";
}

// A plot at 1021 plot units to the inch: pen-up moves are rapid, a pen-down move without a feed goes at the
// axes' top speed. An ESSI job, which the machine cannot read, runs for the run length without motion.
TEST_F(SimJobSide, APlotMovesItsAxesAndAJobItCannotReadRunsWithoutMotion)
{
    // Trace: at 1021 plot units per inch, PU1021,0 moves to X 25.4 mm. PD1021,2042 then moves to Y
    // 50.8 mm. Added to the origin, that gives 125400 and 150800.
    SendRun("PLOT.PLT", "IN;PU1021,0;PD1021,2042;PU;", kHpgl);
    machine.Advance(2s);
    EXPECT_TRUE(SentDone());
    EXPECT_EQ(Item(kItemPosition, kX), 125400);
    EXPECT_EQ(Item(kItemPosition, kY), 150800);

    // The ESSI run ends at the run length, and X stays where the plot left it.
    SendRun("CUT.ESS", "3\n+1000+1000\n", kEssi);
    machine.Advance(SimMachine::kDefaultRunLength - 10ms);
    EXPECT_FALSE(SentDone());
    EXPECT_EQ(Item(kItemPosition, kX), 125400);
    machine.Advance(10ms);
    EXPECT_TRUE(SentDone());
    EXPECT_EQ(Item(kItemPosition, kX), 125400);
}

TEST_F(SimJobSide, AHeldRunOutlastsItsTimeUntilFinishedOrLetGo)
{
    // While runs are held, a run's time passes its run length without ending it. FinishRun ends
    // it; letting go ends a run whose time is already up. WaitFinished returns the finished runs
    // in order, one per call.
    machine.SetRunLength(1s);
    jobs.SetHoldRuns(true);
    SendRun("A.NC", "a");
    machine.Advance(5s);
    EXPECT_EQ(Item(kItemJobTime), 5) << "the time runs on";
    EXPECT_FALSE(SentDone());
    jobs.FinishRun();
    EXPECT_TRUE(SentDone());
    EXPECT_EQ(machine.State(), SimMachineState::Idle);

    SendRun("B.NC", "b");
    machine.Advance(2s);
    EXPECT_FALSE(SentDone());
    jobs.SetHoldRuns(false);
    EXPECT_TRUE(SentDone()) << "its time was up: it ends when let go";
    EXPECT_EQ(jobs.WaitFinished(0ms)->name, "A.NC");
    EXPECT_EQ(jobs.WaitFinished(0ms)->name, "B.NC");
}

TEST_F(SimJobSide, AStoredJobIsNotRunAndCanBeRunByTheMachinesOwnOperator)
{
    // RunStoredJob returns false for a name not in memory, and while any job is current.
    EXPECT_FALSE(jobs.RunStoredJob("OTHER.NC")) << "not in the memory";
    jobs.StoreJob("OTHER.NC", "x");
    ASSERT_TRUE(jobs.RunStoredJob("OTHER.NC"));
    EXPECT_FALSE(jobs.RunStoredJob("OTHER.NC")) << "a job is current";
    EXPECT_EQ(JobQuery().first, 1);
    EXPECT_EQ(JobName(), "OTHER.NC") << "the console asks the name of a job it did not send";
    EXPECT_EQ(jobs.SelectedJob(), "") << "running it selects nothing";
}

TEST_F(SimJobSide, TheMachineSendsDialogCommands)
{
    // A machine-sent dialog command is one chunk whose flags are only kFlagControllerId. Its body
    // is the code followed by the text.
    machine.SendDialogCommand(3, "Set the surface");
    const auto chunks = Sent();
    ASSERT_EQ(chunks.size(), 1u);
    EXPECT_EQ(chunks[0].header.type, ZEL::kMessageDialogCommand);
    EXPECT_EQ(chunks[0].header.flags, NCCPMessageChunk::kFlagControllerId) << "no reply wanted";
    EXPECT_EQ(chunks[0].body, BodyOf(Message({3}, "Set the surface")));
}

}  // namespace
}  // namespace sim::test
