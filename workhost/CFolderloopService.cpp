#include "CFolderloopService.h"

#include "CJobHistoryDatabase.h"
#include "CRunningJobNotes.h"
#include "ComtrellWire.h"
#include "HostNames.h"
#include "HostText.h"

#include "ComtrellError.h"
#include "IsTarvoSafe.h"
#include "SortedFolderListing.h"
#include "TextFileIo.h"

#include <Registry.h>

#include <fmt/format.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr const char* kSection = "Folderloop";
using comtrell::kHostAck;

int SystemReadLease(int fd)
{
    if (::fcntl(fd, F_SETLEASE, F_RDLCK) != 0)
        return errno;
    ::fcntl(fd, F_SETLEASE, F_UNLCK);
    return 0;
}

long long CurrentSize(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? static_cast<long long>(info.st_size) : -1;
}

bool SameFileAs(const std::string& path, const CInBoxClaim& claim)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && claim.IsFile(info);
}

std::string WithSeparator(std::string folder)
{
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

}  // namespace

CFolderloopService::CFolderloopService(Services services) : m_s(std::move(services))
{
    if (!m_s.readLease)
        m_s.readLease = SystemReadLease;
}

CFolderloopService::~CFolderloopService() = default;

void CFolderloopService::LoadSettings()
{
    CAppProfile& profile = m_s.profile;
    m_inBox = profile.GetProfileString(kSection, "InBox");
    m_outBox = profile.GetProfileString(kSection, "OutBox");
    m_interval = profile.GetProfileInt(kSection, "RefreshInterval", 0);
    m_autoStart = profile.GetProfileInt(kSection, "AutoStart", 0) != 0;
    m_emptyOnExit = profile.GetProfileInt(kSection, "EmptyOnExit", 0) != 0;
}

void CFolderloopService::SetInBox(const std::string& folder)
{
    m_inBox = WithSeparator(folder);
    m_s.profile.WriteProfileString(kSection, "InBox", m_inBox);
}

void CFolderloopService::SetOutBox(const std::string& folder)
{
    m_outBox = WithSeparator(folder);
    m_s.profile.WriteProfileString(kSection, "OutBox", m_outBox);
}

void CFolderloopService::SetRefreshInterval(int seconds)
{
    m_interval = std::clamp(seconds, 1, 999);
    m_s.profile.WriteProfileInt(kSection, "RefreshInterval", m_interval);
}

void CFolderloopService::SetAutoStart(bool on)
{
    m_autoStart = on;
    m_s.profile.WriteProfileInt(kSection, "AutoStart", on ? 1 : 0);
}

void CFolderloopService::SetEmptyOnExit(bool on)
{
    m_emptyOnExit = on;
    m_s.profile.WriteProfileInt(kSection, "EmptyOnExit", on ? 1 : 0);
}

unsigned CFolderloopService::TimerPeriodMs() const
{
    return static_cast<unsigned>(std::max(m_interval, 1)) * 1000u;
}

void CFolderloopService::SetStatus(const std::string& text)
{
    m_status = text;
    if (m_s.setStatus)
        m_s.setStatus(text);
}

void CFolderloopService::SetButtonText(const std::string& text)
{
    if (m_s.setButtonText)
        m_s.setButtonText(text);
}

void CFolderloopService::ArmTimer()
{
    m_s.timer.Start(kTimerId, TimerPeriodMs());
}

bool CFolderloopService::SameFolder() const
{
    std::error_code error;
    if (fs::equivalent(m_inBox, m_outBox, error))
        return true;
    // Folders that do not exist (yet) compare by their normal spelling.
    auto normal = [](const std::string& folder) {
        std::string text = fs::path(folder).lexically_normal().string();
        while (text.size() > 1 && text.back() == '/')
            text.pop_back();
        return text;
    };
    return normal(m_inBox) == normal(m_outBox);
}

