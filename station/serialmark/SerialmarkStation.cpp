#include "SerialmarkStation.h"

#include "BuildItemList.h"
#include "CConfigRegistry.h"
#include "CPlotConverter.h"
#include "FontFolder.h"
#include "MessageCaption.h"
#include "SerialNumberChoice.h"
#include "SerialmarkSettings.h"
#include "SqliteError.h"

#include <IClock.h>

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <thread>

namespace serialmark {

namespace {

constexpr const char* kDuplicateWarning =
    "WARNING: TSQ has encountered a duplicate serial number!\n\nThis can be caused by auto reset fields rolling "
    "over or by somebody changing the starting serial number to a number lower than entries in the job log or by "
    "overriding the serial number to one that has already been engraved. ";
constexpr const char* kToolTimeInit = "\rifmissing upload_tool_time : upload_tool_time \" #0 Defined Tools@\" ;\r";
constexpr const char* kExitWhileRunning = "WARNING: Job in progress - exit anyway?";
constexpr std::size_t kJobNameInLocalLog = 19;
constexpr auto kReplyLineLimit = std::chrono::seconds(2);

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

station::LinkEnvironment WithPrompt(station::LinkEnvironment environment, platform::IPrompt* prompt)
{
    if (!environment.prompt) {
        environment.prompt = prompt;
    }
    if (environment.caption.empty()) {
        environment.caption = kMessageCaption;
    }
    return environment;
}

}  // namespace

SerialmarkStation::SerialmarkStation(StationSeams seams, StationSetup setup)
    : m_seams(std::move(seams)),
      m_setup(std::move(setup)),
      m_link(WithPrompt(m_seams.link, m_seams.prompt)),
      m_job(*m_seams.prompt),
      m_program(ProgramEnvironment{m_seams.prompt, m_seams.pumpOne, m_setup.dataDir,
                                   [this](const std::string& text) { SetStatus(text); }})
{
}

SerialmarkStation::~SerialmarkStation()
{
    m_link.Close();
    m_job.Close();
}

void SerialmarkStation::LoadJobList()
{
    std::vector<std::pair<std::string, std::string>> found;   // name, file
    std::error_code error;
    namespace fs = std::filesystem;
    for (fs::directory_iterator it(ResolveDataPath("", m_setup.dataDir), error), end; !error && it != end;
         it.increment(error)) {
        const fs::path file = it->path().filename();
        if (Lower(file.extension().string()) == ".tsq" && it->is_regular_file(error)) {
            found.emplace_back(file.stem().string(), file.string());
        }
    }
    std::sort(found.begin(), found.end());
    m_jobs.clear();
    m_jobFiles.clear();
    for (auto& [name, file] : found) {
        m_jobs.push_back(name);
        m_jobFiles.push_back(file);
    }
    if (m_selectedJob.empty() && !m_jobs.empty()) {
        m_selectedJob = m_jobs.front();
    }
}

std::string SerialmarkStation::JobPath() const
{
    const auto at = std::find(m_jobs.begin(), m_jobs.end(), m_selectedJob);
    const std::string file =
        at != m_jobs.end() ? m_jobFiles[static_cast<std::size_t>(at - m_jobs.begin())] : m_selectedJob + ".tsq";
    return ResolveDataPath(m_setup.dataDir, file);
}

void SerialmarkStation::SetBusy(bool busy)
{
    m_running = busy;
    m_view.busy = busy;
    m_view.engraveLabel = busy ? "Cancel" : "&Engrave";
    if (!busy) {
        m_view.engraveEnabled = true;
    }
}

void SerialmarkStation::OnEngrave()
{
    if (m_running) {
        if (Ask("Confirm aborting currently running job.") == platform::IDYES) {
            CancelJob();
        }
        return;
    }
    ++m_run;
    m_program.Clear();
    m_firstSerial.clear();
    m_secondSerial.clear();
    if (!m_setup.captureFile.empty()) {
        m_capture.open(m_setup.captureFile, std::ios::in | std::ios::out | std::ios::trunc | std::ios::binary);
        m_captureOpen = m_capture.is_open();
    }
    if (!m_preview) {
        Timer(true);
    }
    SetBusy(true);
    m_view.engraveEnabled = false;
    SetStatus("Reading Database...");
    m_job.Close();
    if (!m_job.Open(JobPath())) {
        Timer(false);
        SetBusy(false);
        CloseCapture();
        return;
    }
    m_startTime = Now();
    m_job.MoveFirstParameters();
    const ParametersRecord parameters = m_job.ReadParameters();
    m_parameters = {parameters.units != 0, parameters.diameter, parameters.xReps, parameters.xIncrement,
                    parameters.yReps, parameters.yIncrement, parameters.feedrate};
    if (!m_preview && !OpenDefaultConnection()) {
        Timer(false);
        SetStatus("Comm error!");
        CloseCapture();
        m_job.Close();
        SetBusy(false);
        return;
    }
    m_xOffset = 0.0;
    m_yOffset = 0.0;
    m_xRemaining = m_parameters.xRepeats;
    RunEngraveJob();
}

void SerialmarkStation::OnPreview()
{
    m_preview = true;
    m_abort = true;   // stays set unless a program is built
    OnEngrave();
    if (!m_abort) {
        if (m_captureOpen) {
            m_capture << m_program.Text();
            m_capture.flush();
        }
        if (m_seams.showPreview) {
            m_seams.showPreview(m_program.Text());
        }
    }
    m_preview = false;
    CloseCapture();
}

void SerialmarkStation::OnOverride(const std::string& number, bool preview)
{
    m_overrideSerial = number;
    if (preview) {
        OnPreview();
    } else {
        OnEngrave();
    }
    // The override covers the first part only: the repeats compose their own numbers.
    m_overrideSerial.clear();
}

bool SerialmarkStation::OpenDefaultConnection()
{
    if (m_preview) {
        return true;
    }
    const CConfigRegistry config;
    std::string name;
    config.GetDefaultConnection(name);
    SetStatus("Opening Connection...");
    if (name.empty()) {
        Show("No default connection defined!  Please select a default connection from the Motion Controller icon "
             "in the Control Panel.");
        return false;
    }
    const int type = config.GetType(name);
    if (type == 1) {
        std::string port;
        if (!config.GetPort(name, port) || port.empty()) {
            Show("Could not read comm port from registry.");
            return false;
        }
        const int baud = config.GetBaud(name);
        if (baud == 0) {
            Show("Could not read baud rate from registry.");
            return false;
        }
        const int parity = config.GetParity(name);
        if (!m_link.OpenSerial(port, baud, parity)) {
            Show("Could not open default connection (port already open?)");
            return false;
        }
        m_view.connection = fmt::format(" Using {} {} {}", port, baud, parity == 2 ? "E" : "N");
        return true;
    }
    if (type == 2) {
        std::string address;
        if (!config.GetIP(name, address) || address.empty()) {
            Show("Could not read IP Address from registry.");
            return false;
        }
        const int port = config.GetIPPort(name);
        if (port == 0) {
            Show("Could not read IP Port rate from registry.");
            return false;
        }
        if (!m_link.OpenTCP(address, static_cast<unsigned>(port))) {
            Show("Could not open default TCP/IP connection (bad IP?)");
            return false;
        }
        return true;
    }
    // Counting an unknown type as opened would log parts that are never sent while the poll waits for ever.
    Show("The default connection has an unknown type.");
    return false;
}

void SerialmarkStation::RunEngraveJob()
{
    const unsigned run = m_run;
    SetStatus("Translating HPGL...");
    m_program.Clear();
    m_abort = false;
    m_endReport.Reset();
    m_link.CheckReady();
    Pause(100);
    m_program.AppendStart(m_parameters.diameter, m_parameters.feedRate);
    BuildItems(run);
    if (!StillRunning(run)) {
        return;   // cancelled while the part was built: the cancel closed everything
    }
    m_program.AppendEnd();
    m_view.engraveEnabled = true;
    if (m_preview || m_abort) {
        if (!m_preview) {
            // Nothing is sent, so no end report will come: the run ends here.
            Timer(false);
            m_link.Close();
        }
        SetBusy(false);
        m_job.Close();
        SetStatus("Idle...");
        return;
    }
    StreamProgram(run);
}

void SerialmarkStation::BuildItems(unsigned run)
{
    CJobItemList items;
    BuildItemList(m_job, items);
    for (const auto& item : items) {
        if (!StillRunning(run)) {
            return;
        }
        const std::string spindle =
            (m_dualSpindle && item->type != CJobItem::SerialNumberItem) ? std::string("Both") : item->spindle;
        const double x = item->x + m_xOffset;
        const double y = item->y + m_yOffset;
        if (item->type == CJobItem::GraphicItem) {
            m_program.EngraveGraphic({item->text, item->pause, x, y, item->height, item->rotation, spindle});
        } else if (item->type == CJobItem::TextItem) {
            m_program.EngraveText({item->text, item->pause, x, y, item->height, item->xRef, item->yRef, spindle,
                                   item->rotation, item->font},
                                  m_parameters.millimetres);
        } else {
            m_firstSerial.clear();
            m_secondSerial.clear();
            EngraveSerialItem(*item, false);
            LogSerialNumber(m_firstSerial);
            if (!m_preview && m_dualSpindle && m_overrideSerial.empty() && StillRunning(run)) {
                CJobItem other = *item;
                other.spindle = item->spindle == "Left" ? "Right" : "Left";
                EngraveSerialItem(other, true);
                LogSerialNumber(m_secondSerial);
            }
        }
    }
}

void SerialmarkStation::EngraveSerialItem(const CJobItem& item, bool secondSerial)
{
    SerialRequest request{item.text, item.height, m_overrideSerial, secondSerial, m_firstSerial};
    SerialRun serialRun{*m_seams.prompt, Now(), m_setup.stationId, false};
    const SerialChoice choice = ChooseSerialNumber(request, m_job, serialRun);
    m_abort = m_abort || choice.abort || serialRun.abort;
    m_initRow = choice.initRow;
    if (!choice.number) {
        return;
    }
    m_program.EngraveText({*choice.number, item.pause, item.x + m_xOffset, item.y + m_yOffset, item.height, item.xRef,
                           item.yRef, item.spindle, item.rotation, item.font},
                          m_parameters.millimetres);
    (secondSerial ? m_secondSerial : m_firstSerial) = *choice.number;
}

void SerialmarkStation::LogSerialNumber(const std::string& number)
{
    if (number.empty() || (m_preview && !m_setup.logPreviews)) {
        return;
    }
    if (m_initRow) {
        std::tm startDate = m_startTime;
        startDate.tm_hour = startDate.tm_min = startDate.tm_sec = 0;
        if (!m_job.StampStartRow(number, startDate, m_setup.userId)) {
            m_abort = true;   // a part is never engraved without its row
            return;
        }
        m_view.lastSerial = " " + number;
    } else if (m_job.AddLogRow(m_startTime, m_setup.userId, number)) {
        m_view.lastSerial = " " + number;
    } else if (m_job.LastAddWasDuplicate()) {
        // The number has its row already; reset fields and wraps repeat numbers by design.
        Show(kDuplicateWarning);
    } else {
        m_abort = true;   // the row was not written: the part must not be engraved
        return;
    }
    AddLocalLogRow(number);
}

bool SerialmarkStation::StreamProgram(unsigned run)
{
    SetStatus("Engraving Job...");
    const std::string program = m_program.Text();
    const int length = static_cast<int>(program.size());
    bool started = false;
    bool refused = false;
    {
        CPlotConverter converter(m_seams.translatorProject.c_str());
        StreamingSink sink([this](const char* bytes, int count) { return m_link.Send(bytes, count); },
                           m_seams.pumpOne, m_captureOpen ? &m_capture : nullptr);
        m_sink = &sink;
        started = converter.DoMotion(&sink, &sink) && converter.LoadBuffer(program.c_str(), length, 0, length);
        if (started) {
            long position = -1;
            converter.StepTo(position, true, true);
        }
        m_sink = nullptr;
        refused = sink.Refused();
    }
    if (!StillRunning(run)) {
        return false;   // cancelled while streaming
    }
    if (!started) {
        Show("The engraving program could not be handed to the HPGL translator.");
        EndRun("Comm error!");
        return false;
    }
    if (refused) {
        if (m_link.IsOpen()) {
            SendText("\nend_plot\n");
        }
        EndRun("Comm error!");
        return false;
    }
    return true;
}

void SerialmarkStation::NextRepeat()
{
    if (--m_xRemaining > 0) {
        m_xOffset += m_parameters.xIncrement;
        RunEngraveJob();
        return;
    }
    if (--m_parameters.yRepeats > 0) {
        m_yOffset += m_parameters.yIncrement;
        m_xOffset = 0.0;
        m_xRemaining = m_parameters.xRepeats;
        RunEngraveJob();
        return;
    }
    m_link.Close();
    m_job.Close();
    CloseCapture();
    SetBusy(false);
    SetStatus("Idle...");
}

void SerialmarkStation::OnTimer()
{
    Timer(false);
    if (!m_running) {
        return;
    }
    if (m_sink) {
        // The tick came through the pump of a part still streaming: a report read now would start the next
        // part inside this one. The poll resumes once the stream has handed over its last text.
        Timer(true);
        return;
    }
    std::string received;
    m_link.Receive(received, 1024);
    const auto code = m_endReport.Feed(received);
    if (!code) {
        Timer(true);
        return;
    }
    const Completion completion = CompletionFor(*code);
    try {
        JobEnded(completion.status, completion.letter);
    } catch (const platform::SqliteError& error) {
        Show(error.what());
        EndRun("Idle...");
        return;
    }
    if (*code == '0') {
        NextRepeat();
        if (m_running) {
            Timer(true);
        }
        return;
    }
    EndRun("Idle...");
}

bool SerialmarkStation::SendText(const std::string& text)
{
    return m_link.Send(text.data(), static_cast<int>(text.size())) == static_cast<int>(text.size());
}

// After `WaitFor(',')`: the decimal number at the start of the reply, read byte by byte up to a line feed. -1
// (after its message) when the comma or the line feed does not come within the limit.
long SerialmarkStation::ReadReplyNumber(const char* failure)
{
    if (!m_link.WaitFor(',', 2)) {
        Show(failure);
        return -1;
    }
    platform::SteadyClock steady;
    platform::IClock& clock = m_seams.link.clock ? *m_seams.link.clock : steady;
    const auto deadline = clock.Now() + kReplyLineLimit;
    std::string reply;
    for (;;) {
        const std::uint8_t byte = m_link.ReadStatusByte();
        if (byte == '\n') {
            break;
        }
        if (byte != 0) {
            reply += static_cast<char>(byte);
            continue;
        }
        if (clock.Now() >= deadline || !m_link.IsOpen()) {
            Show("Tool time reply incomplete.");
            return -1;
        }
        Pump();
        clock.SleepFor(std::chrono::milliseconds(5));
    }
    return std::strtol(reply.c_str(), nullptr, 10);
}

void SerialmarkStation::JobEnded(const std::string& status, char letter)
{
    Pause(500);
    long times[3] = {0, 0, 0};
    static const char* const kFailures[3] = {"Invalid response from controller getting total tool time",
                                             "Invalid response from controller getting tool 1 time",
                                             "Invalid response from controller getting tool 2 time"};
    SendText(kToolTimeInit);
    if (!m_link.WaitFor(';', 2)) {
        Show("No response from controller: upload_tool_time query init");
    } else {
        SendText("\rupload_tool_time\r");
        Pause(200);
        if (!m_link.WaitFor('#', 2)) {
            Show("No response from controller: upload_tool_time query");
        } else if (const std::uint8_t count = m_link.ReadStatusByte(); count > '0' && count <= '9') {
            for (int i = 0; i < 3; ++i) {
                const long time = ReadReplyNumber(kFailures[i]);
                if (time < 0) {
                    break;
                }
                times[i] = time;
            }
        }
    }
    const auto lapseA = LapseSeconds('A') + static_cast<std::uint32_t>(times[1]);
    const auto lapseB = LapseSeconds('B') + static_cast<std::uint32_t>(times[2]);
    SetLapseSeconds('A', lapseA);
    SetLapseSeconds('B', lapseB);
    ShowLapseTimes();
    m_view.cycleTime = fmt::format("Last Job Cycle Time: {}, LapseA: {}, LapseB: {}", MinutesSeconds(times[0]),
                                   MinutesSeconds(times[1]), MinutesSeconds(times[2]));
    const std::string serials[2] = {m_firstSerial, m_secondSerial};
    if (!m_preview && m_overrideSerial.empty()) {
        for (const auto& serial : serials) {
            if (!serial.empty()) {
                m_job.UpdateLogRow(serial, times[0], status);
            }
        }
    }
    if (m_localLog) {
        for (const auto& serial : serials) {
            if (!serial.empty()) {
                m_localLog->Connection()
                    .Prepare("UPDATE LocalLog SET Status = ?1, CycleTime = ?2, ElapsedTimeA = ?3, ElapsedTimeB = ?4 "
                             "WHERE SerialNumber = ?5")
                    .Bind(1, std::string(1, letter))
                    .Bind(2, std::int64_t{times[0]})
                    .Bind(3, std::int64_t{lapseA})
                    .Bind(4, std::int64_t{lapseB})
                    .Bind(5, serial)
                    .Run();
            }
        }
    }
}

void SerialmarkStation::AddLocalLogRow(const std::string& serialNumber)
{
    if (!m_localLog) {
        return;
    }
    try {
        m_localLog->Connection()
            .Prepare("INSERT INTO LocalLog (Jobname, EventTime, UserID, StationID, SerialNumber, Status) "
                     "VALUES (?1, ?2, ?3, ?4, ?5, 'X')")
            .Bind(1, m_selectedJob.substr(0, kJobNameInLocalLog))
            .Bind(2, CJobDatabase::FormatEventTime(m_startTime))
            .Bind(3, m_setup.userId)
            .Bind(4, m_setup.stationId)
            .Bind(5, serialNumber)
            .Run();
    } catch (const platform::SqliteError& error) {
        Show(error.what());
    }
}

void SerialmarkStation::OpenLocalLog()
{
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
        Show(failure.what());
    }
}

