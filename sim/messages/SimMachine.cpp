/*
 * Implements the machine. The constructor registers the configuration answer and an observer of
 * every message, then publishes the starting items under the machine's lock. Console execution
 * commands go from Observe to OnExecution, which drops any command the current state does not
 * accept and otherwise changes the state or sets items. EnterState republishes busy, the display
 * text and the acceptance table after each state change. Advance moves jogging axes and, through
 * AdvanceJob, settles a stop, counts the job's time and follows its motion; it calls the
 * run-time-up listener only after releasing the lock. RunStarted and RunEnded each bump m_run, so
 * a path laid out late for an earlier run is dropped.
 */
#include "SimMachine.h"

#include "NCCPMessage.h"
#include "SimMessageFields.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace sim {

namespace {

// Status items the machine keeps.
constexpr int kItemActualPosition = 1;
constexpr int kItemCommandedPosition = 2;
constexpr int kItemActualFeed = 3;
constexpr int kItemFeedOverride = 4;
constexpr int kItemAnalogOutput = 5;
constexpr int kItemAnalogOverride = 6;
constexpr int kItemAnalogInput = 7;
constexpr int kItemDigitalOutput = 8;
constexpr int kItemDigitalInput = 9;
constexpr int kItemProgrammedDwell = 10;
constexpr int kItemDwellOverride = 11;
constexpr int kItemJobTime = 12;
constexpr int kItemMachineComment = 13;
constexpr int kItemCurrentTool = 14;
constexpr int kItemDisplay = 15;
constexpr int kItemJobName = 20;
constexpr int kItemCommandAccepted = 28;
constexpr int kItemDriveFault = 38;
constexpr int kItemDrivePower = 39;
constexpr int kItemBusy = 41;
constexpr int kItemVariable = 43;
constexpr int kItemVariableAccepted = 44;

// Execution sub-commands (message 0x21).
constexpr int kStop = 1;
constexpr int kJog = 3;
constexpr int kSetOutput = 8;
constexpr int kKeyDown = 9;
constexpr int kAbort = 10;
constexpr int kStartJob = 17;
constexpr int kSetTool = 18;
constexpr int kKeyUp = 19;
constexpr int kContinue = 20;
constexpr int kDriveEnable = 26;
constexpr int kFeedOverride = 27;
constexpr int kAnalogOverride = 28;
constexpr int kDwellOverride = 29;
constexpr int kSetVariable = 30;

// The execution commands whose acceptance the machine reports under item 28. The console works out
// 22 to 25 itself from the job it is sending.
constexpr int kReportedCommands[] = {kStop, kJog, 4, 5, 6, 7, kSetOutput, kKeyDown, kAbort, 14, 15, 16, kStartJob,
                                     kSetTool, kKeyUp, kContinue, 21, kDriveEnable, kFeedOverride,
                                     kAnalogOverride, kDwellOverride, kSetVariable};
// Commands that start or move something, refused while a job runs or is halted.
constexpr int kIdleOnlyCommands[] = {kJog, 4, 5, 6, 7, 14, 15, 16, kStartJob, 21};

constexpr std::int64_t kFullOverride = 100000;   // 100 % in thousandths of a percent
// Jog speeds are percent of an axis's maximum velocity; Jog clamps every requested speed to plus
// or minus this.
constexpr int kMaxJogSpeed = 100;
// The default variables of the application-specific types, there from the start so that a panel shows them.
constexpr int kPresetVariables[] = {1, 1000, 1900, 3000, 3200, 3400, 3600};

// Reads the body as consecutive ints until nothing remains, so a short message simply yields fewer
// fields.
std::vector<int> ReadInts(const SimMessage& message)
{
    ZEL::NCCPMessage fields(message.type);
    fields.Allocate(message.body.size());
    fields.Append(message.body.data(), message.body.size());
    std::vector<int> values;
    while (fields.Remaining() > 0)
        values.push_back(fields.GetInt());
    return values;
}

// A field the message did not carry reads as 0; for example, a jog without a speed becomes a jog
// at speed 0.
int Field(const std::vector<int>& fields, std::size_t at)
{
    return at < fields.size() ? fields[at] : 0;
}

// Idle, and any value not listed, shows as READY.
const char* StateText(SimMachineState state)
{
    switch (state) {
    case SimMachineState::Running:
        return "RUNNING";
    case SimMachineState::Stopped:
        return "STOPPED";
    default:
        return "READY";
    }
}

}  // namespace

