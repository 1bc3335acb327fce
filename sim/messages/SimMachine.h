#pragma once
// The machine behind one address of the message-level simulator: it answers the configuration query with
// its axis and channel tables and keeps the status items a panel shows (positions, feeds, overrides,
// outputs and inputs, the current tool, application variables, the drives, the execution state and the
// commands each state accepts, the running job's name and time), changed by the execution commands the
// console sends, as docs/kelvane-sim.md describes. Jogging axes move, a job's time runs and a stop comes to
// rest only when the machine is advanced: by a test's own clock or by a ticker on real time. Its values live in the message level's items, so a test may still set any
// item, positions too. A job's axes move along its tool path (SimJobPath) once its text is all there. Thread-safe: the line thread feeds it while a ticker advances it and tests read it.

#include "SimJobPath.h"
#include "SimMachineConfig.h"
#include "SimMachineMotion.h"
#include "SimMessageController.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace sim {

enum class SimMachineState {
    Idle,      // no job: every execution command but Stop is accepted
    Running,   // a job runs: Stop and Abort are accepted, starting, continuing and moving axes are not
    Stopped,   // a job halted by Stop: Continue and Abort are accepted
};

class SimMachine {
public:
    // How long a job runs, in the machine's time, unless a test says otherwise.
    static constexpr std::chrono::milliseconds kDefaultRunLength{4000};
    // How long the machine stays busy after a Stop before it stands.
    static constexpr std::chrono::milliseconds kStopSettling{300};

    explicit SimMachine(SimMessageController& messages, SimMachineConfig config = SimMachineConfig::SmallMachine());
    SimMachine(const SimMachine&) = delete;
    SimMachine& operator=(const SimMachine&) = delete;

    const SimMachineConfig& Config() const { return m_config; }

    // Moves every jogging axis for this much time at its jog speed, stopping at the ends of its range.
    void Advance(std::chrono::microseconds elapsed);
    // A job begins to run under that name: the machine runs, shows the name and counts the job's time
    // from 0.
    void RunStarted(const std::string& name);
    // The running job's text is all there: its axes move along its path from the work origin (each axis's
    // start position), at the job's feeds, faster in proportion when the path would outlast the run length.
    // Its run is over when the path is; a job without a path runs for the run length without motion.
    void FollowPath(const SimJobPath& path);
    // The running job's text is all there and its path is being read beside the line: until the path
    // comes (FollowPath with the run this returns), the run is not over. The number names the present run.
    std::uint64_t AwaitPath();
    // The path read for that run; dropped when another run has begun or the run has ended since.
    void FollowPath(const SimJobPath& path, std::uint64_t run);
    // The run of a job ended (done, aborted or dropped): the machine is idle again.
    void RunEnded();
    void SetRunLength(std::chrono::milliseconds length);
    // Told, outside the machine's lock, when the running job's run is over: its path ended, or a job without
    // a path reached the run length.
    void SetRunTimeUpListener(std::function<void()> listener);

    // The machine asks the console for a dialog (message 0x26 {code, text}), as a tool change does.
    void SendDialogCommand(int code, const std::string& text);

    SimMachineState State() const;
    // The jog speed of an axis in percent of its maximum velocity; 0 when it stands.
    int JogSpeed(int axis) const;
    bool IsKeyDown(int key) const;
    // Waits until the condition holds, looking again after every change of the machine and at least
    // every 20 ms; false when the limit ran out first. The condition may call the machine's own getters.
    bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) const;

private:
    SimAnswer AnswerConfiguration(const SimMessage& request) const;
    void Observe(const SimMessage& message);
    void OnExecution(const std::vector<int>& fields);
    bool Accepts(int code) const;
    void Jog(int axis, int speed);
    void FollowMotion();
    void ShowFeeds(const std::vector<double>& countsPerSecond);
    void ShowPosition(std::size_t axis);
    void StopAllJogs();
    void EnterState(SimMachineState state);
    void ResetJobTime();
    bool AdvanceJob(std::chrono::microseconds elapsed);
    void PublishBusy();
    void PublishInitialItems();
    void PublishAcceptedCommands();
    void Changed();
    // The path's motion is worked out outside the lock, then taken when the run is still the one it is for.
    void TakeMotion(const SimJobPath& path, std::optional<std::uint64_t> run);

    SimMessageController& m_messages;
    const SimMachineConfig m_config;

    // The machine's state, held while its items are set so that they change in the order the state did;
    // the message level never calls the machine under its own lock but for the const configuration.
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    SimMachineState m_state = SimMachineState::Idle;
    std::vector<int> m_jogSpeeds;        // per axis, percent
    std::vector<double> m_positions;     // per axis, counts with the fraction a slow jog leaves
    std::vector<std::int64_t> m_shown;   // per axis, the position last put in the items
    std::set<int> m_keysDown;
    std::chrono::microseconds m_runLength = kDefaultRunLength;
    std::chrono::microseconds m_jobTime{0};        // of the current or last job, while it runs
    std::optional<SimMachineMotion> m_motion;      // the running job's path, once its text is there
    std::chrono::microseconds m_motionTime{0};     // how far along it the axes are
    bool m_timeUpTold = false;
    std::uint64_t m_run = 0;      // counts the runs begun and ended
    bool m_pathPending = false;   // the running job's path is being read
    std::chrono::microseconds m_settlingLeft{0};   // busy after a Stop
    std::function<void()> m_runTimeUpListener;
    unsigned m_changes = 0;
};

}  // namespace sim
