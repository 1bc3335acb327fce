// The controller's job in transit against a controller object whose station the test plays: what is
// announced, how the controller's pulls are answered, and how a download ends.

#include "JobTextFiles.h"
#include "NRealKelvaneTestFixture.h"
#include "NTransactionException.h"
#include "PJobInTransit.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <thread>
#include <tuple>

namespace ZEL {
namespace {

using test::Bytes;
using test::Ints;

constexpr int kPullFlags = NCCPMessageChunk::kFlagControllerId | NCCPMessageChunk::kFlagWantsReply;

// One message as the controller object sent it, put together from its chunks.
struct SentMessage {
    int type = 0;
    int id = 0;
    NCCPMessage fields;
};

class JobInTransitTest : public test::RealKelvaneTest {
public:
    JobInTransitTest() : job(std::make_shared<PJobInTransit>(Controller(), poster, clock, &prompt))
    {
        Controller().SetJob(job);
    }

    // Every payload the controller object has to send, each acknowledged, as whole messages.
    std::vector<SentMessage> Drain()
    {
        std::vector<std::tuple<int, int, Bytes>> bodies;
        std::vector<SentMessage> messages;
        for (auto chunks = Transmit(); !chunks.empty(); chunks = Transmit()) {
            for (const test::ReadChunk& chunk : chunks) {
                if (chunk.header.type != NCCPMessageChunk::kTypeContinuation)
                    bodies.push_back({chunk.header.type, chunk.header.id, {}});
                std::get<2>(bodies.back()).insert(std::get<2>(bodies.back()).end(), chunk.body.begin(), chunk.body.end());
            }
            Station().OnTransmitDone(0);
        }
        for (const auto& [type, id, body] : bodies) {
            messages.push_back({type, id, NCCPMessage(type)});
            messages.back().fields.Allocate(body.size());
            messages.back().fields.Append(body.data(), body.size());
        }
        return messages;
    }

    // The controller sends a job-transfer message; the main window hands it to the controller object. What
    // the job side posts to the main window in turn is kept in `notices`.
    void FromController(std::initializer_list<int> fields)
    {
        Deliver({{NCCPMessageChunk{kMessageJobTransfer, kPullFlags, ++m_controllerId, 0}, Ints(fields)}});
        for (const platform::PostedMessage& posted : Posts()) {
            if (posted.message == WM_CCP_TRANSACTION)
                Controller().OnTransactionDone(static_cast<int>(posted.wParam));
            else
                notices.push_back(posted);
        }
        for (const platform::PostedMessage& posted : Posts())
            notices.push_back(posted);
    }

    // The byte block of a reply to a pull.
    static std::string Block(SentMessage& reply)
    {
        EXPECT_EQ(reply.type, kMessageReply);
        std::string bytes;
        reply.fields.GetBytes(bytes);
        return bytes;
    }

    static std::vector<int> IntsOf(SentMessage& message, int count)
    {
        std::vector<int> values;
        for (int i = 0; i < count; ++i)
            values.push_back(message.fields.GetInt());
        return values;
    }

    test::JobTextFiles files;
    std::shared_ptr<PJobInTransit> job;
    std::vector<platform::PostedMessage> notices;

private:
    int m_controllerId = 0;
};

TEST_F(JobInTransitTest, StartJobAnnouncesTypeAndTitleThenRunsACopy)
{
    const auto document = files.Open(JobKind::Hpgl, "JOB.PLT", "IN;PU;\r\n");
    job->StartJob(document, true);

    std::vector<SentMessage> sent = Drain();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].type, kMessageExecution);
    EXPECT_EQ(IntsOf(sent[0], 2), (std::vector<int>{17, 2}));
    EXPECT_EQ(sent[1].type, kMessageJobTransfer);
    EXPECT_EQ(sent[1].fields.GetInt(), 3);
    std::string title;
    sent[1].fields.GetString(title);
    EXPECT_EQ(title, "JOB.PLT");
    EXPECT_EQ(sent[2].type, kMessageJobTransfer);
    EXPECT_EQ(IntsOf(sent[2], 1), (std::vector<int>{4}));

    const auto inTransit = job->GetJobInTransit();
    ASSERT_TRUE(inTransit);
    EXPECT_NE(inTransit, document);
    EXPECT_EQ(inTransit->GetDownloadState(), kJobDownloading);
    EXPECT_EQ(inTransit->GetDownloadMode(), kJobRunWhileSending);
    EXPECT_EQ(inTransit->GetController(), &Controller());
    EXPECT_EQ(document->GetDownloadState(), kJobNeverDownloaded);