// Sizes the per-axis vectors and sets both the true and the shown position from each axis's start
// position, so ShowPosition sees no change until an axis moves.
SimMachine::SimMachine(SimMessageController& messages, SimMachineConfig config)
    : m_messages(messages), m_config(std::move(config))
{
    const std::size_t axes = m_config.axes.size();
    m_jogSpeeds.assign(axes, 0);
    m_positions.resize(axes);
    m_shown.resize(axes);
    for (std::size_t axis = 0; axis < axes; ++axis) {
        m_positions[axis] = m_config.axes[axis].startPosition;
        m_shown[axis] = m_config.axes[axis].startPosition;
    }
    // Called under the message level's lock: reads only the configuration, which never changes.
    m_messages.SetAnswer(ZEL::kMessageConfiguration,
                         [this](const SimMessage& request) { return AnswerConfiguration(request); });
    // The observer is registered before the items exist, so Observe may run at once; the lock
    // taken below makes it wait until the items are published.
    m_messages.AddObserver([this](const SimMessage& message) { Observe(message); });
    std::lock_guard lock(m_mutex);
    PublishInitialItems();
}

// Field 0 picks the table and field 1 the row. For example, {4, 1} answers {unit, counts, units}
// of the second axis, and {3} answers the number of axes.
SimAnswer SimMachine::AnswerConfiguration(const SimMessage& request) const
{
    const std::vector<int> fields = ReadInts(request);
    const int index = Field(fields, 1);
    const auto inRange = [index](const auto& table) { return index >= 0 && index < static_cast<int>(table.size()); };
    SimAnswer answer;
    switch (Field(fields, 0)) {
    case 3:
        answer.body = Ints({static_cast<int>(m_config.axes.size())});
        break;
    case 7:
        answer.body = Ints({static_cast<int>(m_config.analogOutputs.size()), static_cast<int>(m_config.analogInputs.size())});
        break;
    case 4:
    case 5:
    case 6:
        if (!inRange(m_config.axes)) {
            // An index outside the table still gets an answer with the same field count, all zero.
            answer.body = Ints({0, 0, 0});
        } else {
            const SimAxisConfig& axis = m_config.axes[static_cast<std::size_t>(index)];
            answer.body = Field(fields, 0) == 4   ? Ints({axis.unit, axis.counts, axis.units})
                          : Field(fields, 0) == 5 ? Ints({axis.low, axis.high})
                                                  : Ints({axis.maximumVelocity});
        }
        break;
    case 8:
    case 9: {
        const auto& table = Field(fields, 0) == 8 ? m_config.analogOutputs : m_config.analogInputs;
        if (!inRange(table)) {
            answer.body = Ints({0, 0, 0});
        } else {
            const SimChannelConfig& channel = table[static_cast<std::size_t>(index)];
            answer.body = Ints({channel.unit, channel.fullScaleCounts, channel.countsPerUnit});
        }
        break;
    }
    default:
        answer.body = Ints({0});   // a whole configuration file, taken as it is
        break;
    }
    return answer;
}

// Only execution messages from the console are handled; messages the controller itself issued are
// ignored, so the machine does not react to its own traffic.
void SimMachine::Observe(const SimMessage& message)
{
    if (message.type != ZEL::kMessageExecution || message.controllerIssued)
        return;
    std::lock_guard lock(m_mutex);
    OnExecution(ReadInts(message));
    Changed();
}

