#pragma once
// The digitize service behind the Digitize window: a start message from the machine opens a run, the bytes of
// host frames 6 are collected in memory, and the end marker writes them to a file named after the run in the
// Digitize folder (a CNC run also drawn as DXF beside it). The file is written under a temporary name and
// renamed only when whole: a run that ends any other way leaves older files as they were.
//
// A run is accepted (the byte 0xAF) only once its file exists, so that the machine never streams a run that has
// nowhere to go; a refusal is logged and the pendant told. A run whose end marker never comes ends after
// idleLimit without data, so that the machine is free for the other services again.

#include "CAppProfile.h"
#include "CComtrell.h"
#include "CDigitizeBuffer.h"
#include "IDigitizeService.h"
#include "IHostTimer.h"
#include "WorkHostState.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

class CDigitizeService : public IDigitizeService {
public:
    static constexpr std::size_t kDefaultRunLimit = 64u << 20;
    static constexpr std::chrono::seconds kDefaultIdleLimit{120};
    static constexpr unsigned kTimerId = 1684;
    static constexpr unsigned kIdleCheckMs = 5000;

    struct Services {
        CComtrell& control;
        CAppProfile& profile;
        WorkHostState& state;
        // The status line (the window shows it after one blank).
        std::function<void(const std::string& text)> setStatus;
        // An error entry in the session log.
        std::function<void(const std::string& text)> logError;
        // ConvertRevdraw(program, drawing); its result is not used.
        std::function<int(const char* cncPath, const char* dxfPath)> convert;
        // The bytes a run may collect before it is cut.
        std::size_t runLimit = kDefaultRunLimit;
        // Ticks (kTimerId) while a run is open; none: a run waits for its marker however long it takes.
        IHostTimer* timer = nullptr;
        // How long a run may go without data before it is ended.
        std::chrono::steady_clock::duration idleLimit = kDefaultIdleLimit;
        // The steady clock (steady_clock::now when empty).
        std::function<std::chrono::steady_clock::time_point()> now;
        // Blocks while the pendant shows a message (none: no wait).
        std::function<void(std::chrono::milliseconds)> pause;
    };

    explicit CDigitizeService(Services services);
    ~CDigitizeService() override;
    CDigitizeService(const CDigitizeService&) = delete;
    CDigitizeService& operator=(const CDigitizeService&) = delete;

    // IDigitizeService: the host stream's frame-6 texts and plain text; a reset or sleep ends a run unwritten.
    void OnDigitizeMessage(const std::string& text) override;
    bool IsCapturing() const override { return m_digitizing; }
    bool TakesFrameData() const override { return m_digitizing || m_overrun.counting; }
    void AppendToBuffer(char byte) override;
    void FinishDigitize() override { FinishDigitize(RunEnd::Abandoned, "a machine reset or sleep mode"); }
    // A run the lost link cut keeps what came before the loss in its file; what the machine still sends for it
    // on the new link is counted and told, and the pendant learns of the cut once the link is back.
    void OnLinkLost() override;
    void OnLinkBack() override;

    void StartDigitize(const std::string& name, char typeCode);
    void FlushBuffer();
    void OnResetDigitize();
    // The timer's tick: ends a run that has had no data for idleLimit.
    void OnTimer(unsigned id);

    // The Digitize folder as read from Digitize\Path; ChooseFolder stores the operator's choice (a running run
    // keeps its output path).
    void LoadFolder();
    void ChooseFolder(const std::string& folder);
    const std::string& Folder() const { return m_folder; }

    bool OutputOpen() const { return m_output >= 0; }
    const std::string& OutputPath() const { return m_outputPath; }
    const CDigitizeBuffer& Buffer() const { return m_buffer; }

    // The class library's cause number of a file error, from errno.
    static int FileErrorCause(int error);

private:
    enum class RunEnd { Marker, Cut, Abandoned };

    // `cause` names what ended a run abandoned before its marker, for the session log. False when the run's
    // data could not be written.
    bool FinishDigitize(RunEnd end, const std::string& cause = {});
    // A run cut before its marker: what came is written, and a file that cannot be written sends the pendant
    // to the log.
    void FinishCut();
    void CountOverrun(char byte);
    void EndOverrun();
    bool CreateOutput(const std::string& name);
    void Refuse(const std::string& logText, const std::string& status);
    void RefuseSecondRun(const std::string& name, const std::string& status);
    void TellPendantToSeeTheLog();
    bool CommitOutput();
    void DiscardOutput();
    std::string ExtensionFor(char typeCode) const;
    void SetStatus(const std::string& text);
    std::chrono::steady_clock::time_point Now() const;

    Services m_s;
    std::string m_folder;
    bool m_digitizing = false;
    CDigitizeBuffer m_buffer;
    std::string m_outputPath;
    std::string m_temporaryPath;
    int m_output = -1;
    bool m_writeFailed = false;
    char m_typeCode = 0;
    // What the machine still sends for a run its pause or a lost link ended: counted up to its marker, the next
    // start or another pause, then told in the log.
    struct Overrun {
        bool counting = false;
        std::string run;
        // How the run had ended, for the log ("ended by a pause of more than 120 s").
        std::string ended;
        std::size_t bytes = 0;
        std::size_t lines = 0;
        std::string tail;
        // The link that cut the run is not back yet: its pause does not run.
        bool linkAway = false;
    } m_overrun;
    // A run was cut by the lost link: the pendant is told once the link is back.
    bool m_cutByLostLink = false;
    // Data came since the last tick; the time the last tick saw data.
    bool m_dataSinceTick = false;
    std::chrono::steady_clock::time_point m_lastData;
};