    const JobTransitProgress progress = job->GetProgress();
    EXPECT_TRUE(progress.inTransit);
    EXPECT_TRUE(progress.transmitting);
    EXPECT_EQ(progress.total, 7u);   // CR LF read as LF
    EXPECT_EQ(progress.title, "JOB.PLT");
}

// A job named with letters the controller's code page lacks: the controller is told the Windows-1252 form, '?' for
// each such letter, the user is told so once, naming every such letter, before the job is first sent, and the screen
// keeps the name as written.
TEST_F(JobInTransitTest, ANameWindows1252CannotHoldIsSentInItsFormToldOnceAndShownAsWritten)
{
    const std::string written = "P\xC5\x82yta \xC5\x82uk \xCE\xA9 caf\xC3\xA9.ngm";   // Płyta łuk Ω café.ngm
    const std::string told = "P?yta ?uk ? caf\xE9.ngm";
    const auto document = files.Open(JobKind::GMCode, written, "M90\n");
    document->SetShownTitle(written);
    job->StartJob(document, true);

    std::vector<SentMessage> sent = Drain();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[1].fields.GetInt(), 3);
    std::string title;
    sent[1].fields.GetString(title);
    EXPECT_EQ(title, told);
    EXPECT_EQ(prompt.ShownTexts(),
              std::vector<std::string>{"The job name \"" + written + "\" goes to the controller as \"P?yta ?uk ? caf\xC3\xA9.ngm\": "
                                       "Windows-1252 has no characters \"\xC5\x82\" (U+0142) and \"\xCE\xA9\" (U+03A9)."});
    EXPECT_EQ(job->ShownJobName(told), written) << "what the controller names the job by";
    EXPECT_EQ(job->ShownJobName("JOB.PLT"), "") << "a job this console did not send";

    FromController({2, 100});
    FromController({2, 100});
    FromController({6});
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(job->FinishedTitle(notices[0].wParam), written);

    // Once a document: running it again, or the job in transit again, says nothing more.
    job->StartJob(document, true);
    job->StartJob(nullptr, false);
    Drain();
    EXPECT_EQ(prompt.ShownTexts().size(), 1u);

    // A name Windows-1252 holds whole goes as it is, without a word.
    const auto latin = files.Open(JobKind::GMCode, "caf\xC3\xA9.ngm", "M90\n");
    latin->SetShownTitle("caf\xC3\xA9.ngm");
    job->StartJob(latin, true);
    EXPECT_EQ(prompt.ShownTexts().size(), 1u);
    EXPECT_EQ(job->ShownJobName("caf\xE9.ngm"), "caf\xC3\xA9.ngm");
}

TEST_F(JobInTransitTest, StartWithoutADocumentRestartsTheJobInTransitOrDoesNothing)
{
    job->StartJob(nullptr, true);
    EXPECT_TRUE(Drain().empty());

    const auto document = files.Open(JobKind::GMCode, "part.gm", std::string(300, 'G'));
    job->StartJob(document, false);   // the document itself
    Drain();
    FromController({2, 100});
    Drain();
    EXPECT_EQ(document->GetDownloadOffset(), 100u);

    job->StartJob(nullptr, true);
    std::vector<SentMessage> sent = Drain();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(IntsOf(sent[0], 2), (std::vector<int>{17, 5}));
    EXPECT_EQ(job->GetJobInTransit(), document);
    EXPECT_EQ(document->GetDownloadOffset(), 0u);
}

TEST_F(JobInTransitTest, PullsAreAnsweredChunkByChunkAndARunEndsWhenTheControllerIsDone)
{
    const auto document = files.Open(JobKind::Hpgl, "JOB.PLT", std::string(1200, 'P'));
    job->StartJob(document, false);
    Drain();

    for (std::size_t expected : {500u, 500u, 200u}) {
        FromController({2, 500});
        std::vector<SentMessage> sent = Drain();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(Block(sent[0]).size(), expected);
    }
    FromController({2, 500});
    std::vector<SentMessage> sent = Drain();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(Block(sent[0]), "");
    EXPECT_EQ(sent[1].type, kMessageJobTransfer);
    EXPECT_EQ(IntsOf(sent[1], 1), (std::vector<int>{6}));

    // A run waits for the controller's "done".
    EXPECT_EQ(document->GetDownloadState(), kJobDownloading);
    EXPECT_TRUE(job->GetProgress().inTransit);
    EXPECT_FALSE(job->GetProgress().transmitting);
    FromController({6});
    EXPECT_EQ(document->GetDownloadState(), kJobDownloadDone);
    EXPECT_EQ(document->GetController(), nullptr);
    EXPECT_EQ(job->GetJobInTransit(), nullptr);
    EXPECT_FALSE(job->GetProgress().inTransit);
}