// A command the current state does not accept is dropped without any reply; the console learns
// acceptance from item 28, which EnterState keeps current.
void SimMachine::OnExecution(const std::vector<int>& fields)
{
    const int code = Field(fields, 0);
    if (!Accepts(code))
        return;
    const int first = Field(fields, 1);
    const int second = Field(fields, 2);
    switch (code) {
    case kStop:
        // The settling time must be set before EnterState, so that PublishBusy inside it already
        // reports the stop as busy.
        m_settlingLeft = kStopSettling;
        EnterState(SimMachineState::Stopped);
        break;
    case kContinue:
        if (m_state == SimMachineState::Stopped)   // idle, there is nothing to continue
            EnterState(SimMachineState::Running);
        break;
    case kAbort:
        EnterState(SimMachineState::Idle);
        break;
    case kStartJob:
        EnterState(SimMachineState::Running);
        // Entering Running comes first; ResetJobTime then clears the job time, any old motion and
        // the time-up flag for the new job.
        ResetJobTime();
        break;
    case kJog:
        Jog(first, second);
        break;
    case kSetOutput:
        // Outputs outside the configured count are ignored, and any nonzero value sets the output
        // to 1.
        if (first >= 0 && first < m_config.digitalOutputs)
            m_messages.SetItem(kItemDigitalOutput, first, second != 0 ? 1 : 0);
        break;
    case kKeyDown:
        m_keysDown.insert(first);
        break;
    case kKeyUp:
        m_keysDown.erase(first);
        break;
    case kSetTool:
        m_messages.SetItem(kItemCurrentTool, 0, first);
        break;
    case kDriveEnable:
        m_messages.SetItem(kItemDrivePower, 0, first != 0 ? 1 : 0);
        break;
    case kFeedOverride:
        m_messages.SetItem(kItemFeedOverride, 0, second);
        break;
    case kAnalogOverride:
        m_messages.SetItem(kItemAnalogOverride, 0, second);
        break;
    case kDwellOverride:
        m_messages.SetItem(kItemDwellOverride, 0, first);
        break;
    case kSetVariable:
        m_messages.SetItem(kItemVariable, first, second);
        break;
    default:
        break;
    }
}

// Idle refuses Stop and Continue. Running refuses Continue and every idle-only command. Stopped
// refuses Stop and every idle-only command, so Abort is accepted in every state.
bool SimMachine::Accepts(int code) const
{
    switch (m_state) {
    case SimMachineState::Idle:
        return code != kStop && code != kContinue;   // there is no job to stop or to continue
    case SimMachineState::Running:
        return code != kContinue && std::find(std::begin(kIdleOnlyCommands), std::end(kIdleOnlyCommands), code) ==
                                        std::end(kIdleOnlyCommands);
    case SimMachineState::Stopped:
        return code != kStop && std::find(std::begin(kIdleOnlyCommands), std::end(kIdleOnlyCommands), code) ==
                                    std::end(kIdleOnlyCommands);
    }
    // Reached only for a state value outside the three listed cases.
    return false;
}

void SimMachine::Jog(int axis, int speed)
{
    if (axis < 0 || axis >= static_cast<int>(m_jogSpeeds.size()))
        return;
    // A request of 150 becomes 100, so the feed item shows 100000, which is 100 % in thousandths
    // of a percent.
    speed = std::clamp(speed, -kMaxJogSpeed, kMaxJogSpeed);
    m_jogSpeeds[static_cast<std::size_t>(axis)] = speed;
    // The feed shows as thousandths of a percent of the axis's maximum velocity.
    m_messages.SetItem(kItemActualFeed, axis, static_cast<std::int64_t>(std::abs(speed)) * 1000);
}

void SimMachine::StopAllJogs()
{
    for (std::size_t axis = 0; axis < m_jogSpeeds.size(); ++axis)
        if (m_jogSpeeds[axis] != 0)
            Jog(static_cast<int>(axis), 0);
}

// Leaving Running halts every jog and, when a motion is loaded, zeroes the shown feeds; the
// positions keep the values they reached.
void SimMachine::EnterState(SimMachineState state)
{
    // Stop and Abort halt every axis at once, jogging or on a job's path.
    if (state != SimMachineState::Running) {
        StopAllJogs();
        if (m_motion)
            ShowFeeds(std::vector<double>(m_positions.size(), 0.0));
    }
    m_state = state;
    // Only Stopped keeps a settling time, so entering Idle or Running ends any busy period left
    // over from an earlier Stop.
    if (state != SimMachineState::Stopped)
        m_settlingLeft = std::chrono::microseconds{0};
    PublishBusy();
    m_messages.SetTextItem(kItemDisplay, 0, StateText(state));
    // The acceptance table depends on m_state, so it is published only after the state has
    // changed.
    PublishAcceptedCommands();
}

// Busy while a job runs and while a stop comes to rest: what the console asks before it aborts a job
// it stopped.
void SimMachine::PublishBusy()
{
    // For example, 100 ms after a Stop with 300 ms of settling, the machine still reports busy 1.
    const bool busy = m_state == SimMachineState::Running ||
                      (m_state == SimMachineState::Stopped && m_settlingLeft.count() > 0);
    m_messages.SetItem(kItemBusy, 0, busy ? 1 : 0);
}

