// The common message on the running console's side, and a second start finding it and handing its
// command line over through the local socket.

#include "ArgumentList.h"
#include "ConsoleInstance.h"
#include "LendingTestFixture.h"

#include "LocalSocketClient.h"
#include "MachineLoad.h"
#include "PollUntil.h"
#include "PseudoTerminal.h"
#include "ScriptedPrompt.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <thread>

namespace ZEL {
namespace {

using namespace std::chrono_literals;
using platform::LocalReplyStatus;
using platform::LocalRequest;

// Stands in for the console application. It records each handed-over command line with its show
// value, counts close requests, and answers version queries from fields a test can change.
class RecordingConsole final : public IConsoleInstance {
public:
    void OnCommandLineFromInstance(const std::vector<std::string>& arguments, int showCommand) override
    {
        std::lock_guard lock(m_lock);
        commandLines.push_back({arguments, showCommand});
        // Wakes WaitForCommandLines, which may be waiting on the test thread while another thread
        // delivers.
        m_changed.notify_all();
    }
    void OnCloseRequest() override { ++closeRequests; }
    bool GetVersionInfo(ConsoleVersionInfo& info) override
    {
        info = version;
        return versionReadable;
    }
    // True as soon as at least count command lines have arrived, false when limit passes first; a
    // limit of 0ms only checks the current count.
    bool WaitForCommandLines(std::size_t count, std::chrono::milliseconds limit)
    {
        std::unique_lock lock(m_lock);
        return m_changed.wait_for(lock, limit, [&] { return commandLines.size() >= count; });
    }

    std::vector<std::pair<std::vector<std::string>, int>> commandLines;
    std::atomic<int> closeRequests{0};
    ConsoleVersionInfo version{"PanelDeck", "0.0002", "Mon Dec 14 10:00:00 2026", "/opt/cncsuite/bin/PanelDeck"};
    bool versionReadable = true;

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
};

// The console's user-interface thread: runs dispatched work in order until stopped.
class UiThread {
public:
    UiThread() : m_thread([this] { Run(); }) {}
    // Setting m_stop under the lock also ends a Block task, whose wait checks m_stop, so the join
    // cannot hang on a blocked thread.
    ~UiThread()
    {
        {
            std::lock_guard lock(m_lock);
            m_stop = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }
    // Each dispatched task is queued and run later on this thread, in the order it was dispatched.
    ConsoleInstance::Dispatcher Dispatcher()
    {
        return [this](std::function<void()> task) {
            std::lock_guard lock(m_lock);
            m_tasks.push_back(std::move(task));
            m_changed.notify_all();
        };
    }
    // Blocks the thread (as a modal dialog with no event loop would) until released.
    void Block()
    {
        // m_blocked starts true and is never set back, so only a Block dispatched before the first
        // Unblock holds the thread.
        Dispatcher()([this] {
            std::unique_lock lock(m_lock);
            m_changed.wait(lock, [&] { return !m_blocked || m_stop; });
        });
    }
    void Unblock()
    {
        std::lock_guard lock(m_lock);
        m_blocked = false;
        m_changed.notify_all();
    }

private:
    void Run()
    {
        for (;;) {
            std::unique_lock lock(m_lock);
            m_changed.wait(lock, [&] { return m_stop || !m_tasks.empty(); });
            if (m_stop)
                return;
            auto task = std::move(m_tasks.front());
            m_tasks.pop_front();
            // The lock is released before the task runs, so other threads can still dispatch or
            // unblock while a task is running or waiting.
            lock.unlock();
            task();
        }
    }

    std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<std::function<void()>> m_tasks;
    bool m_stop = false;
    bool m_blocked = true;
    std::thread m_thread;
};

class ConsoleInstanceTest : public LendingTestFixture {
protected:
    platform::LocalReply Message(std::uint64_t wParam, std::int64_t lParam, platform::LocalBytes payload = {})
    {
        return console.OnCommonMessage(LocalRequest{kCommonMessageName, wParam, lParam, std::move(payload)});
    }