// The console says a job finished: the controller's "done" of a run tells the main window which job it was;
// a "done" without a job tells nothing.
TEST_F(JobInTransitTest, ARunTheControllerReportsDoneIsToldToTheMainWindowWithItsTitle)
{
    const auto document = files.Open(JobKind::GMCode, "PART.NGM", "M90\n");
    job->StartJob(document, true);
    Drain();
    FromController({2, 100});
    FromController({2, 100});
    Drain();
    EXPECT_TRUE(notices.empty()) << "the text is all there, the run goes on";
    FromController({6});
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].message, WM_JOB_FINISHED);
    EXPECT_EQ(notices[0].target, mainWindow);
    EXPECT_EQ(notices[0].lParam, Controller().GetId());
    EXPECT_EQ(job->FinishedTitle(notices[0].wParam), "PART.NGM");
    EXPECT_EQ(job->FinishedTitle(notices[0].wParam + 1), "") << "another job";

    notices.clear();
    FromController({6});
    EXPECT_TRUE(notices.empty()) << "no job in transit";
}

TEST_F(JobInTransitTest, RequestsThatEndTheDownloadAsAborted)
{
    struct Case {
        const char* name;
        std::vector<int> request;
        bool memoryFullShown;
    };
    const Case cases[] = {
        {"zero bytes asked for", {2, 0}, false},
        {"memory full", {7}, true},
    };
    for (const Case& c : cases) {
        const auto document = files.Open(JobKind::Essi, "cut.ess", "CUT");
        job->StartJob(document, false);
        Drain();
        Deliver({{NCCPMessageChunk{kMessageJobTransfer, kPullFlags, 100, 0},
                  c.request.size() == 1 ? Ints({c.request[0]}) : Ints({c.request[0], c.request[1]})}});
        for (const platform::PostedMessage& posted : Posts())
            Controller().OnTransactionDone(static_cast<int>(posted.wParam));
        EXPECT_EQ(document->GetDownloadState(), kJobDownloadAborted) << c.name;
        EXPECT_EQ(job->GetJobInTransit(), nullptr) << c.name;
        EXPECT_TRUE(Drain().empty()) << c.name;   // handled: no refusal, nothing sent
    }
    const auto shown = prompt.Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "The Kelvane's memory is full.  This job did not download successfully");
    EXPECT_EQ(shown[0].style, platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

// A request the controller sent for a transfer that the job in transit replaced (an aborted run whose request the
// console had not handled yet) comes in before the job was announced and is handled after: it is refused. It takes
// none of the job's bytes and does not give the job up; the controller's requests after the announcement are
// answered from the job's first byte.
TEST_F(JobInTransitTest, ARequestInBeforeTheJobWasAnnouncedIsRefusedAndLeavesTheJobAlone)
{
    struct Case {
        const char* name;
        std::vector<int> request;
    };
    const Case cases[] = {{"more bytes", {2, 100}}, {"zero bytes", {2, 0}}};
    int controllerId = 500;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto earlier = files.Open(JobKind::Essi, "A.ESS", std::string(1000, 'A'));
        job->StartJob(earlier, false);
        Drain();
        FromController({2, 100});
        Drain();

        Deliver({{NCCPMessageChunk{kMessageJobTransfer, kPullFlags, ++controllerId, 0},
                  Ints({c.request[0], c.request[1]})}});
        const std::vector<platform::PostedMessage> held = Posts();   // waiting while the operator's action runs
        std::string text;
        for (int line = 0; line < 40; ++line)
            text += std::to_string(1000 + line) + ";";
        const auto next = files.Open(JobKind::Essi, "B.ESS", text);
        job->StartJob(next, false);
        Drain();
        for (const platform::PostedMessage& posted : held)
            Controller().OnTransactionDone(static_cast<int>(posted.wParam));

        std::vector<SentMessage> sent = Drain();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].type, kChunkRefuse);
        EXPECT_EQ(sent[0].id, controllerId);
        EXPECT_EQ(job->GetJobInTransit(), next);
        EXPECT_EQ(next->GetDownloadState(), kJobDownloading);
        EXPECT_EQ(next->GetDownloadOffset(), 0u);

        FromController({2, 100});
        sent = Drain();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(Block(sent[0]), text.substr(0, 100));
        job->DetachJob();
    }
}

