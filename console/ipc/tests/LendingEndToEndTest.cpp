// Another program of this user borrows the console's controller and its raw COM port through the local
// socket: the console runs its common message on a user-interface thread of its own that also delivers
// the controllers' notices, a message-level simulated controller answers on a pseudo-terminal.

#include "ConsoleInstance.h"
#include "LendingTestFixture.h"

#include "KelvaneMessageSimulator.h"
#include "LocalSocketClient.h"
#include "NTransactionException.h"
#include "PseudoTerminal.h"
#include "MachineLoad.h"
#include "PollUntil.h"

#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <thread>

namespace ZEL {
namespace {

using namespace std::chrono_literals;
using platform::AtomTable;
using platform::LocalReply;
using platform::LocalReplyStatus;

// The console's user-interface thread: runs dispatched work and hands the controllers' posted notices
// to the directory and the controllers, as the main window does.
class ConsoleUiThread {
public:
    // The thread starts in the initializer list, so m_thread must stay the last member: the
    // poster, directory, lock, queue and m_stop are all built before Run first reads them.
    ConsoleUiThread(platform::FifoPoster& poster, NControllerDirectory& directory)
        : m_poster(poster), m_directory(directory), m_thread([this] { Run(); })
    {
    }
    // Setting m_stop lets Run leave after its current pass, at most one 2 ms wait plus any task in
    // progress, so the join does not hang; tasks still queued by then are never run.
    ~ConsoleUiThread()
    {
        m_stop = true;
        m_thread.join();
    }
    // The dispatcher handed to the console only queues the task under the lock; the UI thread runs
    // it on its next pass, in the order queued.
    ConsoleInstance::Dispatcher Dispatcher()
    {
        return [this](std::function<void()> task) {
            std::lock_guard lock(m_lock);
            m_tasks.push_back(std::move(task));
        };
    }
    // Runs work on the UI thread and blocks the caller until it finishes, returning its value;
    // calling it from the UI thread itself would wait forever, since the task could never run.
    template <typename Work>
    auto RunOnUi(Work work)
    {
        // The packaged_task sits in a shared_ptr because the queued std::function must be
        // copyable, and a packaged_task is move-only.
        auto task = std::make_shared<std::packaged_task<decltype(work())()>>(std::move(work));
        auto result = task->get_future();
        Dispatcher()([task] { (*task)(); });
        return result.get();
    }

private:
    // Each pass first drains every queued task, then waits up to 2 ms for one posted notice, so
    // dispatched work and controller notices run one at a time on this one thread.
    void Run()
    {
        while (!m_stop) {
            for (auto task = Next(); task; task = Next())
                task();
            if (auto message = m_poster.WaitForMessage(2ms))
                Deliver(*message);
        }
    }
    std::function<void()> Next()
    {
        std::lock_guard lock(m_lock);
        if (m_tasks.empty())
            return nullptr;
        auto task = std::move(m_tasks.front());
        m_tasks.pop_front();
        return task;
    }
    void Deliver(const platform::PostedMessage& message)
    {
        // Connection notices go to the directory as they came; transaction notices carry the
        // controller's id in lParam and the transaction's result in wParam.
        if (message.message == WM_CCP_CONNECTION) {
            m_directory.OnConnectionMessage(message.wParam, message.lParam);
        } else if (message.message == WM_CCP_TRANSACTION) {
            auto* controller = dynamic_cast<NRealKelvane*>(m_directory.FindById(message.lParam));
            // An NTransactionException from the controller is swallowed so one failed transaction
            // cannot end the UI loop; a notice for an id that is not a live NRealKelvane is
            // ignored.
            try {
                if (controller)
                    controller->OnTransactionDone(static_cast<int>(message.wParam));
            } catch (const NTransactionException&) {
            }
        }
    }

    platform::FifoPoster& m_poster;
    NControllerDirectory& m_directory;
    std::mutex m_lock;
    std::deque<std::function<void()>> m_tasks;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// Gives the console an application that ignores command lines and close requests and reports no
// version.
class NoApplication final : public IConsoleInstance {
public:
    void OnCommandLineFromInstance(const std::vector<std::string>&, int) override {}
    void OnCloseRequest() override {}
    bool GetVersionInfo(ConsoleVersionInfo&) override { return false; }
};

class LendingEndToEndTest : public LendingTestFixture {
protected:
    // The simulator must be up before COM2 is mapped to its device, and the pseudo-terminal open
    // before COM3 is mapped to its slave; the UI thread is made before the console, which takes
    // its dispatcher.
    void SetUp() override
    {
        LendingTestFixture::SetUp();
        ASSERT_TRUE(simulator.Start()) << simulator.LastError();
        MapPort(2, simulator.DevicePath());
        ASSERT_TRUE(pty.Open());
        MapPort(3, pty.SlavePath());
        ui = std::make_unique<ConsoleUiThread>(poster, *directory);
        console = std::make_unique<ConsoleInstance>(application, ui->Dispatcher(), lending.get());
        ASSERT_TRUE(console->Start()) << console->LastError();
    }
    void TearDown() override
    {
        // The console goes first so no socket request reaches the lender or directory while they
        // are torn down; the raw port is then closed on the UI thread, where the console's
        // dispatched work runs, before that thread is joined.
        console.reset();
        if (ui)
            ui->RunOnUi([this] { rawPort.Close(); return 0; });
        ui.reset();
        simulator.Stop();
        LendingTestFixture::TearDown();
    }

