/*
 * Holds the station's job list, its selected job, its local log and the decision to exit, and
 * passes engraving work to its run object. LoadJobList fills two parallel lists of job names and
 * file names from the data directory, which SelectedJob and JobPath look up by name. OnOverride
 * sets the run's override only around one engrave or preview. OpenLocalLog and ConfirmExit detach
 * the local log from the run before destroying it.
 */
#include "SerialmarkStation.h"

#include "FontFolder.h"
#include "MessageCaption.h"
#include "SerialmarkSettings.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace serialmark {

namespace {

constexpr const char* kExitWhileRunning = "WARNING: Job in progress - exit anyway?";

std::string Lower(std::string text)
{
    // The cast to unsigned char keeps std::tolower's argument in range for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

}  // namespace

SerialmarkStation::SerialmarkStation(StationSeams seams, StationSetup setup)
    : m_prompt(seams.prompt), m_setup(setup), m_run(std::move(seams), std::move(setup), m_view)
{
}

void SerialmarkStation::LoadJobList()
{
    std::vector<std::pair<std::string, std::string>> found;   // name, file
    std::error_code error;
    namespace fs = std::filesystem;
    // An error opening or advancing the directory ends the listing with what was found so far, and
    // no message is shown.
    for (fs::directory_iterator it(ResolveDataPath("", m_setup.dataDir), error), end; !error && it != end;
         it.increment(error)) {
        const fs::path file = it->path().filename();
        // The extension match ignores case, so "JOB.TSQ" is listed as "JOB".
        if (Lower(file.extension().string()) == ".tsq" && it->is_regular_file(error)) {
            found.emplace_back(file.stem().string(), file.string());
        }
    }
    // Pairs sort by name first; m_jobs and m_jobFiles are filled together, so equal indexes name
    // the same job.
    std::sort(found.begin(), found.end());
    m_jobs.clear();
    m_jobFiles.clear();
    for (auto& [name, file] : found) {
        m_jobs.push_back(name);
        m_jobFiles.push_back(file);
    }
    // A selection already made is kept even when its file is no longer listed; JobPath then falls
    // back to the name plus ".tsq".
    if (m_selectedJob.empty() && !m_jobs.empty()) {
        m_selectedJob = m_jobs.front();
    }
}

RunJob SerialmarkStation::SelectedJob() const
{
    return {m_selectedJob, JobPath(), m_dualSpindle};
}

std::string SerialmarkStation::JobPath() const
{
    const auto at = std::find(m_jobs.begin(), m_jobs.end(), m_selectedJob);
    const std::string file =
        at != m_jobs.end() ? m_jobFiles[static_cast<std::size_t>(at - m_jobs.begin())] : m_selectedJob + ".tsq";
    return ResolveDataPath(m_setup.dataDir, file);
}

void SerialmarkStation::OnOverride(const std::string& number, bool preview)
{
    m_run.SetOverrideSerial(number);
    if (preview) {
        OnPreview();
    } else {
        OnEngrave();
    }
    // The override covers the first part only: the repeats compose their own numbers.
    m_run.SetOverrideSerial("");
}

void SerialmarkStation::OpenLocalLog()
{
    // The run is detached before the old log is destroyed, so it never holds a pointer to a freed
    // log.
    m_run.SetLocalLog(nullptr);
    m_localLog.reset();
    const std::string& path = m_setup.localLogFile;
    if (path.empty()) {
        Show("WARNING: No Local Log file has been specified.  Jobs will only be logged to the system file TSQ.MDB. "
             "To specify a Local Log file, log in with an administrative account name and choose SETTINGS from the "
             "ADMIN dialog.");
        return;
    }
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        Show(fmt::format("ERROR: The local log file {} does not exist. Jobs will only be logged to the system file "
                         "TSQ.MDB. To specify a Local Log file, log in with an administrative account name and "
                         "choose SETTINGS from the ADMIN dialog.",
                         path));
        return;
    }
    try {
        m_localLog = std::make_unique<LocalLogDatabase>(path);
    } catch (const std::exception& failure) {
        // A log that fails to open leaves m_localLog null, and the run is then given null below.
        Show(failure.what());
    }
    m_run.SetLocalLog(m_localLog.get());
}

void SerialmarkStation::ResetLapse(char spindle)
{
    if (m_prompt->MessageBox("Confirm Reseting Lapse Time?", kMessageCaption,
                             platform::MB_YESNO | platform::MB_ICONQUESTION) == platform::IDYES) {
        SetLapseSeconds(spindle, 0);
        ShowLapseTimes();
    }
}

bool SerialmarkStation::ConfirmExit(const AskWhile& ask)
{
    if (m_run.Running()) {
        // The run may end while the question is up: the question then has no object, and the exit goes on as
        // it does while idle.
        const int answer = ask ? ask(kExitWhileRunning, [this] { return m_run.Running(); })
                               : m_prompt->MessageBox(kExitWhileRunning, "TSQ", platform::MB_YESNO);
        // The exit goes on only on Yes, or on an answer of 0 when the run has already ended.
        if (answer != platform::IDYES && !(answer == 0 && !m_run.Running())) {
            return false;
        }
    }
    // Cancel is called on every confirmed exit, also when the station is idle.
    m_run.Cancel();
    m_run.SetLocalLog(nullptr);
    m_localLog.reset();
    return true;
}

void SerialmarkStation::Show(const std::string& text)
{
    m_prompt->MessageBox(text, kMessageCaption, platform::MB_OK);
}

}  // namespace serialmark