bool CFolderloopService::Start(Origin origin)
{
    if (m_s.state.sleepModeActive) {
        SetStatus("Cannot start: sleep mode is active");
        return false;
    }
    if (!m_s.state.activeService.empty()) {
        SetStatus(fmt::format("Cannot start: {} is active", m_s.state.activeService));
        return false;
    }
    try {
        m_s.control.StartHostSession();
    } catch (const ComtrellError& failure) {
        m_s.prompt.MessageBox("Could not start Folderloop", kHostCaption, platform::MB_OK);
        m_s.logDispatchError(failure);
        SetStatus("Could not start Folderloop");
        return false;
    }
    if (m_inBox.empty()) {
        m_s.prompt.MessageBox("You must specify an InBox Folder in order to use Folderloop.\n\nFolderloop functions "
                              "will be disabled.",
                              kHostCaption, platform::MB_OK);
        return false;
    }
    if (m_outBox.empty()) {
        m_s.prompt.MessageBox("You must specify an OutBox Folder in order to use Folderloop\n\nFolderloop functions "
                              "will be disabled.",
                              kHostCaption, platform::MB_OK);
        return false;
    }
    if (SameFolder()) {
        m_s.prompt.MessageBox("You cannot have the same folder specified for both the InBox and OutBox "
                              "Folders\n\nFolderloop functions will be disabled.",
                              kHostCaption, platform::MB_OK);
        return false;
    }
    // The operator's start is the next turn of the files held since they changed under their job: they are
    // asked about with the others.
    if (origin == Origin::Operator)
        m_held.clear();
    SetAsideJobOfEndedHost();
    if (origin == Origin::Operator && !FindReadyFile(Readiness::Closed).empty()) {
        const int answer = m_s.prompt.MessageBox(
            "There are already files in the InBox Folder.  Would you like to delete them?", kHostCaption,
            platform::MB_YESNOCANCEL);
        if (answer == platform::IDCANCEL) {
            SetStatus("Start aborted by user...");
            return false;
        }
        if (answer == platform::IDYES && !DeleteReadyFiles())
            return false;
    }
    m_stopRequested = false;
    m_running = true;
    SetStatus("Active...");
    SetButtonText("&Stop Folderlooping");
    ArmTimer();
    OnTimer(kTimerId);
    return true;
}

bool CFolderloopService::DeleteReadyFiles()
{
    for (std::string path = FindReadyFile(Readiness::Closed); !path.empty(); path = FindReadyFile(Readiness::Closed)) {
        std::error_code error;
        fs::remove(path, error);   // one that vanished meanwhile is not found again
        if (error) {
            const std::string why = error.message();
            m_s.prompt.MessageBox(fmt::format("Could not delete {}: {}\n\nFolderloop was not started.", path, why),
                                  kHostCaption, platform::MB_OK);
            m_s.logError(fmt::format("Folderloop not started: {} could not be deleted ({})", path, why));
            SetStatus("Start aborted: a file in the InBox could not be deleted");
            return false;
        }
    }
    return true;
}

void CFolderloopService::Stop()
{
    const std::size_t first = m_status.find_first_not_of(' ');
    if (first != std::string::npos && m_status.compare(first, 9, "Executing") == 0) {
        SetStatus("Executing...will stop after current job finishes...");
        m_stopRequested = true;
        return;
    }
    StopNow("Inactive...");
}

void CFolderloopService::StopNow(const std::string& status)
{
    m_s.timer.Stop(kTimerId);
    SetStatus(status);
    SetButtonText("&Start Folderlooping");
    m_running = false;
    m_stopRequested = false;
}

void CFolderloopService::OnTimer(unsigned id)
{
    if (id != kTimerId || !m_running || m_s.state.sleepModeActive || !m_s.state.activeService.empty())
        return;
    try {
        if (!m_s.control.IsConnected())
            return;
        if (m_s.control.IsExecuting()) {
            SetStatus("Machine Tool busy (executing a job)...");
            m_s.pause(std::chrono::milliseconds(1500));
            SetStatus("Active...");
            return;
        }
    } catch (const ComtrellError& failure) {
        m_s.logDispatchError(failure);
        SetStatus("");
        return;
    }
    m_s.timer.Stop(kTimerId);
    CheckInBox(false);
}

void CFolderloopService::CheckInBox(bool pauseBeforeRun)
{
    SetStatus("Checking InBox...");
    const std::string path = FindReadyFile();
    if (path.empty()) {
        SetStatus("Active...");
        ArmTimer();
        return;
    }
    if (pauseBeforeRun)
        m_s.pause(std::chrono::milliseconds(500));
    RunJob(path);
}

