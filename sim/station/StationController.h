#pragma once
// The simulated station controller on bytes and a clock, without a port. Its answers are modelled on what the
// station tools rely on, nothing more (docs/station-sim.md):
//
// - 0x91 answers ">" and " " and echoes the next 64 bytes; after them 0x8C or 0x91 returns it to idle (an
//   0x91 that follows the 0x8C belongs to the same farewell and starts nothing);
// - 0xE4 answers the status word, low byte first; 0xED the second status byte and one padding byte;
// - "end_plot" ended by CR starts the job's end: after the set delay it sends 0x06 'E' and the completion
//   code; "end_plot" ended by LF aborts the job (no report);
// - a CR-terminated line holding "ifmissing upload_tool_time" answers ";"; the line "upload_tool_time"
//   answers "#", at once the count digit, then ",total\n", ",tool 1\n", ",tool 2\n".
//
// Every byte received is recorded, and the CR-terminated lines of the stream are kept (empty ones left out). What it says is queued
// as separate writes, each with the time it is due (TakeDue). Not thread-safe: the simulators lock it.

#include "StationFaults.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace sim {

class StationController {
public:
    using Clock = std::chrono::steady_clock;
    // One line per thing received, for a person watching (stationsim).
    using Observer = std::function<void(const std::string& what)>;

    static constexpr int kEchoLength = 64;

    void Receive(const std::uint8_t* bytes, std::size_t count, Clock::time_point now);
    // The writes whose time has come, in order, each to go out on its own.
    std::vector<std::string> TakeDue(Clock::time_point now);

    // Script.
    void SetStatus(std::uint16_t word, std::uint8_t second) { m_statusWord = word, m_secondStatus = second; }
    void SetCompletion(char code, std::chrono::milliseconds delay) { m_completion = code, m_endDelay = delay; }
    void SetToolTimes(int total, int tool1, int tool2, int count = 2);
    // The gap between the two writes of a split end report (longer than a poll of the end report).
    void SetSplitGap(std::chrono::milliseconds gap) { m_splitGap = gap; }
    StationFaults& Faults() { return m_faults; }
    void SetObserver(Observer observer) { m_observer = std::move(observer); }
    // The controller stops taking bytes until then (the line backs up).
    void PauseReads(Clock::time_point until) { m_pausedUntil = until; }
    bool ReadsPaused(Clock::time_point now) const { return now < m_pausedUntil; }

    // What was received.
    const std::string& Received() const { return m_received; }
    const std::vector<std::string>& Lines() const { return m_lines; }
    int EndReports() const { return m_endReports; }
    int AbortedJobs() const { return m_aborted; }
    bool JobRunning() const { return m_jobEndsAt.has_value(); }
    bool Echoing() const { return m_echo == Echo::Echoing; }

private:
    enum class Echo { Idle, Echoing, Echoed, Closing };

    void OnByte(std::uint8_t byte, Clock::time_point now);
    bool OnImmediate(std::uint8_t byte, Clock::time_point now);
    void OnEchoByte(std::uint8_t byte, Clock::time_point now);
    void OnLineEnd(char end, Clock::time_point now);
    void Say(std::string bytes, Clock::time_point due);
    void SayStatus(std::string bytes, Clock::time_point due);
    void SayEndReport(Clock::time_point now);
    void Observe(const std::string& what);

    std::uint16_t m_statusWord = 0x0200;   // ready
    std::uint8_t m_secondStatus = 0;
    char m_completion = '0';
    std::chrono::milliseconds m_endDelay{200};
    std::chrono::milliseconds m_splitGap{700};
    int m_toolCount = 2;
    int m_toolTimes[3] = {0, 0, 0};
    StationFaults m_faults;
    Observer m_observer;
    Clock::time_point m_pausedUntil{};

    Echo m_echo = Echo::Idle;
    int m_echoLeft = 0;
    std::string m_echoed;
    std::string m_line;
    std::optional<Clock::time_point> m_jobEndsAt;

    std::string m_received;
    std::vector<std::string> m_lines;
    int m_endReports = 0;
    int m_aborted = 0;

    struct Write {
        Clock::time_point due;
        std::string bytes;
    };
    std::deque<Write> m_output;
};

}  // namespace sim