    // The borrowing program's side: one common message to the running console.
    LocalReply Call(const std::filesystem::path& console, std::uint32_t command, std::uint32_t lParam,
                    const AtomTable& atoms, AtomTable& answerAtoms)
    {
        // If the send fails, the failure is recorded and a Busy reply with result 0 comes back, so
        // callers see a refusal rather than an empty reply.
        const auto reply = platform::LocalSocketClient::Send(
            console, platform::LocalRequest{kCommonMessageName, command, lParam, atoms.Serialize()}, 10s);
        EXPECT_TRUE(reply);
        if (!reply)
            return LocalReply{LocalReplyStatus::Busy, 0, {}};
        EXPECT_EQ(reply->status, LocalReplyStatus::Handled);
        // An undecodable answer payload is recorded as a failure and leaves answerAtoms empty.
        auto answer = AtomTable::Deserialize(reply->payload.data(), reply->payload.size());
        EXPECT_TRUE(answer);
        answerAtoms = answer.value_or(AtomTable());
        return *reply;
    }

    // A borrowed controller takes data once its link is up, one poll answer after the open; until then a
    // send is refused and the borrower tries again, as a borrowing program does.
    std::uint32_t SendWhenConnected(const std::filesystem::path& console, const std::string& name, const AtomBytes& bytes)
    {
        std::uint32_t result = 0;
        // Each try builds a fresh atom table, so atoms do not pile up between tries; it repeats
        // every 10 ms until a non-zero result or until the load-scaled 10 s run out, and the last
        // result is returned either way.
        platform::PollUntil(
            [&] {
                AtomTable atoms, answerAtoms;
                const std::uint32_t sent = EncodeAtomData(atoms, name, bytes);
                result = Call(console, kCommandLendSend, sent, atoms, answerAtoms).result;
                return result != 0;
            },
            platform::LoadScaled(10s), 10ms);
        return result;
    }

    static AtomBytes Bytes(const std::string& text) { return AtomBytes(text.begin(), text.end()); }