void SerialmarkStation::ShowLapseTimes()
{
    m_view.lapseA = HoursMinutesSeconds(LapseSeconds('A'));
    m_view.lapseB = HoursMinutesSeconds(LapseSeconds('B'));
}

void SerialmarkStation::ResetLapse(char spindle)
{
    if (Ask("Confirm Reseting Lapse Time?") == platform::IDYES) {
        SetLapseSeconds(spindle, 0);
        ShowLapseTimes();
    }
}

bool SerialmarkStation::ConfirmExit()
{
    if (m_running && m_seams.prompt->MessageBox(kExitWhileRunning, "TSQ", platform::MB_YESNO) != platform::IDYES) {
        return false;
    }
    CancelJob();
    m_localLog.reset();
    return true;
}

void SerialmarkStation::CancelJob()
{
    Timer(false);
    m_job.Close();
    if (m_sink) {
        m_sink->Stop();   // the stream running under this cancel sends nothing more
    }
    if (m_link.IsOpen()) {
        SendText("\nend_plot\n");
    }
    m_link.Close();
    CloseCapture();
    SetBusy(false);
    SetStatus("Job Cancelled...");
    m_view.connection.clear();
    ++m_run;
}

void SerialmarkStation::EndRun(const std::string& status)
{
    Timer(false);
    m_job.Close();
    m_link.Close();
    CloseCapture();
    SetBusy(false);
    SetStatus(status);
}

void SerialmarkStation::CloseCapture()
{
    if (m_capture.is_open()) {
        m_capture.close();
    }
    m_captureOpen = false;
}

void SerialmarkStation::Show(const std::string& text, unsigned style)
{
    m_seams.prompt->MessageBox(text, kMessageCaption, style);
}

int SerialmarkStation::Ask(const std::string& text)
{
    return m_seams.prompt->MessageBox(text, kMessageCaption, platform::MB_YESNO | platform::MB_ICONQUESTION);
}

void SerialmarkStation::Pause(int milliseconds)
{
    if (m_seams.pause) {
        m_seams.pause(milliseconds);
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
}

void SerialmarkStation::Pump()
{
    if (m_seams.pumpOne) {
        m_seams.pumpOne();
    }
}

void SerialmarkStation::Timer(bool start)
{
    if (m_seams.statusTimer) {
        m_seams.statusTimer(start);
    }
}

std::tm SerialmarkStation::Now() const
{
    if (m_seams.localTime) {
        return m_seams.localTime();
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    return local;
}

}  // namespace serialmark