std::string CFolderloopService::FindReadyFile(Readiness need)
{
    const FolderListing listing = SortedFolderListing(m_inBox);
    if (listing.unsafeNames != m_loggedUnsafeNames && listing.unsafeNames > 0)
        m_s.log(fmt::format("Folderloop: {} file name(s) in the InBox hold control characters; they are not run",
                            listing.unsafeNames));
    m_loggedUnsafeNames = listing.unsafeNames;
    // Files gone from the in-box are forgotten: one of the same name later starts its settle time anew.
    const auto gone = [&](const auto& seen) {
        return std::none_of(listing.files.begin(), listing.files.end(),
                            [&](const FolderListing::Item& file) { return file.path == seen.first; });
    };
    std::erase_if(m_observed, gone);
    std::erase_if(m_held, gone);
    std::erase_if(m_leftToOthers, gone);
    std::optional<std::vector<CRunningJobNotes::Note>> othersUnderWay;
    const auto underWayElsewhere = [&](const std::string& path) {
        if (!othersUnderWay)
            othersUnderWay = OthersUnderWay();
        // The other host may spell the in-box otherwise (through a link, another mount point).
        const auto named = [&](const CRunningJobNotes::Note& other) {
            std::error_code error;
            return other.path == path || (hosttext::FileName(other.path) == hosttext::FileName(path) &&
                                          fs::equivalent(other.path, path, error));
        };
        const auto note = std::find_if(othersUnderWay->begin(), othersUnderWay->end(), named);
        if (note == othersUnderWay->end())
            return false;
        LogLeftToAnotherHost(path, note->where);
        return true;
    };
    for (const FolderListing::Item& file : listing.files) {
        std::error_code error;
        const fs::file_status status = fs::symlink_status(file.path, error);
        if (error || !fs::is_regular_file(status))
            continue;
        const std::uintmax_t size = fs::file_size(file.path, error);
        if (error || size == 0)
            continue;
        // The notes of the jobs under way, whatever their names look like, are no jobs.
        if (m_s.typeOfFile(file.path) == JobFileUnknown ||
            hosttext::FileName(file.path).starts_with(CRunningJobNotes::kInBoxNotePrefix))
            continue;
        if (need == Readiness::Settled && Held(file.path))
            continue;
        // A ready file another WorkHost holds is that host's: neither run here, nor asked about, nor deleted at
        // this start. (Asked only of a ready file, so that a writer's own lock is not taken for another host's.)
        if (IsReady(file.path, need) && !HeldByAnotherHost(file.path) && !underWayElsewhere(file.path))
            return file.path;
    }
    return {};
}

bool CFolderloopService::IsReady(const std::string& path, Readiness need)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0)
        return false;
    const int refusal = m_s.readLease(fd);
    ::close(fd);
    if (refusal == EAGAIN || refusal == EBUSY || refusal == EWOULDBLOCK) {
        m_observed.erase(path);   // someone writes it
        return false;
    }
    if (need == Readiness::Closed && refusal == 0)
        return true;
    // Closed now is not finished: a program that opens, appends and closes again is done only once the file
    // has stood unchanged for the settle time. Without a lease (another account's file, a file system without
    // leases) nothing tells whether a writer still has it open: only a longer stillness can.
    return Steady(path, refusal == 0 ? m_s.settleTime : m_s.unleasedSettleTime);
}

bool CFolderloopService::Held(const std::string& path) const
{
    const auto held = m_held.find(path);
    // A file put in its place (another inode) is a new file and runs as any other.
    return held != m_held.end() && SameFileAs(path, held->second);
}

bool CFolderloopService::HeldByAnotherHost(const std::string& path)
{
    const auto held = m_held.find(path);
    if ((held != m_held.end() && SameFileAs(path, held->second)) || (m_claim.Holds() && SameFileAs(path, m_claim)))
        return false;   // its lock is this host's own
    if (!CInBoxClaim::HeldByAnother(path))
        return false;
    LogLeftToAnotherHost(path);
    return true;
}

void CFolderloopService::LogLeftToAnotherHost(const std::string& path, const std::string& endedUnder)
{
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0)
        return;
    const auto told = m_leftToOthers.find(path);
    if (told != m_leftToOthers.end() && told->second.file.device == info.st_dev &&
        told->second.file.inode == info.st_ino && told->second.endedUnder == endedUnder)
        return;
    m_leftToOthers[path] = LeftToOther{FileId{info.st_dev, info.st_ino}, endedUnder};
    if (!endedUnder.empty()) {
        m_s.log(fmt::format("Folderloop: {} was under way on another WorkHost watching this InBox when that WorkHost "
                            "ended ({}): it is not run here; that WorkHost's next start sets it aside",
                            path, endedUnder));
        return;
    }
    m_s.log(fmt::format("Folderloop: {} is held by another WorkHost watching this InBox (it runs it, or keeps it "
                        "for its operator): it is left to that WorkHost",
                        path));
}

bool CFolderloopService::Steady(const std::string& path, std::chrono::steady_clock::duration settleTime)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return false;
    const auto now = m_s.steadyNow();
    auto seen = m_observed.find(path);
    const bool same = seen != m_observed.end() && seen->second.size == static_cast<std::uintmax_t>(info.st_size) &&
                      seen->second.changed.tv_sec == info.st_mtim.tv_sec &&
                      seen->second.changed.tv_nsec == info.st_mtim.tv_nsec;
    if (!same)
        seen = m_observed.insert_or_assign(path, Observation{static_cast<std::uintmax_t>(info.st_size), info.st_mtim, now})
                   .first;
    return now - seen->second.since >= settleTime;
}

