/*
 * Turns received bytes into the controller's timed answers. Receive records every byte and, unless
 * the controller is silent, passes each one to OnByte. OnByte sends it to the echo counter, to the
 * single-byte commands, or into the line buffer that CR or LF ends. Answers go through Say into
 * m_output with due times kept non-decreasing; TakeDue first starts an end report that has fallen
 * due, then pops every write due by the given time. The echo state runs Idle, Echoing for 64
 * bytes, Echoed, then Closing after 0x8C, and falls back to Idle on the next byte.
 */
#include "StationController.h"

#include <fmt/core.h>

#include <iterator>

namespace sim {

namespace {

constexpr std::uint8_t kEchoStart = 0x91;
constexpr std::uint8_t kEchoEnd = 0x8C;
constexpr std::uint8_t kStatusWord = 0xE4;
constexpr std::uint8_t kSecondStatus = 0xED;
// The position among the 64 echoed bytes whose 0x20 bit is flipped under garbledEcho.
constexpr std::size_t kGarbledIndex = 9;
// What the controller puts out of band around a report when told to: a block the link must hold back.
constexpr const char* kBlock = "\xAD" "STATE 1" "\xAC";

}  // namespace

void StationController::SetToolTimes(int total, int tool1, int tool2, int count)
{
    // The order here is the order in which upload_tool_time replies with the times.
    m_toolTimes[0] = total;
    m_toolTimes[1] = tool1;
    m_toolTimes[2] = tool2;
    m_toolCount = count;
}

void StationController::Receive(const std::uint8_t* bytes, std::size_t count, Clock::time_point now)
{
    m_received.append(reinterpret_cast<const char*>(bytes), count);
    // Silent bytes are not parsed, so echo, line and job state do not change either.
    if (m_faults.silent)
        return;
    for (std::size_t i = 0; i < count; ++i)
        OnByte(bytes[i], now);
    if (!m_echoed.empty()) {   // the echo of one read goes out as one write
        Say(std::move(m_echoed), now);
        // A moved-from string is left in an unspecified state, so it is cleared before the next
        // echo is appended.
        m_echoed.clear();
    }
}

void StationController::OnByte(std::uint8_t byte, Clock::time_point now)
{
    // While echoing, every byte, 0x91 and CR included, is echoed rather than interpreted.
    if (m_echo == Echo::Echoing) {
        OnEchoByte(byte, now);
        return;
    }
    if (OnImmediate(byte, now))
        return;
    if (byte == '\r' || byte == '\n') {
        OnLineEnd(static_cast<char>(byte), now);
        return;
    }
    m_line += static_cast<char>(byte);
}

bool StationController::OnImmediate(std::uint8_t byte, Clock::time_point now)
{
    // Echoed and Closing last for one byte only. After an echo, the sequence 0x8C 0x91 is silent,
    // while 0x8C, 'A', 0x91 starts a new test because 'A' returns the state to Idle.
    const Echo before = m_echo;
    if (before == Echo::Echoed || before == Echo::Closing)
        m_echo = Echo::Idle;
    switch (byte) {
    case kEchoStart:
        if (before == Echo::Echoed || before == Echo::Closing) {
            Observe("echo test ended");
            return true;
        }
        Observe("echo test started");
        Say(">", now);
        Say(" ", now);
        m_echo = Echo::Echoing;
        m_echoLeft = kEchoLength;
        return true;
    case kEchoEnd:
        // Outside Echoed, 0x8C is consumed without effect and never reaches the line buffer.
        if (before == Echo::Echoed)
            m_echo = Echo::Closing;
        return true;
    case kStatusWord:
        Observe(fmt::format("status word asked: 0x{:04X}", m_statusWord));
        // Low byte first: 0x8200 goes out as 0x00 then 0x82, statusDelay after now.
        SayStatus(std::string{static_cast<char>(m_statusWord & 0xFF), static_cast<char>(m_statusWord >> 8)},
                  now + m_faults.statusDelay);
        return true;
    case kSecondStatus:
        Observe(fmt::format("second status byte asked: 0x{:02X}", m_secondStatus));
        SayStatus(std::string{static_cast<char>(m_secondStatus), '\0'}, now + m_faults.statusDelay);
        return true;
    default:
        return false;
    }
}

void StationController::OnEchoByte(std::uint8_t byte, Clock::time_point now)
{
    // The first echoed byte, taken with m_echoLeft at 64, has index 0.
    const std::size_t index = kEchoLength - m_echoLeft;
    m_echoed += static_cast<char>(m_faults.garbledEcho && index == kGarbledIndex ? byte ^ 0x20 : byte);
    // Receive flushes m_echoed after each read, so an echo spread over two reads goes out as two
    // writes.
    if (--m_echoLeft > 0)
        return;
    if (m_faults.echoTrailingCr)
        m_echoed += '\r';
    m_echo = Echo::Echoed;
    Observe("echoed 64 bytes");
}

void StationController::OnLineEnd(char end, Clock::time_point now)
{
    std::string line = std::move(m_line);
    m_line.clear();
    // A line ended by LF is checked only for the abort; it is neither kept in Lines nor answered,
    // so the LF of a CR LF pair ends an empty, ignored line.
    if (end == '\n') {
        if (line == "end_plot") {
            Observe("job aborted");
            // An abort cancels any pending report; the count rises even when no job was running.
            m_jobEndsAt.reset();
            ++m_aborted;
        }
        return;
    }
    if (line.empty())
        return;
    m_lines.push_back(line);
    Observe("line: " + line);
    if (line == "end_plot") {
        if (!m_faults.noEndReport)
            m_jobEndsAt = now + m_endDelay;
    } else if (line.find("ifmissing upload_tool_time") != std::string::npos) {
        if (!m_faults.noSemicolon)
            Say(";", now);
    } else if (line == "upload_tool_time" && !m_faults.noHash) {
        std::string reply = fmt::format("#{}", m_toolCount);
        for (int i = 0; i < 3; ++i)
            reply += fmt::format(",{}{}", m_toolTimes[i], i == 2 && m_faults.noLineFeedAfterTime ? "" : "\n");
        Say(reply, now);
    }
}

std::vector<std::string> StationController::TakeDue(Clock::time_point now)
{
    // The report's due time is the now given to TakeDue, so it is popped in this same call.
    if (m_jobEndsAt && now >= *m_jobEndsAt) {
        m_jobEndsAt.reset();
        SayEndReport(now);
    }
    std::vector<std::string> due;
    // m_output stays sorted by due time, so stopping at the first write that is not yet due misses
    // nothing.
    while (!m_output.empty() && m_output.front().due <= now) {
        due.push_back(std::move(m_output.front().bytes));
        m_output.pop_front();
    }
    return due;
}

void StationController::SayEndReport(Clock::time_point now)
{
    ++m_endReports;
    Observe(fmt::format("job ended, code {}", m_completion));
    const std::string report = std::string("\x06" "E") + m_completion;
    const std::string block = m_faults.blocksAroundEndReport ? kBlock : "";
    if (m_faults.splitEndReport) {
        // With blocks enabled, the leading block goes with 0x06 and the trailing one with 'E' and
        // the code.
        Say(block + report.substr(0, 1), now);
        Say(report.substr(1) + block, now + m_splitGap);
    } else {
        Say(block + report + block, now);
    }
}

void StationController::Say(std::string bytes, Clock::time_point due)
{
    // Writes leave in order: one never overtakes a later-due one queued before it.
    if (!m_output.empty() && m_output.back().due > due)
        due = m_output.back().due;
    m_output.push_back({due, std::move(bytes)});
}

// An immediate answer: with the fault it overtakes the writes due later (the rest of a split report).
void StationController::SayStatus(std::string bytes, Clock::time_point due)
{
    if (!m_faults.answersInsideReport) {
        Say(std::move(bytes), due);
        return;
    }
    auto at = m_output.end();
    // The search steps back over later-due writes only, so writes with equal due times keep their
    // arrival order.
    while (at != m_output.begin() && std::prev(at)->due > due)
        --at;
    m_output.insert(at, {due, std::move(bytes)});
}

void StationController::Observe(const std::string& what)
{
    if (m_observer)
        m_observer(what);
}

}  // namespace sim