// Clears the motion too, so a new run follows no path until FollowPath supplies one.
void SimMachine::ResetJobTime()
{
    m_jobTime = std::chrono::microseconds{0};
    m_motion.reset();
    m_motionTime = std::chrono::microseconds{0};
    m_timeUpTold = false;
    m_messages.SetItem(kItemJobTime, 0, 0);
}

// The running job's time, in whole seconds on the item; true when it has just reached the run length.
bool SimMachine::AdvanceJob(std::chrono::microseconds elapsed)
{
    // With 300 ms of settling and 200 ms steps, the first step leaves 100 ms; the second subtracts
    // min(200, 100) and reaches 0, so busy is republished as 0.
    if (m_state == SimMachineState::Stopped && m_settlingLeft.count() > 0) {
        m_settlingLeft -= std::min(elapsed, m_settlingLeft);
        if (m_settlingLeft.count() == 0)
            PublishBusy();
    }
    if (m_state != SimMachineState::Running)
        return false;
    // The item changes only when a whole second passes. For example, 900 ms plus 200 ms moves it
    // from 0 to 1, and 1100 ms plus 200 ms leaves it at 1.
    const auto before = std::chrono::duration_cast<std::chrono::seconds>(m_jobTime);
    m_jobTime += elapsed;
    const auto after = std::chrono::duration_cast<std::chrono::seconds>(m_jobTime);
    if (after != before)
        m_messages.SetItem(kItemJobTime, 0, after.count());
    if (m_motion) {
        // Motion time stops at the path's duration, so the axes rest at the path's end.
        m_motionTime = std::min(m_motionTime + elapsed, m_motion->Duration());
        FollowMotion();
    }
    // A run whose path is still being read is not over, however long the reading takes.
    const bool over = !m_pathPending && (m_motion ? m_motionTime >= m_motion->Duration() : m_jobTime >= m_runLength);
    // m_timeUpTold makes this return true only once per run, or once per motion after TakeMotion
    // clears it.
    if (m_timeUpTold || !over)
        return false;
    m_timeUpTold = true;
    return true;
}

// The axes where the job's path has them now, and their speeds as the feed items.
void SimMachine::FollowMotion()
{
    // Each axis takes the path's position for the current motion time; the shown positions change
    // only when their rounded value changes.
    const std::vector<double> position = m_motion->PositionAt(m_motionTime);
    for (std::size_t axis = 0; axis < m_positions.size() && axis < position.size(); ++axis) {
        m_positions[axis] = position[axis];
        ShowPosition(axis);
    }
    ShowFeeds(m_motion->SpeedAt(m_motionTime));
}

// Feeds in thousandths of a percent of each axis's top speed, as a jog shows them.
void SimMachine::ShowFeeds(const std::vector<double>& countsPerSecond)
{
    for (std::size_t axis = 0; axis < m_config.axes.size() && axis < countsPerSecond.size(); ++axis) {
        const double top = m_config.axes[axis].maximumVelocity;
        // For example, 250 counts/s on an axis whose top speed is 1000 gives a share of 0.25 and a
        // feed of 25000. Speeds above the top speed show as 100000, and an axis with a top speed
        // of 0 shows 0.
        const double share = top > 0.0 ? std::min(std::abs(countsPerSecond[axis]) / top, 1.0) : 0.0;
        m_messages.SetItem(kItemActualFeed, static_cast<int>(axis), std::llround(share * 100000.0));
    }
}

void SimMachine::ShowPosition(std::size_t axis)
{
    // Rounds to whole counts and writes the actual and commanded items only when the rounded value
    // changes. m_shown also lets Advance tell a test's own edits from the machine's.
    const auto shown = static_cast<std::int64_t>(std::llround(m_positions[axis]));
    if (shown == m_shown[axis])
        return;
    m_shown[axis] = shown;
    m_messages.SetItem(kItemActualPosition, static_cast<int>(axis), shown);
    m_messages.SetItem(kItemCommandedPosition, static_cast<int>(axis), shown);
}