bool CFolderloopService::Send(const std::string& text)
{
    return m_s.control.SendText(text);
}

void CFolderloopService::RunJob(std::string path)
{
    while (!path.empty() && path.back() == ' ')
        path.pop_back();
    if (!TakeFile(path)) {
        SetStatus("Active...");
        ArmTimer();
        return;
    }
    m_s.profile.WriteProfileString("", "OrgLastFileSent", path);
    m_jobPath = path;
    m_s.state.jobName = path;
    m_s.state.JobSent(m_s.now());
    // Held from the preparation on: a start from the pendant while this job converts is refused, not run
    // beside it.
    m_s.state.activeService = "Folderloop";
    m_handedOver = false;
    const std::string prepared = m_s.prepareJob(path);
    if (!m_s.control.IsConnected()) {
        // The link went while the job was prepared: nothing was sent, the file stays in the in-box and runs
        // once the machine is back (here, or on another WorkHost's machine).
        GiveUpUnsentJob();
        m_s.log(fmt::format("Folderloop: {} was not sent: the link to the machine was lost while it was prepared; "
                            "it runs once the machine is back", path));
        SetStatus("Waiting for the machine...");
        ArmTimer();
        return;
    }
    if (!StillTheFileTaken(path)) {
        // Looked at again just before it is sent: a file that changed since its choice is still being written
        // (or was replaced); it runs once it has stood still again.
        GiveUpUnsentJob();
        ReleasePendant();
        m_s.log(fmt::format("Folderloop: {} changed while it was prepared: it was not sent, and runs once it has "
                            "stood still",
                            path));
        SetStatus("Active...");
        ArmTimer();
        return;
    }
    if (!CopyAsSent(path))
        return;
    if (prepared.starts_with("ERROR")) {
        m_s.state.activeService.clear();
        m_s.state.jobStartTime.reset();
        if (!MoveSentFileToOutBox())
            return;
        SetStatus("Active...");
        ArmTimer();
        return;
    }
    // The machine is told of the job only once what it is to be sent is held: the in-box file's copy, or a copy
    // of the job converted from it.
    std::string why;
    const CJobFileSender::Taken held = prepared == path ? m_sender.Take(path, m_sentCopy) : m_sender.Take(prepared, why);
    if (held != CJobFileSender::Taken::Yes) {
        SendFailed(path, held == CJobFileSender::Taken::Empty
                             ? fmt::format("(0) The job to send, {}, is empty", prepared)
                             : fmt::format("(0) The job to send, {}, could not be copied for sending: {}", prepared, why));
        return;
    }
    // Kept until the job's file has left the in-box: a WorkHost ended under the job (killed) finds it at its next
    // start, and another WorkHost on the in-box leaves the file alone.
    NoteJobUnderWay(path);
    try {
        const bool sent = Send("\ncls\n") && Send("msg Please Stand By...\n") &&
                          Send(fmt::format("ifexists RW_PATH RW_PATH {}\n\r", prepared)) &&
                          Send(fmt::format("ifexists FOLDERLOOP_CYCLE_START FOLDERLOOP_CYCLE_START {}\n",
                                           hosttext::FileName(prepared)));
        if (!sent) {
            SendFailed(path, "(0) The control did not take the job's announcement");
            return;
        }
        SetStatus(fmt::format("Executing Job {}...", prepared));
        // What is written into the in-box file (or the converted job) meanwhile does not reach the machine.
        const bool taken = m_sender.HandOver(m_s.control, m_s.isBinaryFile(prepared));
        m_handedOver = taken;
        if (!taken)
            SendFailed(path, "(0) The control did not take the job");
    } catch (const ComtrellError& failure) {
        if (failure.code == comtrell::kErrTranslate) {
            // The file itself is at fault: it goes aside and the next one runs.
            m_s.logError(fmt::format("An error occured while translating {}\n({}) {}", path, failure.code,
                                     failure.Description()));
            JobNotRun(0, "refused by the translator");
            return;
        }
        SendFailed(path, fmt::format("({}) {}", failure.code, failure.Description()));
    }
}

// A job the control did not take never ends: free the machine at once and leave the file in the in-box.
void CFolderloopService::SendFailed(const std::string& path, const std::string& why)
{
    ClearJobUnderWay();
    ReleaseTakenFile();
    m_s.logError(fmt::format("An error occured while translating {}\n{}", path, why));
    try {
        m_s.control.AbortTransfer();
    } catch (const ComtrellError& failure) {
        m_s.logDispatchError(failure);
    }
    m_s.state.activeService.clear();
    m_s.state.jobStartTime.reset();
    StopNow("Stopped: the job could not be sent");
}

