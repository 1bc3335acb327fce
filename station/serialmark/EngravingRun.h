#pragma once
// The run of one press of Engrave: open the job file and the station's default connection, build each part's
// program, have its serial numbers issued (SerialNumberIssuer), stream the program through the HPGL
// translator, poll every half second for the controller's end-of-job report, end the part (JobEnd), go on
// with the repeats of a grid of parts, or be cancelled. A preview run builds the first part and shows it
// instead of sending it. A failure of the job file ends the run with the file's name and SQLite's message.
//
// Everything runs on the dialog's thread, and the long steps let window messages run: a cancel or a poll tick
// can come while a part is built or streamed, so each step checks that its run still stands before it goes on.

#include "CControllerLink.h"
#include "CJobDatabase.h"
#include "CJobItem.h"
#include "ControllerWatch.h"
#include "EngravingProgram.h"
#include "JobStatus.h"
#include "LocalLogDatabase.h"
#include "SerialNumberIssuer.h"
#include "StationSeams.h"
#include "StationSetup.h"
#include "StationView.h"
#include "StreamingSink.h"

#include <SqliteError.h>

#include <ctime>
#include <fstream>
#include <optional>
#include <string>

namespace serialmark {

// The job a press of Engrave runs, as the dialog's controls give it when the run starts.
struct RunJob {
    std::string name;   // the job's name, as the local log records it
    std::string path;   // its job file
    bool dualSpindle = false;
};

class EngravingRun {
public:
    // The run writes the dialog's state into `view`, which must outlive it.
    EngravingRun(StationSeams seams, StationSetup setup, StationView& view);
    ~EngravingRun();
    EngravingRun(const EngravingRun&) = delete;
    EngravingRun& operator=(const EngravingRun&) = delete;

    // The local log the run's numbers go to beside the job file's Log; none: no local log.
    void SetLocalLog(LocalLogDatabase* localLog) { m_localLog = localLog; }
    // The number the next run engraves on its first part instead of composing one; empty: none.
    void SetOverrideSerial(const std::string& number) { m_overrideSerial = number; }
    const std::string& OverrideSerial() const { return m_overrideSerial; }

    // A press of Engrave: starts a run of `job`; while one runs, asks whether to cancel it instead.
    void Engrave(const RunJob& job);
    // A press of Preview: builds the first part of `job` and shows it; nothing is sent.
    void Preview(const RunJob& job);
    // Timer 105: reads what the controller sent; its end report ends the part.
    void OnTimer();
    // Ends the run at once: the controller gets the cancel text, nothing more is sent or logged.
    void Cancel();

    bool Running() const { return m_running; }
    const std::string& Program() const { return m_program.Text(); }
    const std::string& FirstSerial() const { return m_firstSerial; }
    const std::string& SecondSerial() const { return m_secondSerial; }
    CControllerLink& Link() { return m_link; }

private:
    struct JobParameters {
        bool millimetres = false;
        double diameter = 0.0;
        long xRepeats = 0;
        double xIncrement = 0.0;
        long yRepeats = 0;
        double yIncrement = 0.0;
        double feedRate = 0.0;
    };

    void StartRun();
    bool OpenDefaultConnection();
    void RunEngraveJob();
    // Whether the controller reports ready for the next part; when it does not, the run has been stopped with a
    // message that names the last part engraved.
    bool StationTakesThePart(unsigned run);
    // "part 2 of 6"
    std::string PartOfRun() const;
    // The last part of this run that the controller reported engraved, for the messages of a stopped run.
    std::string LastPartEngraved() const;
    // Gives the part's Log rows the status (a part that did not run to its end); false after the job file's
    // failure was shown.
    bool MarkPartRows(const char* status);
    void BuildItems(unsigned run);
    // Why the part's items cannot be engraved whole in their fonts: a text item's character, or one that the
    // serial-number rule (or the override) can make; none when all can.
    std::optional<std::string> WhyItemsNotEngravable(const CJobItemList& items) const;
    void RefuseEngraving(const std::string& why);
    void EngraveSerialItems(const CJobItem& item, unsigned run);
    bool EngraveAgain(SerialNumberIssuer& issuer, IssuedSerials& issued, const IssueRequest& request);
    bool EngraveSerialText(const CJobItem& item, const std::string& number, const std::string& spindle);
    bool StreamProgram(unsigned run);
    // The translator's send of the part's texts: what the link took, and whether the line takes data at all.
    int SendPart(const char* bytes, int count);
    // The controller took bytes of ours (true), or none for the silence limit (false): the operator is told once
    // when the line stops taking data, and the status line says so until it takes data again. The run waits on.
    void NoteLineTakesData(bool takes);
    // The controller went away while the part ran on it: the run ends with a message about the part.
    void ControllerLost(const std::string& why);
    // "SN-0042", or "SN-0042 and SN-0043" for two spindles; empty: the part has none.
    std::string PartSerials() const;
    void NextRepeat();
    // Records the part's end; false when its tool times could not all be read.
    bool JobEnded(const std::string& status, char letter);
    // The link went away as the part's end was recorded: one message says so, and the run ends.
    void LinkLostAfterPart(bool ended, bool toolTimesRead);
    std::int64_t AddLocalLogRow(const std::string& serialNumber);
    void JobFileFailed(const platform::SqliteError& error);
    void EndRun(const std::string& status);
    void CloseCapture();

    void SetStatus(const std::string& text) { m_view.SetStatus(text); }
    void SetBusy(bool busy);
    // A failure for the message box and the program's log (its standard error).
    void Report(const std::string& text);
    void Show(const std::string& text, unsigned style = platform::MB_OK);
    int Ask(const std::string& text);
    bool SendText(const std::string& text);
    void Pause(int milliseconds);
    void Timer(bool start);
    std::tm Now() const;
    platform::IClock& Clock() const;
    bool StillRunning(unsigned run) const { return m_running && m_run == run; }

    StationSeams m_seams;
    StationSetup m_setup;
    StationView& m_view;
    CControllerLink m_link;
    ControllerWatch m_watch;   // while a part runs on the controller
    CJobDatabase m_job;
    EngravingProgram m_program;
    LocalLogDatabase* m_localLog = nullptr;
    RunJob m_jobToRun;

    bool m_running = false;
    unsigned m_run = 0;   // counts runs and cancels: a build or stream checks that its run still stands
    bool m_preview = false;
    bool m_abort = false;
    bool m_refused = false;   // the part cannot be engraved whole: nothing of it is sent or logged
    bool m_notLogged = false;   // the job file refused the part's row: nothing of it is sent
    bool m_captureOpen = false;
    std::fstream m_capture;
    std::tm m_startTime{};
    JobParameters m_parameters;
    long m_xRemaining = 0;
    double m_xOffset = 0.0;
    double m_yOffset = 0.0;
    std::string m_firstSerial;
    std::string m_secondSerial;
    // The keys of the part's rows in the job file's Log and in the local log, which its end stamps; 0: none.
    std::int64_t m_logRows[2] = {0, 0};
    std::int64_t m_localLogRows[2] = {0, 0};
    std::string m_overrideSerial;
    long long m_part = 0;    // the part of the run being built, sent or run, from 1
    long long m_parts = 0;   // how many parts the run has
    std::string m_lastEngraved;   // the number(s) of the run's last part that ended normally; empty: none
    EndReportScanner m_endReport;
    StreamingSink* m_sink = nullptr;   // the sink of the part streaming now
    platform::IClock::TimePoint m_lastSent{};   // when the link last took bytes of the part streaming now
    bool m_toldNoData = false;   // the operator was told that the line takes no data, and it has taken none since
};

}  // namespace serialmark
