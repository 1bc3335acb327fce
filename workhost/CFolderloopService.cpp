#include "CFolderloopService.h"

#include "CJobHistoryDatabase.h"
#include "ComtrellWire.h"
#include "HostNames.h"
#include "HostText.h"

#include "ComtrellError.h"
#include "IsTarvoSafe.h"
#include "SortedFolderListing.h"
#include "TextFileIo.h"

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
// The in-box file of the job handed to the machine, kept until the job's file has left the in-box: a WorkHost
// ended under the job (killed) finds it there at its next start.
constexpr const char* kRunningJob = "RunningJob";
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

CFolderloopService::~CFolderloopService()
{
    ReleaseTakenFile();
}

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
    for (const FolderListing::Item& file : listing.files) {
        std::error_code error;
        const fs::file_status status = fs::symlink_status(file.path, error);
        if (error || !fs::is_regular_file(status))
            continue;
        const std::uintmax_t size = fs::file_size(file.path, error);
        if (error || size == 0)
            continue;
        if (m_s.typeOfFile(file.path) == JobFileUnknown)
            continue;
        if (need == Readiness::Settled && Held(file.path))
            continue;
        if (IsReady(file.path, need))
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
    if (held == m_held.end())
        return false;
    struct stat info {};
    // A file put in its place (another inode) is a new file and runs as any other.
    return ::lstat(path.c_str(), &info) == 0 && info.st_dev == held->second.device &&
           info.st_ino == held->second.inode;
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
    m_s.profile.WriteProfileString("", "OrgLastFileSent", path);
    m_jobPath = path;
    m_s.state.jobName = path;
    TakeFile(path);
    m_s.state.jobStartTime = m_s.now();
    // Held from the preparation on: a start from the pendant while this job converts is refused, not run
    // beside it.
    m_s.state.activeService = "Folderloop";
    m_handedOver = false;
    const std::string prepared = m_s.prepareJob(path);
    if (!m_s.control.IsConnected()) {
        // The link went while the job was prepared: nothing was sent, the file stays in the in-box and runs
        // once the machine is back.
        m_s.state.activeService.clear();
        m_s.state.jobStartTime.reset();
        m_s.log(fmt::format("Folderloop: {} was not sent: the link to the machine was lost while it was prepared; "
                            "it runs once the machine is back", path));
        SetStatus("Waiting for the machine...");
        ArmTimer();
        return;
    }
    if (!StillTheFileTaken(path)) {
        // Looked at again just before it is sent: a file that changed since its choice is still being written
        // (or was replaced); it runs once it has stood still again.
        ReleaseTakenFile();
        m_s.state.activeService.clear();
        m_s.state.jobStartTime.reset();
        ReleasePendant();
        m_s.log(fmt::format("Folderloop: {} changed while it was prepared: it was not sent, and runs once it has "
                            "stood still",
                            path));
        SetStatus("Active...");
        ArmTimer();
        return;
    }
    if (prepared.starts_with("ERROR")) {
        m_s.state.activeService.clear();
        m_s.state.jobStartTime.reset();
        if (!MoveSentFileToOutBox())
            return;
        SetStatus("Active...");
        ArmTimer();
        return;
    }
    m_s.profile.WriteProfileString(kSection, kRunningJob, path);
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
        const bool taken = m_s.isBinaryFile(prepared) ? m_s.control.SendFile(prepared, true)
                                                      : m_s.control.SendTranslatedFile(prepared);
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
    m_s.profile.WriteProfileString(kSection, kRunningJob, "");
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
    const bool stillWritten = TakenFileChangedInPlace(m_jobPath);
    try {
        m_s.control.AbortTransfer();
        if (stillWritten) {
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
    if (stillWritten)
        m_s.logError(fmt::format("Folderloop: {} was still being written while its job ran ({} bytes when it was "
                                 "sent, {} now; the machine reported: {}): its JobHistory row says so. The file stays "
                                 "in the InBox and is not run again until Folderloop is started again",
                                 m_jobPath, static_cast<long long>(m_taken->info.st_size), CurrentSize(m_jobPath),
                                 CJobHistoryDatabase::StatusText(code)));
    m_s.addJobHistory(stillWritten ? CJobHistoryDatabase::kStillWrittenCode : code, m_jobPath);
    if (!MoveSentFileToOutBox())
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
// job given up at a stop is, and not run again by itself. One that cannot be moved is held in the in-box.
void CFolderloopService::SetAsideJobOfEndedHost()
{
    const std::string path = m_s.profile.GetProfileString(kSection, kRunningJob);
    if (path.empty())
        return;
    m_s.profile.WriteProfileString(kSection, kRunningJob, "");
    std::error_code error;
    const fs::path inBox = fs::path(WithSeparator(m_inBox)).lexically_normal();
    if (fs::path(path).parent_path().lexically_normal() != inBox.parent_path() ||
        !fs::is_regular_file(fs::symlink_status(path, error)))
        return;
    fs::create_directory(NotRunFolder(), error);
    const std::string target = NotRunFolder() + hosttext::FileName(path);
    error.clear();
    fs::copy_file(path, target, fs::copy_options::overwrite_existing, error);
    if (!error)
        fs::remove(path, error);
    if (error) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) == 0)
            m_held[path] = FileId{info.st_dev, info.st_ino};
        m_s.logError(fmt::format("Folderloop: {} was under way when WorkHost ended and could not be moved to {} ({}): "
                                 "it stays in the InBox and is not run again by itself",
                                 path, NotRunFolder(), error.message()));
        return;
    }
    m_s.log(fmt::format("Folderloop: {} was under way when WorkHost ended; it was moved to {} so that it does not "
                        "run again by itself (put it back in the InBox to run it again)",
                        path, NotRunFolder()));
}