void CFolderloopService::OnPendantMessage(const std::string& text)
{
    if (m_s.state.activeService != "Folderloop" || !m_running || text.size() < 3 || text[0] != kHostAck ||
        text[1] != 'E')
        return;
    EndOfJob(text[2]);
}

void CFolderloopService::EndOfJob(char code)
{
    m_awaitingEnd = false;
    // The writer went on while the job ran: what ran was not the whole file.
    const bool grewWhileItRan = LookAtJobFile() == JobFileNow::Grown;
    try {
        m_s.control.AbortTransfer();
        if (grewWhileItRan) {
            Send("\ncls\n");
            Send(fmt::format("msg !{} was still being written.See session log\r", hosttext::FileName(m_jobPath)));
            m_s.pause(std::chrono::milliseconds(1500));
        }
        Send("ifexists host_terminate host_terminate\n");
    } catch (const ComtrellError& failure) {
        m_s.logDispatchError(failure);
    }
    m_s.pause(std::chrono::milliseconds(2000));
    m_s.state.activeService.clear();
    // Looked at again just before the row: a writer that appends with pauses may go on after the machine's end,
    // and the row, the log and the file's move must all tell the same.
    const JobFileNow now = LookAtJobFile();
    const bool stillWritten = grewWhileItRan || now == JobFileNow::Grown;
    if (stillWritten)
        m_s.logError(fmt::format("Folderloop: {} was still being written while its job ran ({} bytes when it was "
                                 "sent, {} now; the machine reported: {}): its JobHistory row says so. The file stays "
                                 "in the InBox and is not run again until Folderloop is started again",
                                 m_jobPath, static_cast<long long>(m_sentCopy.Size()), CurrentSize(m_jobPath),
                                 CJobHistoryDatabase::StatusText(code)));
    m_s.addJobHistory(stillWritten ? CJobHistoryDatabase::kStillWrittenCode : code, m_jobPath);
    if (!MoveSentFileTo(WithSeparator(m_outBox), "the OutBox", stillWritten ? JobFileNow::Grown : now, stillWritten))
        return;
    // After an emergency stop or Cancel All nobody may have cleared the machine: the operator starts again.
    if (code == '4' || code == '5') {
        StopNow(code == '4' ? "Stopped: the machine reported an E-Stop (code 4)"
                            : "Stopped: the machine reported Cancel All (code 5)");
        return;
    }
    if (m_stopRequested) {
        SetStatus("Job Complete");
        Stop();
        return;
    }
    CheckInBox(true);
}

void CFolderloopService::OnLinkLost(bool transferCutOff)
{
    // A job still being prepared is not sent at all: its preparation's end sees the lost link.
    if (m_s.state.activeService != "Folderloop" || !m_handedOver)
        return;
    if (!transferCutOff && m_s.state.jobStartTime) {
        m_awaitingEnd = true;
        SetStatus("Waiting for the machine to report the end of the job...");
        return;
    }
    JobNotRun(CJobHistoryDatabase::kLinkLostCode, "cut off by the lost link");
}

void CFolderloopService::OnEndNeverReported()
{
    if (!m_awaitingEnd)
        return;
    m_s.log(fmt::format("Folderloop: the machine runs no job since the link came back and did not report the end "
                        "of {}: it is recorded as cut off", m_jobPath));
    ReleasePendant();
    JobNotRun(CJobHistoryDatabase::kLinkLostCode, "cut off by the lost link");
}

void CFolderloopService::OnEndUnknown(const std::string& failure)
{
    if (!m_awaitingEnd)
        return;
    ReleasePendant();
    JobNotRun(CJobHistoryDatabase::kGivenUpCode,
              fmt::format("the link to the machine was lost, and once it was back the machine did not say whether it "
                          "still ran it ({}); it is recorded as given up",
                          failure),
              true);
}

void CFolderloopService::ReleasePendant()
{
    try {
        m_s.control.AbortTransfer();
        Send("\ncls\n");
        Send("ifexists host_terminate host_terminate\n");
    } catch (const ComtrellError& failure) {
        m_s.logDispatchError(failure);
    }
}

void CFolderloopService::JobNotRun(char code, const std::string& why, bool mayHaveRun)
{
    m_awaitingEnd = false;
    m_s.state.activeService.clear();
    if (code != 0) {
        m_s.addJobHistory(code, m_jobPath);
    } else {
        m_s.state.jobStartTime.reset();
        ReleasePendant();
    }
    std::error_code error;
    fs::create_directory(NotRunFolder(), error);   // inside the out-box, which must be there already
    if (!MoveSentFileTo(NotRunFolder(), "the Not-run folder"))
        return;
    if (mayHaveRun)
        m_s.log(fmt::format("Folderloop: {} was under way when {}; it was moved to {} so that it does not run again "
                            "by itself (put it back in the InBox to run it again)",
                            m_jobPath, why, NotRunFolder()));
    else
        m_s.log(fmt::format("Folderloop: {} did not run ({}); it was moved to {}", m_jobPath, why, NotRunFolder()));
    if (m_stopRequested) {
        StopNow("Inactive...");
        return;
    }
    // The timer step waits while the control is not connected.
    SetStatus(code == CJobHistoryDatabase::kLinkLostCode ? "Waiting for the machine..." : "Active...");
    ArmTimer();
}