TEST_F(JobInTransitTest, OtherRequestsAreRefused)
{
    for (std::initializer_list<int> request : {std::initializer_list<int>{9}, {2, -1}}) {
        FromController(request);
        std::vector<SentMessage> sent = Drain();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].type, kChunkRefuse);
    }
}

// The controller asks for more of a job this console does not hold (a console before it was closed, killed or
// restarted in the middle of the transfer, or this console let the job go): that job can never be completed from
// here. An empty block and the end of data would have the controller run or store the part it has; the request
// is refused and the transfer aborted instead, and a transfer from before this console started is told as cleared.
TEST_F(JobInTransitTest, APullForAJobThisConsoleDoesNotHoldIsRefusedAndTheTransferAborted)
{
    struct Case {
        const char* name;
        bool sentBefore;    // this console sent a job and let it go
        bool toldCleared;
    };
    const Case cases[] = {{"nothing sent since the start", false, true}, {"a job let go", true, false}};
    for (const Case& c : cases) {
        if (c.sentBefore) {
            job->StartJob(files.Open(JobKind::Hpgl, "JOB.PLT", "PU;"), false);
            job->DetachJob();
            Drain();
        }
        notices.clear();
        FromController({2, 500});   // nobody answers the transfer queries of the abort here: each one runs out
        std::vector<SentMessage> sent = Drain();
        bool refused = false;
        bool aborted = false;
        for (SentMessage& message : sent) {
            EXPECT_NE(message.type, kMessageReply) << c.name << ": no block answers the request";
            refused = refused || message.type == kChunkRefuse;
            if (message.type == kMessageExecution) {
                aborted = aborted || message.fields.GetInt() == 10;
            } else if (message.type == kMessageJobTransfer) {
                EXPECT_NE(message.fields.GetInt(), 6) << c.name << ": no end of data";
            }
        }
        EXPECT_TRUE(refused) << c.name;
        EXPECT_TRUE(aborted) << c.name;
        std::vector<std::string> cleared;
        for (const platform::PostedMessage& notice : notices)
            if (notice.message == WM_JOB_ABORTED)
                if (const auto title = job->ClearedBeforeStartTitle(notice.wParam))
                    cleared.push_back(*title);
        EXPECT_EQ(cleared, c.toldCleared ? std::vector<std::string>{""} : std::vector<std::string>{}) << c.name;
    }
}

// Notes kept in memory, as the store would keep them.
class MemoryTransferNotes final : public ITransferNotes {
public:
    void Keep(const std::string& controllerName, const std::string& title) override { notes[controllerName] = title; }
    void Drop(const std::string& controllerName) override { notes.erase(controllerName); }
    std::optional<std::string> Find(const std::string& controllerName) const override
    {
        const auto found = notes.find(controllerName);
        return found == notes.end() ? std::nullopt : std::optional<std::string>(found->second);
    }
    std::map<std::string, std::string> notes;
};

// The job being sent stays noted, for a console started after this one, exactly as long as the controller may
// still take it in: until the controller holds it whole or gives it up. A transfer cut off keeps its note.
TEST_F(JobInTransitTest, TheJobBeingSentIsNotedUntilTheControllerHoldsItWholeOrGivesItUp)
{
    struct Case {
        const char* name;
        std::function<void()> then;
        bool noted;
    };
    const auto pull = [&](std::initializer_list<int> fields) { return [this, fields] { FromController(fields); Drain(); }; };
    const Case cases[] = {
        {"half sent", pull({2, 100}), true},
        {"sent to its end", [&] { for (int i = 0; i < 4; ++i) pull({2, 100})(); }, false},
        {"zero bytes asked for", pull({2, 0}), false},
        {"memory full", pull({7}), false},
        {"cut off by a lost link", [&] { pull({2, 100})(); std::thread([&] { Station().OnDisconnected(0, true); }).join(); Posts(); }, true},
        {"an abort nobody confirmed", [&] { pull({2, 100})(); job->AbortJob(); Drain(); }, true},
    };
    for (const Case& c : cases) {
        MemoryTransferNotes notes;
        auto noting = std::make_shared<PJobInTransit>(Controller(), poster, clock, &prompt, &notes);
        Controller().SetJob(noting);
        job = noting;
        link.connected = true;
        const auto document = files.Open(JobKind::Hpgl, "JOB.PLT", std::string(300, 'x'));
        document->SetShownTitle("Deta\xC5\x82.plt");
        job->StartJob(document, false);
        Drain();
        EXPECT_EQ(notes.Find("Kelvane00"), std::optional<std::string>("Deta\xC5\x82.plt")) << c.name;
        c.then();
        EXPECT_EQ(notes.Find("Kelvane00").has_value(), c.noted) << c.name;
    }
}