    RecordingConsole application;
    // A console with neither a dispatcher nor a lending interface, so lending commands have
    // nothing to act on.
    ConsoleInstance console{application, nullptr, nullptr};
};

TEST_F(ConsoleInstanceTest, IdentificationCloseAndUnknownCommands)
{
    EXPECT_EQ(Message(kCommandIdentify, 0).result, kConsoleIdentificationValue);
    EXPECT_EQ(Message(kCommandCloseWhenHidden, 0).result, 0);
    EXPECT_EQ(application.closeRequests, 1);
    // Command numbers outside the known set, including one with bits above 32, are handled with
    // result 0 and have no side effect.
    for (std::uint64_t command : {0ull, 3ull, 11ull, 0x100000001ull}) {
        const auto reply = Message(command, 0);
        EXPECT_EQ(reply.status, LocalReplyStatus::Handled) << command;
        EXPECT_EQ(reply.result, 0) << command;
    }
    EXPECT_EQ(application.closeRequests, 1);
    EXPECT_TRUE(application.commandLines.empty());
}

TEST_F(ConsoleInstanceTest, VersionQueryAnswersAnAtomOfTheJoinedTextWhenItFits)
{
    auto reply = Message(kCommandVersion, 0);
    auto atoms = platform::AtomTable::Deserialize(reply.payload.data(), reply.payload.size());
    ASSERT_TRUE(atoms);
    EXPECT_EQ(atoms->Find(static_cast<std::uint16_t>(reply.result)),
              "PanelDeck\n0.0002\nMon Dec 14 10:00:00 2026\n/opt/cncsuite/bin/PanelDeck");

    // The other three fields take 9 + 6 + 24 characters and the newlines 3 more, 42 in all. With
    // this 214-character path the total reaches 256 and the answer is 0; after pop_back, 255 fits
    // and an atom comes back.
    application.version.path = "/" + std::string(255 - 42, 'p');   // joined text of 256 characters
    EXPECT_EQ(Message(kCommandVersion, 0).result, 0);
    application.version.path.pop_back();
    EXPECT_NE(Message(kCommandVersion, 0).result, 0);
    // A version that cannot be read also answers 0.
    application.versionReadable = false;
    EXPECT_EQ(Message(kCommandVersion, 0).result, 0);
}

TEST_F(ConsoleInstanceTest, HandedOverCommandLineKeepsItsArgumentsWhole)
{
    const std::vector<std::string> arguments = {"/home/op/My Jobs/bracket 1.plt", "-silent"};
    // The show command travels in the upper 16 bits of lParam, so 3 << 16 arrives as 3.
    const auto reply = Message(kCommandCommandLine, 3 << 16, EncodeArgumentList(arguments));
    EXPECT_EQ(reply.result, 1);
    ASSERT_EQ(application.commandLines.size(), 1u);
    EXPECT_EQ(application.commandLines[0].first, arguments);
    EXPECT_EQ(application.commandLines[0].second, 3);

    // {1, 0} is a count cut short, as in the argument-list tests, so the request is rejected and
    // nothing is delivered.
    EXPECT_EQ(Message(kCommandCommandLine, 0, {1, 0}).status, LocalReplyStatus::Rejected);
    EXPECT_EQ(application.commandLines.size(), 1u);
}

TEST_F(ConsoleInstanceTest, LendingCommandsWithoutALendingInterfaceAnswerZero)
{
    EXPECT_EQ(Message(kCommandRawProgress, 0).result, 0);
}

class ConsoleLendingTest : public ConsoleInstanceTest {
protected:
    void SetUp() override
    {
        ConsoleInstanceTest::SetUp();
        // Built in SetUp because it needs the fixture's lending interface, and reset in TearDown
        // before the fixture itself is torn down.
        lendingConsole = std::make_unique<ConsoleInstance>(application, nullptr, lending.get());
    }
    void TearDown() override
    {
        lendingConsole.reset();
        ConsoleInstanceTest::TearDown();
    }

    platform::LocalReply Lend(std::uint64_t command, std::int64_t lParam, const platform::AtomTable& atoms)
    {
        return lendingConsole->OnCommonMessage(LocalRequest{kCommonMessageName, command, lParam, atoms.Serialize()});
    }