// A WorkHost that was killed under a job left its file in the in-box: it may have run, so it is set aside as a
// job given up at a stop is, and not run again by itself. One that cannot be moved is held in the in-box. A file of
// other contents posted under its name while WorkHost was down is a new job: it stays and runs, and the copy of
// what was under way goes aside instead.
void CFolderloopService::SetAsideJobOfEndedHost()
{
    const std::optional<CRunningJobNotes::Note> beside = CRunningJobNotes::ReadInBoxNote(InBoxNoteFile());
    std::vector<std::string> notes{RunningJobValue()};
    // A note kept before notes were kept per connection.
    if (RunningJobValue() != CRunningJobNotes::kSharedValue)
        notes.push_back(CRunningJobNotes::kSharedValue);
    std::vector<std::string> settled;
    for (const std::string& note : notes) {
        const std::string path = m_s.profile.GetProfileString(kSection, note);
        // A file another WorkHost holds is that host's job under way (it shares this note): it is left to it.
        if (path.empty() || CInBoxClaim::HeldByAnother(path))
            continue;
        m_s.profile.WriteProfileString(kSection, note, "");
        SettleJobOfEndedHost(path, beside && beside->path == path ? beside->sentCopy : std::string());
        settled.push_back(path);
    }
    if (beside) {
        std::error_code error;
        fs::remove(InBoxNoteFile(), error);
        if (std::find(settled.begin(), settled.end(), beside->path) == settled.end())
            SettleJobOfEndedHost(beside->path, beside->sentCopy);
    }
    RemoveLeftCopies();
}

void CFolderloopService::SettleJobOfEndedHost(const std::string& path, const std::string& sentCopy)
{
    if (CInBoxClaim::HeldByAnother(path))
        return;
    std::error_code error;
    const fs::path inBox = fs::path(WithSeparator(m_inBox)).lexically_normal();
    if (fs::path(path).parent_path().lexically_normal() != inBox.parent_path())
        return;
    // The copy must be one of this out-box's: the note is a file anybody may write.
    CSentCopy copy;
    const fs::path copyFolder = fs::path(sentCopy).parent_path();
    const bool copied = !sentCopy.empty() && hosttext::FileName(sentCopy) == hosttext::FileName(path) &&
                        fs::equivalent(copyFolder.parent_path(), m_outBox, error) && copy.Adopt(sentCopy);
    if (!fs::is_regular_file(fs::symlink_status(path, error)))
        return;
    fs::create_directory(NotRunFolder(), error);
    const std::string target = NotRunFolder() + hosttext::FileName(path);
    if (copied && copy.CompareWith(path) == CSentCopy::Compared::Other) {
        error = copy.MoveTo(target);
        if (error)
            m_s.logError(fmt::format("Folderloop: the version of {} that was under way when WorkHost ended could not "
                                     "be moved to {} ({})",
                                     path, NotRunFolder(), error.message()));
        m_s.log(fmt::format("Folderloop: {} was under way when WorkHost ended, and a file of other contents was posted "
                            "under its name since: the new file runs; the version that was under way {}",
                            path, error ? "is removed" : "was moved to " + NotRunFolder()));
        return;
    }
    error.clear();
    fs::copy_file(path, target, fs::copy_options::overwrite_existing, error);
    if (!error)
        fs::remove(path, error);
    if (error) {
        CInBoxClaim claim;
        const CInBoxClaim::Taken taken = claim.Take(path);
        if (taken == CInBoxClaim::Taken::Yes || taken == CInBoxClaim::Taken::WithoutLock)
            m_held[path] = std::move(claim);
        m_s.logError(fmt::format("Folderloop: {} was under way when WorkHost ended and could not be moved to {} ({}): "
                                 "it stays in the InBox and is not run again by itself",
                                 path, NotRunFolder(), error.message()));
        return;
    }
    m_s.log(fmt::format("Folderloop: {} was under way when WorkHost ended; it was moved to {} so that it does not "
                        "run again by itself (put it back in the InBox to run it again)",
                        path, NotRunFolder()));
}