// A job file of no bytes would run or store nothing and still be called finished: it is refused with a message
// before anything is sent, whichever way it was to go.
TEST_F(JobInTransitTest, AnEmptyJobIsRefusedWithAMessageBeforeAnythingIsSent)
{
    struct Case {
        const char* name;
        std::function<void(const std::shared_ptr<NJobText>&)> send;
    };
    const Case cases[] = {
        {"run a copy", [&](const std::shared_ptr<NJobText>& d) { job->StartJob(d, true); }},
        {"run the document", [&](const std::shared_ptr<NJobText>& d) { job->StartJob(d, false); }},
        {"pre-load", [&](const std::shared_ptr<NJobText>& d) { job->DownloadJob(*d); }},
    };
    for (const Case& c : cases) {
        const auto empty = files.Open(JobKind::GMCode, "flansch.ngm", "");
        const std::size_t shown = prompt.Shown().size();
        c.send(empty);
        EXPECT_TRUE(Drain().empty()) << c.name;
        EXPECT_EQ(job->GetJobInTransit(), nullptr) << c.name;
        ASSERT_EQ(prompt.Shown().size(), shown + 1) << c.name;
        EXPECT_EQ(prompt.Shown().back().text, "The job \"flansch.ngm\" is empty: it was not sent to the controller.");
    }
}

TEST_F(JobInTransitTest, ALaterJobEndsTheEarlierOneAsAborted)
{
    const auto first = files.Open(JobKind::Hpgl, "A.PLT", "A");
    const auto second = files.Open(JobKind::Hpgl, "B.PLT", "B");
    job->StartJob(first, false);
    job->StartJob(second, false);
    EXPECT_EQ(first->GetDownloadState(), kJobDownloadAborted);
    EXPECT_EQ(job->GetJobInTransit(), second);
    job->DetachJob();
    EXPECT_EQ(second->GetDownloadState(), kJobDownloadAborted);
    EXPECT_EQ(job->GetJobInTransit(), nullptr);
}

// The controller's "done" of the aborted run, not yet handed on, must not end the job started next.
TEST_F(JobInTransitTest, AbortReleasesALeftoverDoneOfTheAbortedRun)
{
    const auto document = files.Open(JobKind::Hpgl, "JOB.PLT", "PU;");
    job->StartJob(document, false);
    Drain();
    Deliver({{NCCPMessageChunk{kMessageJobTransfer, NCCPMessageChunk::kFlagControllerId, 77, 0}, Ints({6})}});
    const std::vector<platform::PostedMessage> leftover = Posts();
    ASSERT_EQ(leftover.size(), 1u);

    job->AbortJob();   // nobody answers the transfer queries here: each one runs out
    std::vector<SentMessage> sent = Drain();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0].type, kMessageExecution);
    EXPECT_EQ(IntsOf(sent[0], 1), (std::vector<int>{10}));

    job->StartJob(nullptr, true);
    EXPECT_THROW(Controller().OnTransactionDone(static_cast<int>(leftover[0].wParam)), NTransactionException);
    EXPECT_EQ(job->GetJobInTransit(), document);
    EXPECT_EQ(document->GetDownloadState(), kJobDownloading);
}

