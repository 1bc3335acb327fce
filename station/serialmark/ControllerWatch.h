#pragma once
// Whether the controller is still there while a part runs on it: its program sent whole, its end not yet
// reported. The controller says nothing of its own until that end, so silence alone proves nothing: the watch
// asks for the second status byte now and then (an immediate byte, which the controller answers at once, also
// while it engraves) and counts the controller as lost when nothing at all has come back for the set time, or
// at once when the link itself has gone (a TCP connection closed, a serial line hung up).
//
// Any byte counts as an answer: the reply shares the reads in which the run looks for the end report. The
// status byte and its padding are often 0x00, so NUL bytes reach the reader while the watch runs.
//
// Silence counts only while the controller has nothing of ours left to read. While bytes of the program still
// wait in the serial port's output queue (a controller that holds the line with its handshake while it takes
// the program) it is busy, and a question would only wait behind them: none is asked, and the watch tells
// instead whether the controller takes those bytes at all.

#include "CControllerLink.h"

#include <IClock.h>

#include <chrono>
#include <optional>
#include <string>

namespace serialmark {

// "3 seconds", "0.6 seconds".
std::string SecondsText(std::chrono::milliseconds time);

// What became of a link that has gone: "the connection to 10.0.0.5:2000 was closed", "the serial line COM1
// hung up".
std::string WhyLinkLost(const CControllerLink& link);

class ControllerWatch {
public:
    ControllerWatch(CControllerLink& link, platform::IClock& clock);

    // The part's program has been sent: from now on the controller must answer within `lostAfter`.
    void Start(std::chrono::milliseconds lostAfter);
    // The part ended, or the run did: NUL bytes are dropped again.
    void Stop();
    bool Watching() const { return m_watching; }

    // After each read of the poll, with the count that read gave: why the controller counts as lost, or none
    // while it is there (the next question goes out when it is due).
    std::optional<std::string> Check(int received);
    // Bytes of ours have waited in the output queue for the set time without the controller taking one.
    bool TakesNoData() const { return m_takesNoData; }

private:
    void Ask();
    std::string Silence() const;

    CControllerLink& m_link;
    platform::IClock& m_clock;
    bool m_watching = false;
    std::chrono::milliseconds m_lostAfter{0};
    platform::IClock::Duration m_askEvery{};
    platform::IClock::TimePoint m_lastHeard{};
    platform::IClock::TimePoint m_lastAsked{};
    int m_queued = 0;   // bytes of ours in the output queue at the last check
    platform::IClock::TimePoint m_lastTaken{};   // when the controller last took some of them
    bool m_takesNoData = false;
};

}  // namespace serialmark