std::string CFolderloopService::RunningJobValue() const
{
    return CRunningJobNotes::ValueName(m_s.state.connectionName);
}

std::string CFolderloopService::InBoxNoteFile() const
{
    return CRunningJobNotes::InBoxNoteFile(m_inBox, m_s.profile, m_s.state.connectionName);
}

// Kept until the job's file has left the in-box: a WorkHost ended under the job (killed) finds it at its next
// start, and every other WorkHost on the in-box, whatever its settings store, leaves the file alone.
void CFolderloopService::NoteJobUnderWay(const std::string& path)
{
    m_s.profile.WriteProfileString(kSection, RunningJobValue(), path);
    std::string why;
    const std::string who = fmt::format("the WorkHost of {} ({}\\{})", m_s.state.connectionName,
                                        platform::RegistryFolder(), m_s.profile.RootPath());
    if (!CRunningJobNotes::WriteInBoxNote(InBoxNoteFile(), {who, path, m_sentCopy.Path()}, why) &&
        !std::exchange(m_toldNoNote, true))
        m_s.logError(fmt::format("Folderloop: the note of the job under way could not be written into the InBox "
                                 "({}): a WorkHost of other settings watching this InBox may run {} again if this "
                                 "one ends under it",
                                 why, path));
}

void CFolderloopService::ClearJobUnderWay()
{
    m_s.profile.WriteProfileString(kSection, RunningJobValue(), "");
    std::error_code error;
    fs::remove(InBoxNoteFile(), error);
}

std::vector<CRunningJobNotes::Note> CFolderloopService::OthersUnderWay() const
{
    std::vector<CRunningJobNotes::Note> notes = CRunningJobNotes::OthersUnderWay(m_s.profile, RunningJobValue());
    for (CRunningJobNotes::Note& note : CRunningJobNotes::OthersInInBox(m_inBox, InBoxNoteFile()))
        notes.push_back(std::move(note));
    return notes;
}

// A copy another WorkHost's note names is its job's (settled at its own next start); a copy a live WorkHost holds
// is locked. The rest were left by a WorkHost ended under its job, which is settled now.
void CFolderloopService::RemoveLeftCopies()
{
    if (m_outBox.empty())
        return;
    const std::vector<CRunningJobNotes::Note> others = OthersUnderWay();
    CSentCopy::RemoveLeftovers(m_outBox, CSentCopy::kOutBoxPrefix, [&](const std::string& folder) {
        return std::any_of(others.begin(), others.end(), [&](const CRunningJobNotes::Note& note) {
            std::error_code error;
            return !note.sentCopy.empty() && fs::equivalent(fs::path(note.sentCopy).parent_path(), folder, error);
        });
    });
}

std::string CFolderloopService::NotRunFolder() const
{
    return WithSeparator(m_outBox) + "NotRun/";
}

bool CFolderloopService::MoveSentFileToOutBox()
{
    return MoveSentFileTo(WithSeparator(m_outBox), "the OutBox");
}

// The file is claimed from its choice on: another WorkHost on the in-box leaves it alone, and the one that ran is
// known even when another file takes its name while it runs.
bool CFolderloopService::TakeFile(const std::string& path)
{
    switch (m_claim.Take(path)) {
    case CInBoxClaim::Taken::Yes:
        return true;
    case CInBoxClaim::Taken::WithoutLock:
        if (!std::exchange(m_toldNoLock, true))
            m_s.log(fmt::format("Folderloop: the InBox's file system takes no file lock ({}): another WorkHost "
                                "watching this InBox is not kept from running the files this one runs",
                                std::error_code(m_claim.LockError(), std::generic_category()).message()));
        return true;
    case CInBoxClaim::Taken::HeldByAnother:
        LogLeftToAnotherHost(path);
        return false;
    case CInBoxClaim::Taken::Gone:
        break;
    }
    m_s.log(fmt::format("Folderloop: {} left the InBox before it could be run (another WorkHost watching this InBox "
                        "may have run it)",
                        path));
    return false;
}

void CFolderloopService::ReleaseTakenFile()
{
    m_claim.Release();
    m_sender.Discard();
    m_sentCopy.Discard();
}

void CFolderloopService::GiveUpUnsentJob()
{
    ReleaseTakenFile();
    m_s.state.activeService.clear();
    m_s.state.jobStartTime.reset();
}