    sim::KelvaneMessageSimulator simulator{{0}};
    platform::PseudoTerminal pty;
    NoApplication application;
    std::unique_ptr<ConsoleUiThread> ui;
    std::unique_ptr<ConsoleInstance> console;
};

TEST_F(LendingEndToEndTest, BorrowedControllerCarriesPassthroughBytesBothWays)
{
    const auto found = ConsoleInstance::FindRunningInstance();
    ASSERT_TRUE(found);
    AtomTable atoms, answer;

    // Open: a temporary controller on COM2.
    const LocalReply opened = Call(*found, kCommandLendOpen, atoms.Add("0 2 115200"), atoms, answer);
    ASSERT_NE(opened.result, 0);
    // The open answers with the atom number of the new controller's name, which is looked up in
    // the answer table.
    const auto name = answer.Find(static_cast<std::uint16_t>(opened.result));
    ASSERT_TRUE(name);
    EXPECT_EQ(*name, "**TMP** 2");

    // Send: the bytes reach the controller as passthrough data {1, block}.
    const std::string toController("G1 X10\0\xFF\xFF end", 14);
    // The explicit length keeps the embedded NUL and 0xFF bytes in the string, so the check shows
    // binary bytes pass untouched; the send answers 1 once the link is up.
    EXPECT_EQ(SendWhenConnected(*found, *name, Bytes(toController)), 1u);
    std::optional<sim::SimMessage> arrived;
    // Each wait allows 5 s; messages of other types are skipped, and a timeout ends the loop with
    // nothing found.
    for (auto m = simulator.Messages(0).WaitMessage(5s); m; m = simulator.Messages(0).WaitMessage(5s)) {
        if (m->type == kMessagePassthrough) {
            arrived = m;
            break;
        }
    }
    ASSERT_TRUE(arrived);
    // The raw body is copied into an NCCPMessage to read it back field by field: the leading int
    // 1, then the coded block.
    NCCPMessage body;
    body.Allocate(arrived->body.size());
    body.Append(arrived->body.data(), arrived->body.size());
    EXPECT_EQ(body.GetInt(), 1);
    std::string block;
    body.GetBytes(block);
    EXPECT_EQ(block, toController);

    // The controller answers with passthrough data of its own; the borrower collects it.
    const std::string fromController("ok\0\xFF", 4);
    NCCPMessage answerMessage = PassthroughMessage(fromController);
    // The simulator sends the answer as a passthrough message with the same {1, block} shape the
    // fixture builds.
    simulator.Messages(0).SendMessage(kMessagePassthrough,
                                      AtomBytes(answerMessage.Data(), answerMessage.Data() + answerMessage.GetLength()),
                                      false);
    std::optional<AtomData> received;
    platform::PollUntil(
        [&] {
            atoms = AtomTable();
            // The lParam puts the most bytes to take, 100, in the high 16 bits and name atom 0 in
            // the low bits, which takes from any controller that has data.
            const LocalReply reply = Call(*found, kCommandLendReceive, 100u << 16, atoms, answer);
            if (reply.result != 0)
                received = DecodeAtomData(answer, static_cast<std::uint32_t>(reply.result));
            return received.has_value();
        },
        platform::LoadScaled(10s), 10ms);
    ASSERT_TRUE(received);
    EXPECT_EQ(received->name, "**TMP** 2");
    EXPECT_EQ(received->bytes, Bytes(fromController));

    // Close: the controller is given back.
    atoms = AtomTable();
    // Closing a temporary controller answers 0 and removes it from the directory, which is checked
    // on the UI thread where the directory is used; a send to the closed name then answers 0.
    EXPECT_EQ(Call(*found, kCommandLendClose, atoms.Add(*name), atoms, answer).result, 0);
    EXPECT_EQ(ui->RunOnUi([this] { return directory->Find("**TMP** 2"); }), nullptr);
    atoms = AtomTable();
    EXPECT_EQ(Call(*found, kCommandLendSend, EncodeAtomData(atoms, *name, Bytes("x")), atoms, answer).result, 0);
}

TEST_F(LendingEndToEndTest, LentRawPortWritesFourKilobytesIntact)
{
    const auto found = ConsoleInstance::FindRunningInstance();
    ASSERT_TRUE(found);
    AtomTable atoms, answer;
    const LocalReply opened = Call(*found, kCommandLendOpen, atoms.Add("1 3 115200 8 1 n 0"), atoms, answer);
    EXPECT_EQ(answer.Find(static_cast<std::uint16_t>(opened.result)), kRawPortMarker);

    AtomBytes bytes(4096);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i ^ (i >> 8));
    AtomBytes arrived(bytes.size());
    std::size_t count = 0;
    // The reader starts before the send so the pseudo-terminal's master side is drained while the
    // lender writes.
    std::thread reader([&] { count = pty.ReadMaster(arrived.data(), arrived.size(), 10000); });
    atoms = AtomTable();
    EXPECT_EQ(Call(*found, kCommandLendSend, EncodeAtomData(atoms, kRawPortMarker, bytes), atoms, answer).result, 1);

    std::int64_t progress = 0;
    const auto deadline = std::chrono::steady_clock::now() + platform::LoadScaled(10s);
    // Progress is polled through the socket with no pause until it reads 4096 or the load-scaled
    // deadline passes.
    while (progress != 4096 && std::chrono::steady_clock::now() < deadline)
        progress = Call(*found, kCommandRawProgress, 0, AtomTable(), answer).result;
    reader.join();
    EXPECT_EQ(progress, 4096);
    // Once the finished count has been read, progress answers 0x7FFF, the same answer it gives
    // when no transfer has run.
    EXPECT_EQ(Call(*found, kCommandRawProgress, 0, AtomTable(), answer).result, 0x7FFF);
    ASSERT_EQ(count, bytes.size());
    EXPECT_EQ(arrived, bytes);

    // Given back: closing with the marker keeps the port, an empty send closes it.
    atoms = AtomTable();
    // Closing with the raw-port marker answers 0 but leaves the port open; only the empty send
    // that follows closes it, and that send still answers 1.
    EXPECT_EQ(Call(*found, kCommandLendClose, atoms.Add(kRawPortMarker), atoms, answer).result, 0);
    EXPECT_TRUE(ui->RunOnUi([this] { return rawPort.IsOpen(); }));
    atoms = AtomTable();
    EXPECT_EQ(Call(*found, kCommandLendSend, EncodeAtomData(atoms, kRawPortMarker, {}), atoms, answer).result, 1);
    EXPECT_FALSE(ui->RunOnUi([this] { return rawPort.IsOpen(); }));
}

}  // namespace
}  // namespace ZEL
