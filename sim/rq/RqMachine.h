#pragma once
// The simulated RQ machine on bytes, without a port: it decodes what the host sends (Tarvo text with 0xAD
// doubled, and the link's private frames; docs/comtrell-protocol.md), answers requests, acknowledges job
// frames, stores a finished job and "runs" it for a set time, then reports its end in the host stream: frame 5
// ACK "E0", then frame 'P' "JOB_TIME <s>" CR LF EOT. It records every byte of text and every Tarvo line.
// Its firmware level (RqFirmware) answers the identity query, reboots, module stores and formatting.
// What it says is collected for the caller to write (TakeOutput). Not thread-safe: the simulator locks it.

#include "RqFirmware.h"
#include "RqJob.h"
#include "RqPendant.h"

#include <PrivateFrameReader.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace sim {

class RqMachine {
public:
    using Clock = std::chrono::steady_clock;
    // One line per thing received, for a person watching (rqsim).
    using Observer = std::function<void(const std::string& what)>;

    RqMachine();

    // Bytes from the host.
    void Receive(const std::uint8_t* bytes, std::size_t count, Clock::time_point now);
    // Ends a running job whose time is up.
    void Tick(Clock::time_point now);
    // A new connection begins: a frame or a job the old one left half-way is dropped.
    void NewConnection();
    // What the machine has said since the last call.
    std::string TakeOutput();

    // Script.
    void SetMode(short mode) { m_mode = mode; }
    void SetPrejobTable(std::string table) { m_prejobTable = std::move(table); }
    void SetJobRunTime(std::chrono::milliseconds time) { m_runTime = time; }
    void SetJobTime(std::string seconds) { m_jobTime = std::move(seconds); }
    // Validations answer with this code and reason; code 0 accepts.
    void SetValidation(int code, std::string reason);
    // Validations answer with this text as it stands (a machine whose answer is damaged, say).
    void SetValidationAnswer(std::string answer) { m_validationAnswer = std::move(answer); }
    // A silent machine says nothing at all (no acknowledgements, no replies, no reports).
    void SetSilent(bool silent) { m_silent = silent; }
    void SetObserver(Observer observer);
    // The text between DC1 and ACK when the machine boots after a normal reboot.
    void SetBootText(std::string text) { m_bootText = std::move(text); }
    RqFirmware& Firmware() { return m_firmware; }
    const RqFirmware& Firmware() const { return m_firmware; }
    // Any host-stream bytes (text, frames, control bytes).
    void Emit(const std::string& bytes);
    // Frame 5 with the text; the pendant takes note of start codes and keys.
    void SendPendant(const std::string& text);
    // The completion code the next job reports when it ends ("E<code>"); back to '0' after it.
    void SetNextEndCode(char code) { m_endCode = code; }
    // A digitize run in frames 6: the start message (ACK "S", type, "x", name, ACK), the data in frames of at
    // most frameSize bytes, and the end marker ACK "E00".
    void SendDigitizeStart(char type, const std::string& name);
    void SendDigitizeData(const std::string& data, std::size_t frameSize);
    void SendDigitizeEnd();
    // DC1, the boot text, ACK.
    void SendReset(const std::string& bootText);
    void RequestSleep();
    void RequestWakeup();

    // What was received.
    const std::string& ReceivedText() const { return m_text; }
    const RqPendant& Pendant() const { return m_pendant; }
    const std::vector<std::string>& TarvoLines() const { return m_lines; }
    const std::vector<RqJob>& Jobs() const { return m_jobs; }
    const std::optional<RqJob>& PartialJob() const { return m_partial; }
    const std::vector<std::string>& Requests() const { return m_requests; }
    int AbortedJobs() const { return m_aborted; }
    int HostSessions() const { return m_hostSessions; }
    int JobsEnded() const { return m_jobsEnded; }
    std::optional<bool> Online() const { return m_online; }
    bool IsExecuting() const { return m_runningUntil.has_value(); }

private:
    void OnText(const std::uint8_t* bytes, std::size_t count);
    void OnFrame(char letter, const std::string& payload);
    void OnRequest(const std::string& payload);
    void OnModuleFrame(char letter, const std::string& payload);
    void Acknowledge();
    void Reply(char what, const std::string& answer);
    void Say(const std::string& bytes);
    void Observe(const std::string& what);

    comtrell::PrivateFrameReader m_reader;
    Clock::time_point m_now{};
    std::string m_output;
    short m_mode = 2;
    std::string m_prejobTable = "TABLE_HI_Y 12.5\r\nFLUSH_CONVERTED 0\r\n\x04";
    std::chrono::milliseconds m_runTime{200};
    std::string m_jobTime = "12.5";
    std::string m_validationAnswer = "0";
    bool m_silent = false;
    Observer m_observer;
    RqPendant m_pendant;
    char m_endCode = '0';
    RqFirmware m_firmware;
    std::string m_bootText = "RQ controller boot\r\n";

    std::string m_text;
    std::string m_line;
    std::vector<std::string> m_lines;
    std::vector<RqJob> m_jobs;
    std::optional<RqJob> m_partial;
    std::vector<std::string> m_requests;
    int m_aborted = 0;
    int m_hostSessions = 0;
    int m_jobsEnded = 0;
    std::optional<bool> m_online;
    std::optional<Clock::time_point> m_runningUntil;
};

}  // namespace sim