// Steps run in a fixed order: adopt positions a test wrote, advance the job, move the jogs, signal
// a change, release the lock, and then tell the time-up listener.
void SimMachine::Advance(std::chrono::microseconds elapsed)
{
    const double seconds = std::chrono::duration<double>(elapsed).count();
    std::function<void()> timeUp;
    std::unique_lock lock(m_mutex);
    for (std::size_t axis = 0; axis < m_jogSpeeds.size(); ++axis) {
        // A test that set the position itself moves the axis from there.
        if (const auto set = m_messages.ItemNumber(kItemActualPosition, static_cast<int>(axis));
            set && *set != m_shown[axis])
            m_positions[axis] = static_cast<double>(*set);
    }
    // The listener is copied under the lock and called after it is released; a listener that calls
    // RunEnded would otherwise block on m_mutex.
    if (AdvanceJob(elapsed))
        timeUp = m_runTimeUpListener;
    for (std::size_t axis = 0; axis < m_jogSpeeds.size(); ++axis) {
        if (m_jogSpeeds[axis] == 0)
            continue;
        const SimAxisConfig& config = m_config.axes[axis];
        // At 50 % of a 1000 counts/s axis for 0.1 s, the step is 50 counts, clamped to the axis's
        // low and high limits.
        const double step = m_jogSpeeds[axis] / 100.0 * config.maximumVelocity * seconds;
        m_positions[axis] = std::clamp(m_positions[axis] + step, static_cast<double>(config.low),
                                       static_cast<double>(config.high));
        ShowPosition(axis);
    }
    Changed();
    lock.unlock();
    // Outside the lock: the job memory ends the run and tells the machine so.
    if (timeUp)
        timeUp();
}

// A run started while Stopped stays Stopped; only an Idle machine enters Running here.
void SimMachine::RunStarted(const std::string& name)
{
    std::lock_guard lock(m_mutex);
    if (m_state == SimMachineState::Idle)
        EnterState(SimMachineState::Running);
    // Bumping m_run makes any path still being laid out for an earlier run stale.
    ++m_run;
    m_pathPending = false;
    m_messages.SetTextItem(kItemJobName, 0, name);
    ResetJobTime();
    Changed();
}

void SimMachine::FollowPath(const SimJobPath& path)
{
    TakeMotion(path, std::nullopt);
}

// The returned number must be passed back to FollowPath. An Idle machine marks nothing pending,
// because no run can be held open.
std::uint64_t SimMachine::AwaitPath()
{
    std::lock_guard lock(m_mutex);
    if (m_state != SimMachineState::Idle)
        m_pathPending = true;
    return m_run;
}

void SimMachine::FollowPath(const SimJobPath& path, std::uint64_t run)
{
    TakeMotion(path, run);
}

// The first check under the lock gathers the start positions and run length. The lock is released
// while the motion is built and taken again to repeat the check, since the run may have ended or
// restarted meanwhile.
void SimMachine::TakeMotion(const SimJobPath& path, std::optional<std::uint64_t> run)
{
    std::vector<double> start;
    std::chrono::microseconds longest{};
    {
        std::lock_guard lock(m_mutex);
        // For example, AwaitPath returns 5 and RunEnded then makes m_run 6, so FollowPath(path, 5)
        // returns here without touching the run.
        if (m_state == SimMachineState::Idle || (run && *run != m_run))
            return;   // the run ended before its text was all there, or its path was read
        start = m_positions;
        longest = m_runLength;
    }
    // A path of many moves takes a while to lay out: the machine's ticker and the line go on meanwhile.
    std::vector<double> origin;
    for (const SimAxisConfig& axis : m_config.axes)
        origin.push_back(axis.startPosition);
    // The start is where the axes are now; the origin is each axis's start position.
    std::optional<SimMachineMotion> motion(std::in_place, path, m_config, start, origin, longest);
    // An empty path leaves no motion, so the run ends by the run length instead.
    if (motion->Empty())
        motion.reset();
    std::lock_guard lock(m_mutex);
    // The same check is repeated, because the run may have ended or restarted while the motion was
    // being built.
    if (m_state == SimMachineState::Idle || (run && *run != m_run))
        return;
    m_motion = std::move(motion);
    m_pathPending = false;
    m_motionTime = std::chrono::microseconds{0};
    m_timeUpTold = false;   // the run's end is decided afresh, now that its path is known
    Changed();
}

// Bumps m_run and clears the pending flag and the motion, so a path arriving after the end is
// dropped and the next run starts clean.
void SimMachine::RunEnded()
{
    std::lock_guard lock(m_mutex);
    if (m_state != SimMachineState::Idle)
        EnterState(SimMachineState::Idle);
    ++m_run;
    m_pathPending = false;
    m_motion.reset();
    Changed();
}

void SimMachine::SetRunLength(std::chrono::milliseconds length)
{
    std::lock_guard lock(m_mutex);
    m_runLength = length;
}

void SimMachine::SetRunTimeUpListener(std::function<void()> listener)
{
    std::lock_guard lock(m_mutex);
    m_runTimeUpListener = std::move(listener);
}