    std::unique_ptr<ConsoleInstance> lendingConsole;
};

TEST_F(ConsoleLendingTest, BadLendingRequestsAreRejectedAndChangeNothing)
{
    // A raw port that is open and a controller with data: neither may change.
    platform::PseudoTerminal pty;
    ASSERT_TRUE(pty.Open());
    MapPort(3, pty.SlavePath());
    // Opens raw port 3 on the pseudo-terminal, starts a one-byte send and queues data for the
    // controller Mill, so each rejected case below can be checked for leaving all of it untouched.
    platform::AtomTable good;
    ASSERT_EQ(Lend(kCommandLendOpen, good.Add("1 3 115200 8 1 n 0"), good).status, LocalReplyStatus::Handled);
    ASSERT_EQ(Lend(kCommandLendSend, EncodeAtomData(good, kRawPortMarker, {0x41}), good).result, 1);
    NRealKelvane* mill = directory->GetOrCreate("Mill");
    NCCPMessage data = PassthroughMessage("abc");
    passthrough.AppendPassthroughData(*mill, data);

    platform::AtomTable atoms;
    const auto openText = atoms.Add("1 x 9600");
    const auto millAtom = atoms.Add("Mill");
    const auto badDirectory = atoms.Add("C001 ZZ ");
    const auto openRun = atoms.Add("A\xFF");
    struct Case {
        const char* name;
        std::uint64_t command;
        std::int64_t lParam;
        platform::LocalBytes payload;
    };
    // Each case breaks one layer: the serialized atom table, the lParam range, the open text, a
    // missing atom, a malformed data directory or a run left open.
    const Case kCases[] = {
        {"atom table cut short", kCommandLendOpen, 0xC000, {0x00, 0xC0, 5, 'a'}},
        {"atom table oversized entry", kCommandLendSend, 0xC000, {0x00, 0xC0, 0, 0}},
        {"lParam beyond 32 bits", kCommandLendClose, 0x1'0000'C001ll, atoms.Serialize()},
        {"negative lParam", kCommandLendClose, -1, atoms.Serialize()},
        {"open text malformed", kCommandLendOpen, openText, atoms.Serialize()},
        {"open atom missing", kCommandLendOpen, 0xD000, atoms.Serialize()},
        {"send directory malformed", kCommandLendSend, badDirectory, atoms.Serialize()},
        {"send data ending inside a run", kCommandLendSend, static_cast<std::int64_t>(millAtom) << 16 | openRun,
         atoms.Serialize()},
        {"receive name atom missing", kCommandLendReceive, 100 << 16 | 0xD000, atoms.Serialize()},
        {"close atom missing", kCommandLendClose, 0xD000, atoms.Serialize()},
    };
    // The state is checked after every case, so a case that changed anything also shows up as
    // failures in the cases after it.
    for (const auto& c : kCases) {
        const auto reply = lendingConsole->OnCommonMessage(LocalRequest{kCommonMessageName, c.command, c.lParam, c.payload});
        EXPECT_EQ(reply.status, LocalReplyStatus::Rejected) << c.name;
        EXPECT_TRUE(rawPort.IsOpen()) << c.name;
        EXPECT_EQ(rawPort.Settings().port, 3) << c.name;
        EXPECT_TRUE(passthrough.HasPassthroughData(*mill)) << c.name;
        EXPECT_NE(directory->Find("Mill"), nullptr) << c.name;
    }
}

class ConsoleSocketTest : public ConsoleInstanceTest {
protected:
    UiThread ui;
};

TEST_F(ConsoleSocketTest, SecondStartFindsTheConsoleAndHandsItsCommandLineOver)
{
    // Before any console starts, nothing answers on the socket.
    EXPECT_FALSE(ConsoleInstance::FindRunningInstance());
    platform::ScriptedPrompt prompt;
    {
        platform::SingleInstanceLock lock("PanelDeck");
        // With nobody to hand over to, the call answers false, so this start goes on as the
        // console and keeps the lock.
        EXPECT_FALSE(ConsoleInstance::TransferToRunningInstance({"job.plt"}, 1, prompt, lock));   // nobody there: start
        EXPECT_TRUE(lock.IsHeld());
    }

    ConsoleInstance running(application, ui.Dispatcher(), lending.get());
    ASSERT_TRUE(running.Start()) << running.LastError();
    ui.Unblock();
    const auto found = ConsoleInstance::FindRunningInstance();
    ASSERT_TRUE(found);

    const std::vector<std::string> arguments = {"/home/op/job with blanks.plt"};
    platform::SingleInstanceLock lock("PanelDeck");
    // A successful hand-over releases the lock, shows no prompt and tells this start to end.
    EXPECT_TRUE(ConsoleInstance::TransferToRunningInstance(arguments, 9, prompt, lock));
    EXPECT_FALSE(lock.IsHeld());
    EXPECT_TRUE(prompt.Shown().empty());
    // The command line arrives asynchronously after the reply, so the test waits for it rather
    // than checking at once.
    ASSERT_TRUE(application.WaitForCommandLines(1, platform::LoadScaled(5s)));
    EXPECT_EQ(application.commandLines[0].first, arguments);
    EXPECT_EQ(application.commandLines[0].second, 9);
}

TEST_F(ConsoleSocketTest, SenderIsAnsweredBeforeTheCommandLineIsProcessed)
{
    // The console's processing of the command line waits (a dialog, say) until the test lets it go.
    std::mutex gate;
    // The test holds the gate, so the console's handler blocks on it until closed.unlock() below.
    std::unique_lock closed(gate);
    struct SlowConsole final : public IConsoleInstance {
        explicit SlowConsole(std::mutex& gate) : gate(gate) {}
        void OnCommandLineFromInstance(const std::vector<std::string>&, int) override
        {
            std::lock_guard wait(gate);
            ++processed;
        }
        void OnCloseRequest() override {}
        bool GetVersionInfo(ConsoleVersionInfo&) override { return false; }
        std::mutex& gate;
        std::atomic<int> processed{0};
    } slow(gate);
    ConsoleInstance running(slow, ui.Dispatcher(), nullptr);
    ASSERT_TRUE(running.Start());
    ui.Unblock();
    const auto found = ConsoleInstance::FindRunningInstance();
    ASSERT_TRUE(found);
    // The send returns true while the handler is still blocked, which shows the reply goes out
    // before the command line is processed.
    EXPECT_TRUE(ConsoleInstance::SendCommandLine(*found, {"a.plt"}, 1, platform::LoadScaled(2s)));
    EXPECT_EQ(slow.processed, 0);
    closed.unlock();
    // Polls every 2 ms for up to a load-scaled 5 s; exactly one processing must follow.
    EXPECT_TRUE(platform::PollUntil([&] { return slow.processed != 0; }, platform::LoadScaled(5s), 2ms));
    EXPECT_EQ(slow.processed, 1);
}

TEST_F(ConsoleSocketTest, HungConsoleIsNotChosenAndGetsNoLateCommandLine)
{
    ConsoleInstance running(application, ui.Dispatcher(), nullptr);
    ASSERT_TRUE(running.Start());
    // Block dispatches a task that holds the UI thread, so the console cannot answer.
    ui.Block();   // the console's user-interface thread hangs
    // A 300 ms search passes over the console that does not answer.
    EXPECT_FALSE(ConsoleInstance::FindRunningInstance(300ms));
    // The endpoint still exists, so a direct send can be tried; it gives up after 300 ms.
    const auto endpoints = platform::LocalSocketClient::FindEndpoints(kCommonMessageName);
    ASSERT_EQ(endpoints.size(), 1u);
    EXPECT_FALSE(ConsoleInstance::SendCommandLine(endpoints[0], {"a.plt"}, 1, 300ms));
    ui.Unblock();
    // The console answers one sender at a time, in turn: once a later one is answered, the call of the one
    // that gave up has been dealt with, and its command line must not have been run late.
    EXPECT_TRUE(ConsoleInstance::FindRunningInstance(platform::LoadScaled(ConsoleInstance::kSendTimeout)));
    // A 0 ms wait only checks that the abandoned command line was never delivered.
    EXPECT_FALSE(application.WaitForCommandLines(1, 0ms));
}

// Two starts at the very same moment: the lock decides which becomes the console; the other waits until
// that one answers and hands its command line over.
TEST_F(ConsoleSocketTest, TwoStartsAtOnceMakeOneConsoleAndOneHandOver)
{
    ui.Unblock();
    std::promise<void> go;
    // Both starts wait on this shared future, so their lock attempts and searches race as closely
    // as possible.
    const std::shared_future<void> start = go.get_future().share();
    std::unique_ptr<ConsoleInstance> console;
    std::mutex consoleLock;
    auto startOne = [&](std::string file) {
        platform::ScriptedPrompt prompt;
        platform::SingleInstanceLock lock("PanelDeck");
        start.wait();
        const bool ends = ConsoleInstance::TransferToRunningInstance({file}, 1, prompt, lock);
        // The start that may not hand over becomes the console.
        if (!ends) {
            // This one builds its console a little later, as the program does after its start-up work.
            std::this_thread::sleep_for(200ms);
            std::lock_guard guard(consoleLock);
            console = std::make_unique<ConsoleInstance>(application, ui.Dispatcher(), nullptr);
            EXPECT_TRUE(console->Start());
            // Keeps the lock until the other start has handed over.
            EXPECT_TRUE(application.WaitForCommandLines(1, platform::LoadScaled(30s)));
        }
        EXPECT_TRUE(prompt.Shown().empty());
        return ends;
    };
    auto first = std::async(std::launch::async, startOne, "first.plt");
    auto second = std::async(std::launch::async, startOne, "second.plt");
    go.set_value();
    const bool firstEnds = first.get();
    const bool secondEnds = second.get();
    EXPECT_NE(firstEnds, secondEnds) << "exactly one start becomes the console";
    // Only the start that ended delivered a command line; the console's own file is never handed
    // over.
    ASSERT_EQ(application.commandLines.size(), 1u);
    EXPECT_EQ(application.commandLines[0].first, std::vector<std::string>{firstEnds ? "first.plt" : "second.plt"});
}

// A running console that refuses the hand-over a given number of times (a stand-in on the socket).
class RefusingConsole {
public:
    // Answers identification as a console does, counts every other request as a hand-over, and
    // answers 0 to the first refusals of them and 1 after that.
    explicit RefusingConsole(int refusals)
        : m_refusals(refusals),
          m_server(kCommonMessageName, [this](const LocalRequest& request) { return Answer(request); })
    {
    }
    bool Start() { return m_server.Start(); }
    int HandOvers() const { return m_handOvers; }

private:
    platform::LocalReply Answer(const LocalRequest& request)
    {
        if (request.wParam == kCommandIdentify)
            return platform::LocalReply::Answer(kConsoleIdentificationValue);
        ++m_handOvers;
        return platform::LocalReply::Answer(m_handOvers > m_refusals ? 1 : 0);
    }