// Just before it is sent, the claimed file is copied into the out-box: that copy is sent, and goes to the out-box
// at the job's end. Without it nothing is sent: the file stays in the in-box and Folderloop stops.
bool CFolderloopService::CopyAsSent(const std::string& path)
{
    std::string why;
    const struct stat& info = m_claim.Info();
    if (m_claim.Holds() &&
        m_sentCopy.Make(m_claim.Fd(), info.st_size, info.st_mode, m_outBox, hosttext::FileName(path), why))
        return true;
    GiveUpUnsentJob();
    ReleasePendant();
    m_s.logError(fmt::format("Folderloop stopped: {} was not sent: it could not be copied into the OutBox {} ({}). "
                             "It stays in the InBox",
                             path, m_outBox, m_claim.Holds() ? why : "it could not be opened"));
    StopNow("Stopped: a file could not be copied to the OutBox");
    return false;
}

CFolderloopService::JobFileNow CFolderloopService::LookAtJobFile() const
{
    switch (m_claim.Compare(m_jobPath)) {
    case CInBoxClaim::Now::Same: return JobFileNow::Same;
    case CInBoxClaim::Now::Removed: return JobFileNow::Removed;
    case CInBoxClaim::Now::Replaced: return JobFileNow::Replaced;
    case CInBoxClaim::Now::Changed: break;
    }
    if (!m_sentCopy.Holds())
        return JobFileNow::Rewritten;
    switch (m_sentCopy.CompareWith(m_jobPath)) {
    case CSentCopy::Compared::Same: return JobFileNow::Same;   // touched, not changed
    case CSentCopy::Compared::Grown: return JobFileNow::Grown;
    case CSentCopy::Compared::Other:
    case CSentCopy::Compared::Unreadable: break;
    }
    return JobFileNow::Rewritten;
}

// The file stays in the in-box, claimed, until the operator's next start.
void CFolderloopService::HoldJobFile(const std::string& path)
{
    m_held[path] = std::move(m_claim);
}

bool CFolderloopService::MoveSentFileTo(const std::string& folder, const std::string& what,
                                        std::optional<JobFileNow> seen, bool grownTold)
{
    // The job's row is written: a WorkHost ended from here on has nothing of it to set aside.
    ClearJobUnderWay();
    const std::string sent = m_jobPath;
    const std::string target = folder + hosttext::FileName(sent);
    const JobFileNow now = seen.value_or(LookAtJobFile());
    // What ran goes, as it was sent; the in-box file goes with it only when it is still that file.
    std::error_code error = m_sentCopy.Holds() ? m_sentCopy.MoveTo(target)
                                                : std::make_error_code(std::errc::no_such_file_or_directory);
    if (!error && now == JobFileNow::Same && SameFileAs(sent, m_claim))
        fs::remove(sent, error);
    if (error) {
        ReleaseTakenFile();
        // Left in the in-box it would run again at every poll.
        m_s.logError(fmt::format("Folderloop stopped: {} could not be moved to {} {} ({})", sent, what, folder,
                                 error.message()));
        StopNow(fmt::format("Stopped: a file could not be moved to {}", what));
        return false;
    }
    switch (now) {
    case JobFileNow::Same:
        break;
    case JobFileNow::Grown:
        if (!grownTold)
            m_s.log(fmt::format("Folderloop: {} grew while its job was under way: what was sent went to {}; the file "
                                "stays in the InBox and is not run again until Folderloop is started again",
                                sent, target));
        HoldJobFile(sent);
        break;
    case JobFileNow::Rewritten:
        m_s.log(fmt::format("Folderloop: {} was written again in place while its job was under way: the version that "
                            "was sent went to {}; the new version stays in the InBox and runs when Folderloop is "
                            "started again",
                            sent, target));
        HoldJobFile(sent);
        break;
    case JobFileNow::Replaced:
        m_s.log(fmt::format("Folderloop: {} was replaced by a new file of that name while its job was under way: the "
                            "file that was sent went to {}; the new file stays in the InBox and runs next",
                            sent, target));
        break;
    case JobFileNow::Removed:
        m_s.log(fmt::format("Folderloop: {} was removed from the InBox while its job was under way; the file that was "
                            "sent went to {}",
                            sent, target));
        break;
    }
    ReleaseTakenFile();
    m_s.profile.WriteProfileString("", "OrgLastFileSent", target);
    return true;
}

void CFolderloopService::Shutdown()
{
    m_s.timer.Stop(kTimerId);
    // The end the machine was to report after a lost link will not be heard any more.
    if (m_awaitingEnd)
        JobNotRun(CJobHistoryDatabase::kLinkLostCode, "its end was never reported");
    else if (m_s.state.activeService == "Folderloop" && m_handedOver)
        JobNotRun(CJobHistoryDatabase::kGivenUpCode, "WorkHost ended before the machine reported its end", true);
    m_s.timer.Stop(kTimerId);
    if (!m_emptyOnExit || m_outBox.empty())
        return;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(m_outBox, error)) {
        std::error_code ignored;
        if (!entry.is_directory(ignored))
            fs::remove(entry.path(), ignored);
    }
}
