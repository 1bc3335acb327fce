#pragma once
// The model of Serialmark's main dialog: the run of one press of Engrave (open the job file and the station's
// default connection, build each part's program, have its serial numbers issued (SerialNumberIssuer), stream
// the program through the HPGL translator), the half-second poll for the controller's end-of-job report, the
// job's end (JobEnd), the repeats of a grid of parts and cancelling; the dialog shows its StationView. A
// failure of the job file ends the run with the file's name and SQLite's message. Everything runs on the
// dialog's thread; the seams let the GUI drive the timer and tests drive time.

#include "CControllerLink.h"
#include "CJobDatabase.h"
#include "CJobItem.h"
#include "EngravingProgram.h"
#include "JobStatus.h"
#include "LocalLogDatabase.h"
#include "SerialNumberIssuer.h"
#include "StationView.h"
#include "StreamingSink.h"

#include <IPrompt.h>
#include <SqliteError.h>

#include <ctime>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace serialmark {

struct StationSeams {
    platform::IPrompt* prompt = nullptr;
    std::function<void()> pumpOne;                 // lets one waiting window message run
    std::function<void(bool start)> statusTimer;   // starts (true) or stops timer 105, period 500 ms
    std::function<std::tm()> localTime;            // none: the system's local time
    std::function<void(int milliseconds)> pause;   // none: sleep
    std::function<void(const std::string& program)> showPreview;   // the preview dialog, shown modally
    station::LinkEnvironment link;
    std::string translatorProject = "TSQ.INI";
};

// Who engraves where, as the start-up and the settings give it.
struct StationSetup {
    std::string dataDir;
    std::string stationId;
    std::string userId;
    std::string captureFile;
    bool logPreviews = false;
    std::string localLogFile;
};

class SerialmarkStation {
public:
    SerialmarkStation(StationSeams seams, StationSetup setup);
    ~SerialmarkStation();
    SerialmarkStation(const SerialmarkStation&) = delete;
    SerialmarkStation& operator=(const SerialmarkStation&) = delete;

    // The job list: the names of the data folder's "*.tsq" files (any letter case), without the extension.
    const std::vector<std::string>& Jobs() const { return m_jobs; }
    void LoadJobList();
    void SelectJob(const std::string& name) { m_selectedJob = name; }
    void SetDualSpindle(bool on) { m_dualSpindle = on; }
    // The number the next run engraves on its first part instead of composing one; empty: none.
    void SetOverrideSerial(const std::string& number) { m_overrideSerial = number; }
    const std::string& OverrideSerial() const { return m_overrideSerial; }

    void OnEngrave();
    void OnPreview();
    // Engraves (or, with `preview`, shows) the first part of a run with the operator's number.
    void OnOverride(const std::string& number, bool preview);
    bool OpenDefaultConnection();
    void RunEngraveJob();
    void NextRepeat();
    void OnTimer();
    void JobEnded(const std::string& status, char letter);
    void AddLocalLogRow(const std::string& serialNumber);
    void OpenLocalLog();
    void ShowLapseTimes();
    void OnResetLapseA() { ResetLapse('A'); }
    void OnResetLapseB() { ResetLapse('B'); }
    void CancelJob();
    // Exit, Escape or the close box: while a job runs the operator confirms first (false: the dialog stays);
    // then the job is cancelled and the local log closed, and the dialog may end.
    bool ConfirmExit();
    void SetStatus(const std::string& text) { m_view.SetStatus(text); }
    void SetBusy(bool busy);

    const StationView& View() const { return m_view; }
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

    void Show(const std::string& text, unsigned style = platform::MB_OK);
    int Ask(const std::string& text);
    void Pause(int milliseconds);
    void Pump();
    void Timer(bool start);
    std::tm Now() const;
    bool StillRunning(unsigned run) const { return m_running && m_run == run; }
    std::string JobPath() const;

    void StartRun();
    void JobFileFailed(const platform::SqliteError& error);
    // A failure for the message box and the program's log (its standard error).
    void Report(const std::string& text);
    void BuildItems(unsigned run);
    void EngraveSerialItems(const CJobItem& item, unsigned run);
    bool EngraveAgain(SerialNumberIssuer& issuer, IssuedSerials& issued, const IssueRequest& request);
    void EngraveSerialText(const CJobItem& item, const std::string& number, const std::string& spindle);
    bool StreamProgram(unsigned run);
    void EndRun(const std::string& status);
    void CloseCapture();
    void ResetLapse(char spindle);

    bool SendText(const std::string& text);

    StationSeams m_seams;
    StationSetup m_setup;
    StationView m_view;
    CControllerLink m_link;
    CJobDatabase m_job;
    EngravingProgram m_program;
    std::unique_ptr<LocalLogDatabase> m_localLog;
    std::vector<std::string> m_jobs;
    std::vector<std::string> m_jobFiles;
    std::string m_selectedJob;

    // The run.
    bool m_running = false;
    unsigned m_run = 0;   // counts runs and cancels: a build or stream checks that its run still stands
    bool m_preview = false;
    bool m_dualSpindle = false;
    bool m_abort = false;
    bool m_captureOpen = false;
    std::fstream m_capture;
    std::tm m_startTime{};
    JobParameters m_parameters;
    long m_xRemaining = 0;
    double m_xOffset = 0.0;
    double m_yOffset = 0.0;
    std::string m_firstSerial;
    std::string m_secondSerial;
    std::string m_overrideSerial;
    EndReportScanner m_endReport;
    StreamingSink* m_sink = nullptr;
};

}  // namespace serialmark