// Sends an int code followed by the text as message 0x26; the machine does not wait for any reply.
void SimMachine::SendDialogCommand(int code, const std::string& text)
{
    ZEL::NCCPMessage message;
    message.PutInt(code);
    message.PutString(text.c_str());
    m_messages.SendMessage(ZEL::kMessageDialogCommand, SimMessage::Bytes(message.Data(), message.Data() + message.GetLength()),
                           false);
}

// Called from the constructor with m_mutex held. It finishes with EnterState(Idle), which
// publishes busy, the display text and the acceptance table.
void SimMachine::PublishInitialItems()
{
    for (std::size_t axis = 0; axis < m_config.axes.size(); ++axis) {
        const int index = static_cast<int>(axis);
        m_messages.SetItem(kItemActualPosition, index, m_shown[axis]);
        m_messages.SetItem(kItemCommandedPosition, index, m_shown[axis]);
        m_messages.SetItem(kItemActualFeed, index, 0);
        m_messages.SetItem(kItemDriveFault, index, 0);
    }
    // Analog outputs at half scale, inputs at a quarter: counts of 0.01 % of full scale.
    for (std::size_t channel = 0; channel < m_config.analogOutputs.size(); ++channel)
        m_messages.SetItem(kItemAnalogOutput, static_cast<int>(channel), 5000);
    for (std::size_t channel = 0; channel < m_config.analogInputs.size(); ++channel)
        m_messages.SetItem(kItemAnalogInput, static_cast<int>(channel), 2500);
    for (int output = 0; output < m_config.digitalOutputs; ++output)
        m_messages.SetItem(kItemDigitalOutput, output, 0);
    for (int input = 0; input < m_config.digitalInputs; ++input)
        m_messages.SetItem(kItemDigitalInput, input, 0);
    m_messages.SetItem(kItemFeedOverride, 0, kFullOverride);
    m_messages.SetItem(kItemAnalogOverride, 0, kFullOverride);
    m_messages.SetItem(kItemDwellOverride, 0, kFullOverride);
    m_messages.SetItem(kItemProgrammedDwell, 0, 0);
    m_messages.SetItem(kItemJobTime, 0, 0);
    m_messages.SetTextItem(kItemMachineComment, 0, "");
    m_messages.SetTextItem(kItemJobName, 0, "");
    m_messages.SetItem(kItemCurrentTool, 0, 1);
    m_messages.SetItem(kItemDrivePower, 0, 0);
    for (const int variable : kPresetVariables)
        m_messages.SetItem(kItemVariable, variable, 0);
    // Reports under item 44 that the set-variable command, code 30, is accepted.
    m_messages.SetItem(kItemVariableAccepted, kSetVariable, 1);
    EnterState(SimMachineState::Idle);
}

// Writes 1 or 0 for each reported code from Accepts in the current state.
void SimMachine::PublishAcceptedCommands()
{
    for (const int code : kReportedCommands)
        m_messages.SetItem(kItemCommandAccepted, code, Accepts(code) ? 1 : 0);
}

// Must be called with m_mutex held, since WaitUntil reads the counter under the same lock.
void SimMachine::Changed()
{
    ++m_changes;
    m_changed.notify_all();
}

SimMachineState SimMachine::State() const
{
    std::lock_guard lock(m_mutex);
    return m_state;
}

int SimMachine::JogSpeed(int axis) const
{
    std::lock_guard lock(m_mutex);
    return axis >= 0 && axis < static_cast<int>(m_jogSpeeds.size()) ? m_jogSpeeds[static_cast<std::size_t>(axis)] : 0;
}

bool SimMachine::IsKeyDown(int key) const
{
    std::lock_guard lock(m_mutex);
    return m_keysDown.count(key) != 0;
}

// The lock is not held while the condition runs, so the condition may call getters that lock
// m_mutex themselves.
bool SimMachine::WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) const
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        unsigned seen = 0;
        {
            std::lock_guard lock(m_mutex);
            seen = m_changes;
        }
        if (condition())
            return true;
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
            return false;
        std::unique_lock lock(m_mutex);
        // Wakes on the next call to Changed, or after at most 20 ms, so a condition that becomes
        // true without Changed is still seen.
        m_changed.wait_until(lock, std::min(deadline, now + std::chrono::milliseconds(20)),
                             [&] { return m_changes != seen; });
    }
}

}  // namespace sim
