/*
 * Runs the simulated RQ machine on raw bytes. A PrivateFrameReader splits the host's bytes into
 * text, handled by OnText, and frames, handled by OnFrame, and this class routes them. Text lines
 * go to the pendant and the firmware. Frames either build a job or, while RqFirmware is receiving
 * a module, go to that module. Requests, reboots and session and online notices are handled here
 * as well. Everything the machine says passes through Say into m_output, which the caller drains
 * with TakeOutput. Both Receive and Tick set m_now first, so frame handlers and timers share that
 * one time. Tick drives the firmware's timers and the end of a running job.
 */
#include "RqMachine.h"

#include <ComtrellWire.h>

#include <fmt/format.h>

#include <utility>

namespace sim {

namespace {

using comtrell::kHostAck;
constexpr char kEot = 0x04;

// A host frame is 0xAD, the command byte, the argument and 0xAC. For example, HostFrame('P', "X")
// gives AD 50 58 AC.
std::string HostFrame(char command, const std::string& argument) {
    return std::string(1, '\xAD') + command + argument + '\xAC';
}

// Control and non-ASCII bytes are written as hex in angle brackets, so "A\r" shows as "A<0D>".
std::string Shown(const std::string& text) {
    std::string shown;
    for (unsigned char c : text) {
        if (c < 0x20 || c >= 0x7F) {
            shown += fmt::format("<{:02X}>", c);
        } else {
            shown.push_back(static_cast<char>(c));
        }
    }
    return shown;
}

}  // namespace

RqMachine::RqMachine()
    : m_reader(comtrell::IsHostLetter,
               [this](const std::uint8_t* b, std::size_t n) { OnText(b, n); },
               [this](char letter, const std::string& payload) { OnFrame(letter, payload); }) {}

void RqMachine::Receive(const std::uint8_t* bytes, std::size_t count, Clock::time_point now) {
    // The time is set before feeding, so a job end or a reboot handled during Feed uses this time.
    m_now = now;
    m_reader.Feed(bytes, count);
}

void RqMachine::Tick(Clock::time_point now) {
    m_now = now;
    // The firmware's reboot is handled first, then its FIRMWARE write, then the end of any job.
    switch (m_firmware.Tick(now)) {
    case RqFirmware::Boot::NoInitReached: Say(m_firmware.PromptAfterNoInit()); break;
    case RqFirmware::Boot::NormalBoot: SendReset(m_bootText); break;
    case RqFirmware::Boot::None: break;
    }
    Say(m_firmware.FirmwareWritten(now));
    if (!m_runningUntil || now < *m_runningUntil) return;
    m_runningUntil.reset();
    ++m_jobsEnded;
    // std::exchange sends the pending end code and resets it to '0', so a code set by
    // SetNextEndCode applies to one job only. By default the report is ACK "E0", then "JOB_TIME
    // 12.5" CR LF EOT.
    Say(HostFrame(0x05, std::string(1, kHostAck) + "E" + std::exchange(m_endCode, '0')));
    Say(HostFrame('P', "JOB_TIME " + m_jobTime + "\r\n" + kEot));
    Observe("job ended");
}

std::string RqMachine::TakeOutput() {
    std::string output;
    output.swap(m_output);
    return output;
}

void RqMachine::SetObserver(Observer observer) {
    // The observer is copied for the machine and moved into the firmware, so both report to the
    // same one.
    m_observer = observer;
    m_firmware.SetObserver(std::move(observer));
}

void RqMachine::SetValidation(int code, std::string reason) {
    // Code 0 gives the answer "0"; code 3 with reason "bad" gives "3 bad".
    m_validationAnswer = code == 0 ? "0" : fmt::format("{} {}", code, reason);
}

void RqMachine::Emit(const std::string& bytes) {
    Say(bytes);
}

void RqMachine::SendPendant(const std::string& text) {
    // The pendant takes note of the text before the frame is said.
    m_pendant.OnPendantMessage(text);
    Say(HostFrame(0x05, text));
}

void RqMachine::SendDigitizeStart(char type, const std::string& name) {
    Say(HostFrame(0x06, std::string(1, kHostAck) + "S" + type + "x" + name + kHostAck));
}

void RqMachine::SendDigitizeData(const std::string& data, std::size_t frameSize) {
    // A frame size of 0 is treated as 1; otherwise at would never advance and the loop would not
    // end. Ten bytes with a frame size of 4 are sent as frames of 4, 4 and 2.
    if (frameSize == 0) frameSize = 1;
    for (std::size_t at = 0; at < data.size(); at += frameSize) Say(HostFrame(0x06, data.substr(at, frameSize)));
}

void RqMachine::SendDigitizeEnd() {
    Say(HostFrame(0x06, std::string(1, kHostAck) + "E00"));
}

void RqMachine::SendReset(const std::string& bootText) {
    // A reset ends a running job and drops a half-received job, but leaves the firmware's module
    // state as it is.
    m_runningUntil.reset();
    m_partial.reset();
    Say("\x11" + bootText + kHostAck);
}

void RqMachine::NewConnection() {
    m_reader.Reset();
    if (m_partial) Observe("job dropped with its connection: " + Shown(m_partial->name));
    m_partial.reset();
}

void RqMachine::RequestSleep() {
    Say(comtrell::EncodeFrame(comtrell::kSleepRequest));
}

void RqMachine::RequestWakeup() {
    Say(comtrell::EncodeFrame(comtrell::kWakeupRequest));
}

// Host text: 0xAD comes doubled (the frame reader hands both bytes on together).
void RqMachine::OnText(const std::uint8_t* bytes, std::size_t count) {
    std::string decoded;
    for (std::size_t i = 0; i < count; ++i) {
        decoded.push_back(static_cast<char>(bytes[i]));
        // A pair of 0xAD bytes is reduced to one. A pair is recognised only when both bytes arrive
        // in the same call.
        if (bytes[i] == comtrell::kFrameStart && i + 1 < count && bytes[i + 1] == comtrell::kFrameStart) ++i;
    }
    // The recorded text keeps CR, LF and EOT; only the line buffer leaves them out.
    m_text += decoded;
    for (char c : decoded) {
        if (c == '\n' || c == '\r') {
            // Empty lines are skipped, so CR LF ends a line only once.
            if (!m_line.empty()) {
                m_lines.push_back(m_line);
                Observe("line: " + Shown(m_line));
                if (m_pendant.OnLine(m_line)) Observe("screen:\n" + m_pendant.ScreenText());
                Say(m_firmware.OnLine(m_line));
            }
            m_line.clear();
        } else if (c == kEot) {
            Say(m_firmware.OnEndOfTransmission());
        } else {
            m_line.push_back(c);
        }
    }
}

void RqMachine::OnFrame(char letter, const std::string& payload) {
    // A module-begin frame always goes to the firmware. Data, end and abort frames go there only
    // while a module is being received; otherwise they belong to a job.
    bool moduleFrame = letter == comtrell::kModuleBegin ||
                       (m_firmware.ReceivingModule() &&
                        (letter == comtrell::kJobData || letter == comtrell::kJobEnd || letter == comtrell::kJobAbort));
    if (moduleFrame) {
        OnModuleFrame(letter, payload);
        return;
    }
    switch (letter) {
    case comtrell::kReboot:
        m_runningUntil.reset();
        // A reboot ends a running job and drops a half-received job before the firmware handles
        // it.
        m_partial.reset();
        Say(m_firmware.OnReboot(payload, m_now));
        break;
    case comtrell::kJobBegin:
        // The first payload byte is the job kind and the rest is the name; an empty payload gives
        // kind '?' and an empty name. A new begin replaces any half-received job.
        m_partial = RqJob{payload.empty() ? '?' : payload[0], payload.empty() ? "" : payload.substr(1), {}};
        Observe("job begins: " + Shown(m_partial->name) + " (" + m_partial->kind + ")");
        Acknowledge();
        break;
    case comtrell::kJobData:
        // Data with no job begun is still acknowledged, but the data is dropped.
        if (m_partial) m_partial->data += payload;
        Acknowledge();
        break;
    case comtrell::kJobEnd:
        if (m_partial) {
            Observe(fmt::format("job received: {} ({} bytes)", Shown(m_partial->name), m_partial->data.size()));
            m_jobs.push_back(std::move(*m_partial));
            m_partial.reset();
            // A stored job runs until now plus the run time; a second job end while one is running
            // restarts the timer.
            m_runningUntil = m_now + m_runTime;
        }
        Acknowledge();
        break;
    case comtrell::kJobAbort:
        if (m_partial) {
            ++m_aborted;
            Observe(fmt::format("job aborted: {} ({} bytes dropped)", Shown(m_partial->name), m_partial->data.size()));
        }
        m_partial.reset();
        Acknowledge();
        break;
    case comtrell::kRequest:
        OnRequest(payload);
        break;
    case comtrell::kHostSession:
        ++m_hostSessions;
        Observe("host session");
        break;
    case comtrell::kOnline:
        // Only the payload "1" means online; any other payload means offline.
        m_online = payload == "1";
        Observe(*m_online ? "online" : "offline");
        break;
    default:
        break;
    }
}

// A module's frames go to the firmware. A machine whose acknowledgements stopped in the middle of a module
// hangs: it takes nothing more of that module.
void RqMachine::OnModuleFrame(char letter, const std::string& payload) {
    // Once the fault has stopped acknowledgements, every later frame of that module is ignored,
    // including its end and its abort, and none is acknowledged.
    if (!m_firmware.Acknowledges()) return;
    switch (letter) {
    case comtrell::kModuleBegin:
        m_firmware.OnModuleBegin(payload);
        Acknowledge();
        break;
    case comtrell::kJobData:
        m_firmware.OnModuleData(payload);
        // A data frame is acknowledged only if acknowledgements still hold after its bytes are
        // added, so the frame that reaches the limit goes unanswered.
        if (m_firmware.Acknowledges()) Acknowledge();
        break;
    case comtrell::kJobEnd: {
        std::string answer = m_firmware.OnModuleEnd(m_now);
        // The acknowledgement goes out before the stored-or-refused answer frame.
        Acknowledge();
        Say(answer);
        break;
    }
    default:
        // Only the job-abort letter reaches this case.
        m_firmware.OnModuleAbort();
        Acknowledge();
        break;
    }
}

void RqMachine::OnRequest(const std::string& payload) {
    // An empty request is ignored and is not recorded. A request with an unknown first byte is
    // recorded and observed but gets no reply.
    if (payload.empty()) return;
    m_requests.push_back(payload);
    Observe("request: " + Shown(payload));
    switch (payload[0]) {
    case comtrell::kAskMode:
        Reply(comtrell::kAskMode, std::to_string(m_mode));
        break;
    case comtrell::kAskExecuting:
        Reply(comtrell::kAskExecuting, IsExecuting() ? "1" : "0");
        break;
    case comtrell::kAskPrejobTable:
        Reply(comtrell::kAskPrejobTable, m_prejobTable);
        break;
    case comtrell::kAskValidate:
        Reply(comtrell::kAskValidate, m_validationAnswer);
        break;
    default:
        break;
    }
}

void RqMachine::Acknowledge() {
    Say(comtrell::EncodeFrame(comtrell::kAcknowledge));
}

void RqMachine::Reply(char what, const std::string& answer) {
    // The reply payload is the request letter followed by the answer, for example the mode letter
    // followed by "2".
    Say(comtrell::EncodeFrame(comtrell::kReply, what + answer));
}

void RqMachine::Say(const std::string& bytes) {
    // A silent machine drops everything, including acknowledgements and reports; it still receives
    // and records.
    if (!m_silent) m_output += bytes;
}

void RqMachine::Observe(const std::string& what) {
    if (m_observer) m_observer(what);
}

}  // namespace sim
