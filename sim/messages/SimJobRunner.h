#pragma once
// The job memory of one simulated Kelvane controller: it takes a job the console announces, pulls its
// text in requests of a set size, one at a time, and then stores it (pre-loaded job) or runs it; it keeps
// the pre-loaded jobs by name, lists, selects, deletes and runs them, and keeps the job mode, as
// docs/kelvane-messages.md and docs/kelvane-sim.md say. A run lasts until the machine says its time is up
// (RunTimeUp) and its text is all there; the machine hears when the text is there, to run the job's path. Tests can make it refuse to store, run out of memory, or hold a
// run until they finish it. Thread-safe: the line thread feeds it while tests read what it got.

#include "SimMessageController.h"
#include "SimPreloadedJobs.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace sim {

enum class SimJobOutcome {
    Stored,       // kept as a pre-loaded job under its name
    Ran,          // run to its end
    MemoryFull,   // more text than the memory holds; "memory full" was sent
    Aborted,      // the console aborted execution
};

struct SimJob {
    bool run = false;                      // announced by a start command, else by a store request
    bool fromMemory = false;               // a pre-loaded job run from the memory: nothing was sent
    int typeCode = 0;
    std::string name;
    std::string text;
    std::vector<std::size_t> replySizes;   // bytes in each answer to the pulls, in order
    bool endOfData = false;                // the console said the data has ended (always for a job run from memory)
    std::optional<SimJobOutcome> outcome;
};

class SimJobRunner {
public:
    using Bytes = SimMessage::Bytes;
    static constexpr std::size_t kDefaultPullSize = 2048;

    // Answers the job messages of the given message level from now on.
    explicit SimJobRunner(SimMessageController& messages);
    SimJobRunner(const SimJobRunner&) = delete;
    SimJobRunner& operator=(const SimJobRunner&) = delete;

    void SetPullSize(std::size_t bytes);
    // A job of more text than this runs the memory full; the default is unlimited.
    void SetMemorySize(std::size_t bytes);
    void SetRefuseStore(bool refuse);
    // A run stays current (the transfer query answers "running") until FinishRun, however long it runs.
    void SetHoldRuns(bool hold);
    void FinishRun();
    // The machine's run time of the current job is over: the run ends once its text is all there,
    // unless runs are held.
    void RunTimeUp();

    // Told, outside the runner's lock, each time a run starts (with the job's name), when the text of the
    // job that runs is all there (with its type code, 0 for a job run from the memory, and its text) and each
    // time the run of a job ends (done, aborted or memory full).
    void SetRunStartListener(std::function<void(const std::string& name)> listener);
    void SetRunTextListener(std::function<void(int typeCode, const std::string& text)> listener);
    void SetRunEndListener(std::function<void()> listener);

    // The next job that came to an end, in the order they ended.
    std::optional<SimJob> WaitFinished(std::chrono::milliseconds limit);
    // The job being received or run, if any.
    std::optional<SimJob> Current() const;

    // The pre-loaded jobs: a test may put one in the memory itself, and read what is there.
    void StoreJob(const std::string& name, std::string text);
    std::optional<std::string> StoredJob(const std::string& name) const;
    std::vector<std::string> StoredNames() const;
    std::string SelectedJob() const;
    // Runs a stored job as the machine's own operator would, without the console; false when the memory
    // holds no such job or a job is current.
    bool RunStoredJob(const std::string& name);
    bool PreloadedMode() const;

private:
    enum class Phase { Idle, Receiving, Running };
    struct Pending {
        bool run = false;
        int typeCode = 0;
        std::string name;
    };
    // A message to send once the lock is let go.
    struct Outgoing {
        int type = 0;
        Bytes body;
        bool wantsReply = false;
    };
    // What the listeners are told once the lock is let go, in the order it happened.
    struct Notice {
        enum Kind { Started, TextThere, Ended } kind = Started;
        std::string name;
        int typeCode = 0;
        std::string text;
    };

    SimAnswer Answer(const SimMessage& request);
    void Observe(const SimMessage& message);
    void OnExecution(int subCommand, int argument);
    void OnTransfer(const SimMessage& message, std::vector<Outgoing>& out);
    void OnPreloaded(const SimMessage& message);
    void OnPulledBytes(const SimMessage& reply, std::vector<Outgoing>& out);
    void Pull(std::vector<Outgoing>& out);
    void EndOfData();
    bool StartFromMemory(const std::string& name);
    void SetJobMode(bool preloaded);
    void EndRunIfDue(std::vector<Outgoing>& out);
    void EndRun(std::vector<Outgoing>& out);
    void Finish(SimJobOutcome outcome);
    void Send(std::vector<Outgoing> out);
    void TellListeners();

    SimMessageController& m_messages;
    mutable std::mutex m_mutex;
    std::condition_variable m_finishedSignal;
    std::size_t m_pullSize = kDefaultPullSize;
    std::size_t m_memorySize = static_cast<std::size_t>(-1);
    bool m_refuseStore = false;
    bool m_holdRuns = false;
    bool m_preloadedMode = false;
    bool m_modeChanged = false;   // (37, 0) not set yet
    Pending m_pending;
    Phase m_phase = Phase::Idle;
    SimJob m_job;
    bool m_timeUp = false;   // the machine's run time of the current job is over
    int m_pullId = 0;        // the request whose answer is awaited; 0 for none
    SimPreloadedJobs m_stored;
    std::deque<SimJob> m_finished;
    std::function<void(const std::string&)> m_runStartListener;
    std::function<void(int, const std::string&)> m_runTextListener;
    std::function<void()> m_runEndListener;
    std::vector<Notice> m_notices;   // not told yet
};

}  // namespace sim