std::string CFolderloopService::NotRunFolder() const
{
    return WithSeparator(m_outBox) + "NotRun/";
}

bool CFolderloopService::MoveSentFileToOutBox()
{
    return MoveSentFileTo(WithSeparator(m_outBox), "the OutBox");
}

// The file is held open from its choice on, so that the one that ran is known and kept even when another file
// takes its name while it runs.
void CFolderloopService::TakeFile(const std::string& path)
{
    ReleaseTakenFile();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0)
        return;
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        ::close(fd);
        return;
    }
    m_taken = TakenFile{fd, info};
}

void CFolderloopService::ReleaseTakenFile()
{
    if (m_taken)
        ::close(m_taken->fd);
    m_taken.reset();
}

CFolderloopService::TakenNow CFolderloopService::CompareWithTaken(const std::string& path) const
{
    if (!m_taken)
        return TakenNow::Same;
    struct stat now {};
    if (::lstat(path.c_str(), &now) != 0)
        return TakenNow::Replaced;
    const struct stat& then = m_taken->info;
    if (now.st_dev != then.st_dev || now.st_ino != then.st_ino)
        return TakenNow::Replaced;
    const bool same = now.st_size == then.st_size && now.st_mtim.tv_sec == then.st_mtim.tv_sec &&
                      now.st_mtim.tv_nsec == then.st_mtim.tv_nsec;
    return same ? TakenNow::Same : TakenNow::Changed;
}

// The bytes of the file that ran, from the descriptor held since its choice: as many as it had then (a file
// still being written has grown since).
std::error_code CFolderloopService::CopyTakenFileTo(const std::string& target) const
{
    std::string bytes;
    char buffer[65536];
    const off_t size = m_taken->info.st_size;
    for (off_t at = 0; at < size;) {
        const ssize_t n = ::pread(m_taken->fd, buffer, static_cast<std::size_t>(std::min<off_t>(sizeof buffer, size - at)), at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::error_code(errno, std::generic_category());
        if (n == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(n));
        at += n;
    }
    std::string why;
    if (!ReplaceFileContents(target, bytes, why))
        return std::make_error_code(std::errc::io_error);
    return {};
}

bool CFolderloopService::MoveSentFileTo(const std::string& folder, const std::string& what)
{
    // The job's row is written: a WorkHost ended from here on has nothing of it to set aside.
    m_s.profile.WriteProfileString(kSection, kRunningJob, "");
    const std::string sent = m_jobPath;
    const std::string target = folder + hosttext::FileName(sent);
    std::error_code error;
    if (StillTheFileTaken(sent)) {
        fs::copy_file(sent, target, fs::copy_options::overwrite_existing, error);
        if (!error)
            fs::remove(sent, error);
    } else if (TakenFileChangedInPlace(sent)) {
        // What ran goes to the out-box; the file, still being written, stays and waits for the operator.
        error = CopyTakenFileTo(target);
        if (!error)
            m_held[sent] = FileId{m_taken->info.st_dev, m_taken->info.st_ino};
    } else {
        // Another file took the name while the job ran: it stays in the in-box and runs next.
        error = CopyTakenFileTo(target);
        if (!error)
            m_s.log(fmt::format("Folderloop: {} was replaced or removed while its job ran; the file that ran went to "
                                "{}, a new file of that name stays in the InBox and runs next",
                                sent, target));
    }
    ReleaseTakenFile();
    if (error) {
        // Left in the in-box it would run again at every poll.
        m_s.logError(fmt::format("Folderloop stopped: {} could not be moved to {} {} ({})", sent, what, folder,
                                 error.message()));
        StopNow(fmt::format("Stopped: a file could not be moved to {}", what));
        return false;
    }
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