    int m_refusals;
    std::atomic<int> m_handOvers{0};
    platform::LocalSocketServer m_server;
};

TEST_F(ConsoleSocketTest, FailedHandOverAsksAbortRetryOrIgnore)
{
    constexpr int kAbort = 3, kRetry = 4, kIgnore = 5;
    struct Case {
        const char* name;
        int refusals;
        std::initializer_list<int> answers;
        bool thisInstanceEnds;
        int handOvers;
    };
    // For "retry, then taken", the first hand-over is refused, the prompt answers retry and the
    // second is accepted. That makes two hand-overs, and this start ends. Ignore is the only
    // answer that lets this start go on.
    const Case kCases[] = {
        {"retry, then taken", 1, {kRetry}, true, 2},
        {"abort", 5, {kAbort}, true, 1},
        {"ignore: start as a second console", 5, {kIgnore}, false, 1},
        {"retry twice, then abort", 5, {kRetry, kRetry, kAbort}, true, 3},
    };
    for (const auto& c : kCases) {
        RefusingConsole console(c.refusals);
        ASSERT_TRUE(console.Start());
        platform::ScriptedPrompt prompt(c.answers);
        platform::SingleInstanceLock lock("PanelDeck");
        EXPECT_EQ(ConsoleInstance::TransferToRunningInstance({"a.plt"}, 1, prompt, lock), c.thisInstanceEnds) << c.name;
        EXPECT_EQ(console.HandOvers(), c.handOvers) << c.name;
        const auto shown = prompt.Shown();
        // Every scripted answer is used up by a prompt, one for each refused hand-over.
        ASSERT_EQ(shown.size(), c.answers.size()) << c.name;
        EXPECT_EQ(shown[0].text,
                  "Another instance of PanelDeck is already running.\n\nThis instance has tried to transfer control "
                  "to the running\n\ninstance, but was unsuccessful.\n\nWhat do you want to do ?");
        EXPECT_EQ(shown[0].style, platform::MB_ABORTRETRYIGNORE | platform::MB_ICONSTOP);
    }
}

}  // namespace
}  // namespace ZEL
