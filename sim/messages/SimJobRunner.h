#pragma once
// The job memory of one simulated Kelvane controller: it takes a job the console announces, pulls its
// text in requests of a set size, one at a time, and then stores it (pre-loaded job) or runs it, as
// docs/kelvane-messages.md says. Tests can make it refuse to store, run out of memory, or hold a run
// until they finish it. Thread-safe: the line thread feeds it while tests read what it got.

#include "SimMessageController.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace sim {

enum class SimJobOutcome {
    Stored,       // kept as a pre-loaded job under its name
    Ran,          // run to its end; "done" was sent
    MemoryFull,   // more text than the memory holds; "memory full" was sent
    Aborted,      // the console aborted execution
};

struct SimJob {
    bool run = false;                      // announced by a start command, else by a store request
    int typeCode = 0;
    std::string name;
    std::string text;
    std::vector<std::size_t> replySizes;   // bytes in each answer to the pulls, in order
    bool endOfData = false;                // the console said the data has ended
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
    // A run stays current (the transfer query answers "running") until FinishRun.
    void SetHoldRuns(bool hold);
    void FinishRun();

    // Told, outside the runner's lock, each time the run of a job ends (done, aborted or memory full).
    void SetRunEndListener(std::function<void()> listener);

    // The next job that came to an end, in the order they ended.
    std::optional<SimJob> WaitFinished(std::chrono::milliseconds limit);
    // The job being received or run, if any.
    std::optional<SimJob> Current() const;
    std::optional<std::string> StoredJob(const std::string& name) const;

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

    SimAnswer Answer(const SimMessage& request);
    void Observe(const SimMessage& message);
    void OnExecution(int subCommand, int argument);
    void OnTransfer(const SimMessage& message, std::vector<Outgoing>& out);
    void OnPulledBytes(const SimMessage& reply, std::vector<Outgoing>& out);
    void Pull(std::vector<Outgoing>& out);
    void EndOfData(std::vector<Outgoing>& out);
    void Finish(SimJobOutcome outcome);
    void Send(std::vector<Outgoing> out);
    void TellRunsEnded();

    SimMessageController& m_messages;
    mutable std::mutex m_mutex;
    std::condition_variable m_finishedSignal;
    std::size_t m_pullSize = kDefaultPullSize;
    std::size_t m_memorySize = static_cast<std::size_t>(-1);
    bool m_refuseStore = false;
    bool m_holdRuns = false;
    Pending m_pending;
    Phase m_phase = Phase::Idle;
    SimJob m_job;
    int m_pullId = 0;   // the request whose answer is awaited; 0 for none
    std::map<std::string, std::string> m_stored;
    std::deque<SimJob> m_finished;
    std::function<void()> m_runEndListener;
    unsigned m_runsEnded = 0;   // not told yet
};

}  // namespace sim