// An Abort from a panel ends the run at once, however much of it was sent: an aborted run sends no "done" to wait
// for, the job actions are free again and closing asks nothing. (The job actions' own abort keeps the job, to
// start it again: above.)
TEST_F(JobInTransitTest, AnAbortFromAPanelEndsTheRunAtOnce)
{
    struct Case {
        const char* name;
        int pulled;   // of the job's 300 bytes
    };
    const Case cases[] = {{"half sent", 100}, {"all sent, running", 300}};
    for (const Case& c : cases) {
        const auto document = files.Open(JobKind::Hpgl, "JOB.PLT", std::string(300, 'x'));
        job->StartJob(document, false);
        Drain();
        FromController({2, c.pulled});
        Drain();
        ASSERT_TRUE(job->GetProgress().inTransit) << c.name;

        NCCPMessage abort(kMessageExecution);
        abort.PutInt(10);
        Controller().Post(abort, 0);   // as a panel's Abort control sends it
        EXPECT_FALSE(job->GetProgress().inTransit) << c.name;
        EXPECT_EQ(job->GetJobInTransit(), nullptr) << c.name;
        EXPECT_EQ(document->GetDownloadState(), kJobDownloadAborted) << c.name;
        EXPECT_TRUE(Controller().CanClose()) << c.name;
        std::vector<SentMessage> sent = Drain();
        ASSERT_EQ(sent.size(), 1u) << c.name;
        EXPECT_EQ(IntsOf(sent[0], 1), (std::vector<int>{10})) << c.name;
    }
    EXPECT_TRUE(prompt.Shown().empty());
}

// A transfer message still arriving stands before the leftover "done": the clean-up goes on past it.
TEST_F(JobInTransitTest, AbortCleanUpReachesEveryRecord)
{
    const auto document = files.Open(JobKind::Hpgl, "JOB.PLT", "PU;");
    job->StartJob(document, false);
    Drain();
    Deliver({{NCCPMessageChunk{kMessageJobTransfer, NCCPMessageChunk::kFlagControllerId, 76, 150}, Bytes(100, 0x02)}});
    Deliver({{NCCPMessageChunk{kMessageJobTransfer, NCCPMessageChunk::kFlagControllerId, 77, 0}, Ints({6})}});
    const std::vector<platform::PostedMessage> leftover = Posts();
    ASSERT_EQ(leftover.size(), 1u);
    ASSERT_EQ(Controller().GetTransactionCount(), 2u);

    job->AbortJob();
    Drain();
    EXPECT_THROW(Controller().OnTransactionDone(static_cast<int>(leftover[0].wParam)), NTransactionException)
        << "the done behind the unfinished message was released";

    Station().OnDisconnected(0, true);
    EXPECT_EQ(Controller().GetTransactionCount(), 0u) << "the unfinished message goes with the link";
}

// A lost link ends the download on the comms thread; the job is let go on the user-interface thread.
TEST_F(JobInTransitTest, LinkLossOnTheCommsThreadLeavesTheJobToTheUserInterfaceThread)
{
    const auto document = files.Open(JobKind::Hpgl, "JOB.PLT", std::string(1000, 'x'));
    job->StartJob(document, true);
    const std::weak_ptr<NJobText> copy = job->GetJobInTransit();
    Drain();
    Posts();

    link.connected = false;
    std::thread comms([&] { Station().OnDisconnected(0, true); });
    comms.join();
    EXPECT_FALSE(copy.expired());
    EXPECT_EQ(copy.lock()->GetDownloadState(), kJobDownloading);
    EXPECT_FALSE(job->GetProgress().inTransit);   // already over for anyone who asks

    std::vector<platform::PostedMessage> notices;
    for (const platform::PostedMessage& posted : Posts())
        if (posted.message == WM_JOB_ABORTED)
            notices.push_back(posted);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].target, mainWindow);
    EXPECT_EQ(notices[0].lParam, Controller().GetId());
    std::shared_ptr<PJobInTransit>(PJobInTransit::Of(Controller()))->OnAbortNotice(notices[0].wParam);
    EXPECT_TRUE(copy.expired());
    EXPECT_EQ(job->GetJobInTransit(), nullptr);
}

TEST_F(JobInTransitTest, AJobLostWithTheLinkIsEndedByTheNextCallEvenBeforeTheNotice)
{
    const auto document = files.Open(JobKind::Hpgl, "JOB.PLT", "PU;");
    job->StartJob(document, false);
    std::thread([&] { job->EndAsAborted(); }).join();
    EXPECT_EQ(document->GetDownloadState(), kJobDownloading);

    const auto next = files.Open(JobKind::Hpgl, "NEXT.PLT", "PD;");
    job->StartJob(next, false);
    EXPECT_EQ(document->GetDownloadState(), kJobDownloadAborted);
    job->OnAbortNotice(1);   // the late notice leaves the new job alone
    EXPECT_EQ(job->GetJobInTransit(), next);
    EXPECT_EQ(next->GetDownloadState(), kJobDownloading);
}

}  // namespace
}  // namespace ZEL
