#pragma once
// The model of Serialmark's main dialog: the job list, the operator's choices (job, dual-spindle mode, an
// override number), the local log, the elapsed-time counters and the end of the dialog. A press of Engrave or
// Preview, the poll and Cancel go to its EngravingRun; the dialog shows its StationView.

#include "EngravingRun.h"
#include "LocalLogDatabase.h"
#include "StationSeams.h"
#include "StationSetup.h"
#include "StationView.h"

#include <IPrompt.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace serialmark {

class SerialmarkStation {
public:
    SerialmarkStation(StationSeams seams, StationSetup setup);
    SerialmarkStation(const SerialmarkStation&) = delete;
    SerialmarkStation& operator=(const SerialmarkStation&) = delete;

    // The job list: the names of the data folder's "*.tsq" files (any letter case), without the extension.
    const std::vector<std::string>& Jobs() const { return m_jobs; }
    void LoadJobList();
    void SelectJob(const std::string& name) { m_selectedJob = name; }
    void SetDualSpindle(bool on) { m_dualSpindle = on; }
    // The number the next run engraves on its first part instead of composing one; empty: none.
    void SetOverrideSerial(const std::string& number) { m_run.SetOverrideSerial(number); }
    const std::string& OverrideSerial() const { return m_run.OverrideSerial(); }

    void OnEngrave() { m_run.Engrave(SelectedJob()); }
    void OnPreview() { m_run.Preview(SelectedJob()); }
    // Engraves (or, with `preview`, shows) the first part of a run with the operator's number.
    void OnOverride(const std::string& number, bool preview);
    void OnTimer() { m_run.OnTimer(); }
    void OpenLocalLog();
    void ShowLapseTimes() { m_view.ShowLapseTimes(); }
    void OnResetLapseA() { ResetLapse('A'); }
    void OnResetLapseB() { ResetLapse('B'); }
    void CancelJob() { m_run.Cancel(); }
    // Asks `question` and gives IDYES or IDNO, or 0 when the box closed by itself because `stillAsked` turned
    // false first.
    using AskWhile = std::function<int(const std::string& question, const std::function<bool()>& stillAsked)>;
    // Exit, Escape or the close box: while a job runs the operator confirms first, through `ask` (none: the
    // prompt) (false: the dialog stays); a run that ends while the question is up needs no answer. Then the job
    // is cancelled and the local log closed, and the dialog may end.
    bool ConfirmExit(const AskWhile& ask = {});

    const StationView& View() const { return m_view; }
    bool Running() const { return m_run.Running(); }
    const std::string& Program() const { return m_run.Program(); }
    const std::string& FirstSerial() const { return m_run.FirstSerial(); }
    const std::string& SecondSerial() const { return m_run.SecondSerial(); }
    CControllerLink& Link() { return m_run.Link(); }

private:
    RunJob SelectedJob() const;
    std::string JobPath() const;
    void Show(const std::string& text);
    void ResetLapse(char spindle);

    platform::IPrompt* m_prompt;
    StationSetup m_setup;
    StationView m_view;
    std::unique_ptr<LocalLogDatabase> m_localLog;
    EngravingRun m_run;   // after the view and the local log it writes to, so it ends before them
    std::vector<std::string> m_jobs;
    std::vector<std::string> m_jobFiles;
    std::string m_selectedJob;
    bool m_dualSpindle = false;
};

}  // namespace serialmark
