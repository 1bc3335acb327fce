#include "CDncService.h"

#include "ComtrellWire.h"
#include "HostText.h"
#include "IsTarvoSafe.h"
#include "JobNumberRange.h"
#include "SortedFolderListing.h"

#include <fmt/format.h>

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <string_view>
#include <utility>

namespace fs = std::filesystem;

namespace {

using comtrell::kHostAck;
constexpr char kAccept = '\xAF';
constexpr const char* kService = "DNC";

using hosttext::FileName;
using hosttext::Trimmed;
using hosttext::RightTrimmed;

// The first line of a text as one pendant line: control characters cannot end the Tarvo line early, and a long
// line is cut between characters.
std::string PendantLine(const std::string& text)
{
    constexpr std::size_t kLongest = 80;
    std::string line = text.substr(0, text.find('\n'));
    for (char& c : line) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    }
    if (line.size() > kLongest) {
        std::size_t cut = kLongest;
        while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80)
            --cut;
        line.resize(cut);
    }
    return line;
}

// The folder part of a path, with its closing '/'; empty for a bare name.
std::string FolderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool IsRegularFile(const std::string& path)
{
    std::error_code error;
    return !path.empty() && fs::is_regular_file(path, error);
}

// Two decimal digits at `at`, or nothing.
std::optional<int> TwoDigits(const std::string& text, std::size_t at)
{
    if (text.size() < at + 2 || !std::isdigit(static_cast<unsigned char>(text[at])) ||
        !std::isdigit(static_cast<unsigned char>(text[at + 1])))
        return std::nullopt;
    return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

// A number of the pendant's restart code that a job may carry: the whole piece (blanks around it aside) one
// decimal number, finite and within a job's range; nothing otherwise.
std::optional<double> JobNumber(const std::string& piece)
{
    const std::string trimmed = Trimmed(piece);
    std::string_view text = trimmed;
    if (text.size() > 1 && text[0] == '+' && text[1] != '-')
        text.remove_prefix(1);   // from_chars takes no '+'
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !IsJobNumber(value))
        return std::nullopt;
    return value;
}

}  // namespace

CDncService::CDncService(Services services)
    : m_s(std::move(services)), m_list(m_s.typeOfFile, m_s.log)
{
}

void CDncService::Send(const std::string& text)
{
    m_s.control.SendText(text);
}

void CDncService::SendAccept()
{
    const auto accept = static_cast<std::uint8_t>(kAccept);
    m_s.control.SendData(&accept, 1);
}

void CDncService::Pause(int milliseconds)
{
    m_s.pause(std::chrono::milliseconds(milliseconds));
}

void CDncService::SetStatus(const std::string& text)
{
    if (m_s.setStatus)
        m_s.setStatus(text);
}

std::string CDncService::Root() const
{
    return CDncFileList::NormalFolder(m_dncFolder);
}

void CDncService::SetDncFolder(const std::string& folder)
{
    m_dncFolder = folder;
}

bool CDncService::ChooseDncFolder(const std::string& folder)
{
    if (m_session.active)
        return false;
    m_dncFolder = folder;
    m_s.profile.WriteProfileString("DNC", "Path", folder);
    m_resumePath.clear();
    return true;
}

void CDncService::SetPendantGrid(int rows, int columns)
{
    m_list.SetGrid(rows, columns);
    PageChanged();
}

void CDncService::PageChanged()
{
    if (m_pageObserver)
        m_pageObserver();
}

bool CDncService::TakePendingValidation()
{
    return std::exchange(m_session.validationPending, false);
}

void CDncService::OnPendantMessage(const std::string& text, Origin origin)
{
    if (text.size() >= 2 && text[0] == kHostAck && text[1] == 'P')
        return;  // progress: nothing to do
    if (text.size() >= 2 && text[0] == kHostAck && text[1] == 'S') {
        OnStartCode(text, origin);
        return;
    }
    if (!m_session.active)
        return;
    if (text.size() >= 2 && text[0] == kHostAck && text[1] == 'E') {
        OnEndCode(text);
        return;
    }
    if (!text.empty() && text[0] == '#') {
        std::size_t digits = 0;
        while (digits < 3 && 1 + digits < text.size() && std::isdigit(static_cast<unsigned char>(text[1 + digits])))
            ++digits;
        if (digits > 0)
            OnPendantKey(std::stoi(text.substr(1, digits)));
    }
}

// Every start that sends a job keeps to one source at a time and waits while the host sleeps, unless the
// host itself asked for it (a validated job, a JobQueue file).
bool CDncService::RefusedByOtherSource(char code)
{
    if (m_s.state.sleepModeActive) {
        RefuseStart("Cannot start: sleep mode is active");
        return true;
    }
    const bool ownSession = m_s.state.activeService == kService && code != '2';
    if (!m_s.state.activeService.empty() && !ownSession) {
        RefuseStart(fmt::format("Cannot start: {} is active", m_s.state.activeService));
        // The operator at the pendant waits for the job: the pendant says why it does not come.
        TellPendantBusy(fmt::format("Busy: {} is active", m_s.state.activeService));
        return true;
    }
    return false;
}

void CDncService::TellPendantBusy(const std::string& why)
{
    Send("\n");
    Send("cls\n");
    Send("msg " + why + "\n");
    Send("-1 kdm_stroke\n");
}

// A start the pendant asked for and did not get is told in the status and in the session log.
void CDncService::RefuseStart(const std::string& why)
{
    SetStatus(why);
    if (m_s.log)
        m_s.log("DNC: a start from the pendant was refused. " + why);
}

void CDncService::OnStartCode(const std::string& text, Origin origin)
{
    if (text.size() < 3)
        return;
    const char code = text[2];
    const bool startsJob = code == '2' || code == '3' || code == '4' || code == 'X' || code == 'Y';
    if (startsJob && origin == Origin::Machine && RefusedByOtherSource(code))
        return;
    if (origin == Origin::Machine && RefusedWhileJobInHand(fmt::format("Start code \"{}\"", code)))
        return;
    switch (code) {
    case '0': StartBrowse(); break;
    case '1': ReadGrid(text, false); StartBrowse(); break;
    case '5': StartBrowse(true); break;
    case '6': ReadGrid(text, true); StartBrowse(); break;
    case '2': Replay(); break;
    case '3': SendAccept(); RunNamedFile(text); break;
    case 'Y': RunNamedFile(text); break;
    case '4': RestartNearPoint(text); break;
    case 'X': Resend(); break;
    default: break;
    }
}

// One job at a time: a start that came while a job is prepared, validated, sent or run would replace it and
// leave it without its row. The first goes on; the second is refused on the pendant and in the session log.
bool CDncService::RefusedWhileJobInHand(const std::string& what)
{
    if (!m_session.jobInHand)
        return false;
    if (m_s.log)
        m_s.log(fmt::format("DNC: {} refused: the job {} is still being prepared, sent or run", what,
                            FileName(m_session.jobName)));
    SetStatus("Cannot start: a job is in progress");
    TellPendantBusy("Busy: a job is in progress");
    return true;
}

void CDncService::ReadGrid(const std::string& text, bool withWidth)
{
    const auto rows = TwoDigits(text, 3);
    const auto columns = TwoDigits(text, 5);
    if (rows && columns && *rows > 0 && *columns > 0)
        SetPendantGrid(*rows, *columns);
    else if (m_s.log)
        m_s.log("DNC: pendant grid not understood, the previous one is kept");
    if (!withWidth)
        return;
    const auto width = TwoDigits(text, 7);
    if (width && *width >= 4)
        m_entryWidth = *width;
    else if (m_s.log)
        m_s.log("DNC: pendant entry width not understood, the previous one is kept");
}

void CDncService::BeginSession(bool singleJob)
{
    // The pendant began anew: nothing of an earlier session is owed to it.
    m_afterLoss = AfterLoss::Nothing;
    m_session = DncSession{};
    m_sender.Discard();
    ++m_sessionSerial;
    m_session.active = true;
    m_session.singleJob = singleJob;
    m_s.state.activeService = kService;
}

void CDncService::StartBrowse(bool singleJob)
{
    if (m_s.state.sleepModeActive) {
        RefuseStart("Cannot start: sleep mode is active");
        return;
    }
    if (m_s.state.activeService == kService)
        EndSession();
    if (!m_s.state.activeService.empty()) {
        RefuseStart(fmt::format("Cannot start: {} is active", m_s.state.activeService));
        // The operator at the pendant waits for the page: the pendant says why it does not come.
        TellPendantBusy(fmt::format("Busy: {} is active", m_s.state.activeService));
        return;
    }
    SendAccept();
    m_s.control.StartHostSession();
    SetStatus("Active");
    m_list.SetRoot(m_dncFolder);
    std::string resume = RightTrimmed(m_resumePath);
    if (resume.size() > 1 && resume.back() == '/')
        resume.pop_back();
    if (resume.empty()) {
        m_list.ShowFolder(m_dncFolder, m_entryWidth);
    } else {
        // A resume path outside the DNC folder shows the DNC folder: the list never leaves it.
        m_list.ShowFolder(resume.substr(0, resume.rfind('/') + 1), m_entryWidth);
        if (const auto found = m_list.FindPath(resume)) {
            m_list.ScrollToTop(*found);
            m_list.Select(*found);
            m_list.SetPageCursor(1);
        }
    }
    Send("\nkoff\n");
    Send("cls\n");
    SendPage();
    BeginSession(singleJob);
}

void CDncService::Replay()
{
    SendAccept();
    const std::string path = m_s.profile.GetProfileString("", "OrgLastFileSent");
    if (path.empty()) {
        RefuseNoLastJob();
        return;
    }
    SetStatus("Replaying " + path);
    BeginSession(true);
    RunJob(path);
}

// The machine names a file relative to the DNC folder; anything that could lead elsewhere, or break a
// Tarvo line, is answered as a missing file.
void CDncService::RunNamedFile(const std::string& text)
{
    const auto end = text.find(kHostAck, 3);
    std::string name = Trimmed(text.substr(3, end == std::string::npos ? std::string::npos : end - 3));
    std::replace(name.begin(), name.end(), '\\', '/');
    BeginSession(true);
    const fs::path relative(name);
    const bool climbs = std::any_of(relative.begin(), relative.end(), [](const fs::path& part) { return part == ".."; });
    if (name.empty() || relative.is_absolute() || climbs || !IsTarvoSafe(name)) {
        if (m_s.log)
            m_s.log("DNC: the machine named a file outside the DNC folder or with control characters; refused");
        RefuseMissingFile("\ncls\n");
        return;
    }
    RunJob(Root() + name);
}

void CDncService::RestartNearPoint(const std::string& text)
{
    SendAccept();
    const std::string last = m_s.profile.GetProfileString("", "LastFileSent");
    if (last.empty()) {
        RefuseNoLastJob();
        return;
    }
    std::string numbers = text.substr(3);
    numbers = numbers.substr(0, numbers.find(kHostAck));
    std::vector<std::optional<double>> values;
    for (std::size_t from = 0; values.size() < 3 && from <= numbers.size();) {
        const auto comma = numbers.find(',', from);
        values.push_back(JobNumber(numbers.substr(from, comma == std::string::npos ? std::string::npos : comma - from)));
        if (comma == std::string::npos)
            break;
        from = comma + 1;
    }
    // x, y and the tolerance around them, which cannot be negative.
    if (values.size() < 3 || !values[0] || !values[1] || !values[2] || *values[2] < 0) {
        m_s.control.StartHostSession();
        Send("\n");
        Send("cls\n");
        Send("msg Invalid Start Code\n");
        Pause(1500);
        Send("-1 kdm_stroke\n");
        return;
    }
    BeginSession(true);
    ProxRestartJob(Trimmed(last), *values[0], *values[1], *values[2]);
}

void CDncService::Resend()
{
    // After its validation the job goes on in the session that chose it; otherwise it is a session of its own.
    if (!m_session.active)
        BeginSession(false);
    SendJob(Trimmed(m_s.profile.GetProfileString("", "LastFileSent")));
}

void CDncService::RefuseNoLastJob()
{
    m_s.control.StartHostSession();
    Send("\n");
    Send("cls\n");
    Send("msg Replay Buffer Empty\n");
    Pause(1500);
    Send("ifexists host_terminate host_terminate\n");
    Send("kon\n");
    Send("-1 kdm_stroke\n");
}

void CDncService::SendPage()
{
    Send("\ncls\n");
    std::size_t slot = 0;
    if (m_list.IsEmpty()) {
        Send("msg No DNC Files...\n");
    } else {
        const auto& entries = m_list.Entries();
        const std::size_t last = std::min(entries.size(), m_list.FirstVisible() + m_list.PageSize());
        for (std::size_t index = m_list.FirstVisible(); index < last; ++index) {
            Send("msg " + entries[index].display + "\n");
            if (m_list.Selection() == index)
                slot = index - m_list.FirstVisible();
        }
    }
    Send(fmt::format("{} {} getkey\n", slot * static_cast<std::size_t>(m_entryWidth), 0));
    PageChanged();
}

void CDncService::OnPendantKey(int key)
{
    if (!m_session.runKeyFor.empty()) {
        OnRunKey(key);
        return;
    }
    const CDncFileList::Entry* selected = m_list.SelectedEntry();
    const CDncFileList::Entry entry = selected ? *selected : CDncFileList::Entry{};
    const std::string path = RightTrimmed(entry.path);
    if ((key >= 0 && key <= 9) || key == 40) {
        TypeAhead(key);
        return;
    }
    switch (key) {
    case 12:
    case 129:
        Send("\n");
        if (entry.kind != CDncFileList::EntryKind::File) {
            ShowFolderOrPage(entry);
        } else {
            if (key == 12 && m_s.profile.GetProfileInt("", "ShowVQWithFileInfo", 0) != 0)
                m_s.startPreview(path);
            ShowFileInfo(entry, key == 12 ? InfoForm::Short : InfoForm::Long);
        }
        return;
    case 13:
    case 14:
        m_resumePath.clear();
        EndSession();
        return;
    case 43:
        Send("\n");
        if (entry.IsFolder() && m_s.profile.GetProfileInt("", "NoRunDir", 0) == 0) {
            if (IsSheetFolder(entry))
                NextSheet(entry.path);
            else
                RefuseFolderRun(entry);
        } else if (entry.kind == CDncFileList::EntryKind::File)
            RunJob(path);
        else
            ShowFolderOrPage(entry);
        return;
    case 96: Send(fmt::format("ifexists RW_PATH RW_PATH {}\n\r", path)); return;
    case 97:
        if (entry.Text().find('[') == std::string::npos)
            m_s.startPreview(path);
        break;
    case 98: Send(fmt::format("ifexists QUERY_RESULT QUERY_RESULT {}\n", path)); return;
    case 99:
        if (entry.IsFolder()) {
            Send("\n");
            ShowFolderOrPage(entry);
            return;
        }
        if (entry.kind == CDncFileList::EntryKind::File) {
            const std::string held = entry.PaddedPath();
            const std::string root = Root();
            Send(fmt::format("ifexists BROWSE_RESULT BROWSE_RESULT {}\n", held.substr(std::min(root.size(), held.size()))));
        }
        m_resumePath.clear();
        EndSession();
        return;
    case 141:
        m_resumePath = entry.PaddedPath();
        EndSession();
        return;
    case 15: m_list.EntryLeft(); break;
    case 24: m_list.RowDown(); break;
    case 25: m_list.RowUp(); break;
    case 26: m_list.EntryRight(); break;
    case 143: while (m_list.StepEntry(CDncFileList::Direction::Previous)) {} break;
    case 152: m_list.PageDown(); break;
    case 153: m_list.PageUp(); break;
    case 154: while (m_list.StepEntry(CDncFileList::Direction::Next)) {} break;
    default: break;
    }
    SendPage();
}

// A folder of sheets is a subfolder of the listing that holds job files of its own: never the parent entry,
// which would run the folder around the operator, nor the Convert folder or a machine's folder in it, whose files
// are the hosts' copies.
bool CDncService::IsSheetFolder(const CDncFileList::Entry& entry) const
{
    if (entry.kind != CDncFileList::EntryKind::Folder)
        return false;
    const std::string folder = CDncFileList::NormalFolder(entry.path);
    if (CDncFileList::IsInside(folder, CDncFileList::NormalFolder(Root() + "Convert")))
        return false;
    const FolderListing listing = SortedFolderListing(folder);
    return std::any_of(listing.files.begin(), listing.files.end(), [this](const FolderListing::Item& file) {
        return m_s.typeOfFile(file.path) != JobFileUnknown;
    });
}

void CDncService::RefuseFolderRun(const CDncFileList::Entry& entry)
{
    if (m_s.log)
        m_s.log(fmt::format("DNC: {} is not a folder of sheets: nothing was run", RightTrimmed(entry.path)));
    Send("\ncls\n");
    Send("msg ERROR:See session log\r");
    Pause(1500);
    SendPage();
}

void CDncService::ShowFolderOrPage(const CDncFileList::Entry& entry)
{
    if (entry.IsFolder())
        m_list.ShowFolder(entry.path, m_entryWidth);
    SendPage();
}

void CDncService::TypeAhead(int key)
{
    const std::string keyText = key == 40 ? std::string(".") : std::to_string(key);
    if (const auto selected = m_list.Selection()) {
        std::size_t index = 0;
        if (keyText == m_typeAhead) {
            index = *selected + 1;
        } else {
            m_typeAhead = keyText;
        }
        const auto& entries = m_list.Entries();
        for (; index < entries.size(); ++index) {
            if (entries[index].kind != CDncFileList::EntryKind::Blank && entries[index].Text().rfind(keyText, 0) == 0) {
                m_list.Select(index);
                m_list.ScrollToTop(index);
                break;
            }
        }
    }
    SendPage();
}

void CDncService::ShowFileInfo(const CDncFileList::Entry& entry, InfoForm form)
{
    Send("\ncls\n");
    const std::string path = RightTrimmed(entry.path);
    struct stat info {};
    if (!IsRegularFile(path) || ::stat(path.c_str(), &info) != 0) {
        Send("msg Could not open file\n");
        Pause(1500);
        SendPage();
        return;
    }
    std::tm changed{};
    ::localtime_r(&info.st_mtime, &changed);
    const auto size = static_cast<std::uintmax_t>(info.st_size);
    if (form == InfoForm::Long)
        SendLongInfo(path, FileName(path), size, changed);
    else
        SendShortInfo(FileName(path), size, changed);
    Send("99 99 getkey\n");
}

void CDncService::SendLongInfo(const std::string& path, const std::string& name, std::uintmax_t size,
                               const std::tm& changed)
{
    Send(fmt::format("0 msg_info {}\n", name));
    Send(fmt::format("1 msg_info {}\n", size));
    Send(fmt::format("2 msg_info {} {:02d}:{:02d}\n", m_s.shortDate(changed), changed.tm_hour, changed.tm_min));
    const auto last = m_s.lastRun ? m_s.lastRun(path) : std::nullopt;
    if (!last)
        return;
    std::tm start{};
    if (::strptime(last->startTime.c_str(), "%Y-%m-%d %H:%M:%S", &start) != nullptr)
        Send(fmt::format("3 msg_info {} {:02d}:{:02d}\n", m_s.shortDate(start), start.tm_hour, start.tm_min));
    int hours = 0, minutes = 0, seconds = 0;
    if (std::sscanf(last->totalTime.c_str(), "%d:%d:%d", &hours, &minutes, &seconds) == 3)
        Send(fmt::format("4 msg_info {:02d}:{:02d}:{:02d}\n", hours, minutes, seconds));
}

void CDncService::SendShortInfo(const std::string& name, std::uintmax_t size, const std::tm& changed)
{
    if (size < 1024)
        Send(fmt::format("msg {} (<1K)\n", name));
    else
        Send(fmt::format("msg {} ({}K)\n", name, size / 1024));
    Send("0 1 pos\n");
    Send(fmt::format("msg {:02d}/{:02d}/{:04d} {:02d}:{:02d}\n", changed.tm_mon + 1, changed.tm_mday,
                     changed.tm_year + 1900, changed.tm_hour, changed.tm_min));
}

void CDncService::OnEndCode(const std::string& text)
{
    if (text.size() < 3)
        return;
    const char code = text[2];
    m_session.validationPending = false;
    m_session.jobInHand = false;
    m_session.awaitingEnd = false;
    // The machine's own end code came over a link that is there again.
    if (code != CJobHistoryDatabase::kLinkLostCode)
        m_session.linkLost = false;
    m_s.control.AbortTransfer();
    const std::string jobName = std::exchange(m_session.jobName, {});
    const char rowCode = m_sender.Settle(code, "DNC", [this](const std::string& text) {
        if (m_s.log)
            m_s.log(text);
    });
    m_s.addJobHistory(rowCode, jobName);
    // The job is over before the next sheet may start its own elapsed time.
    const bool singleJob = std::exchange(m_session.singleJob, false);
    if (m_s.showElapsed)
        m_s.showElapsed(false);
    if (code == '0') {
        m_s.profile.WriteProfileInt("DNC", "JobReps", m_s.profile.GetProfileInt("DNC", "JobReps", 0) + 1);
        if (singleJob) {
            RecordRestartedSheet();
            EndSession();
        } else if (m_session.multiSheet) {
            // Recorded as chosen: a converted sheet is known by its own path.
            m_session.sheets.MarkSent(jobName, m_session.sheetStamp);
            SaveSheets();
            NextSheet("");
        } else {
            SetStatus("Active...");
            SendPage();
        }
        return;
    }
    if (!singleJob && m_session.multiSheet) {
        std::string folder = m_session.sheets.DirName();
        folder.pop_back();
        m_resumePath = folder;
    } else if (!singleJob) {
        if (const auto* selected = m_list.SelectedEntry())
            m_resumePath = selected->PaddedPath();
    }
    EndSession();
}

void CDncService::SaveSheets()
{
    if (!m_session.sheets.Save() && m_s.log)
        m_s.log(fmt::format("Could not write {}: the run goes on with what is held in memory",
                            m_session.sheets.Path()));
}

// A restart near a point finishes the job it restarts. When that job is a sheet of a run broken off (its folder
// holds the run's control file), the run must count it as cut, or going on would cut it a second time. The
// restarted file is the sheet itself, or its converted form, which the session's job name leads back to.
std::string CDncService::SheetOfOpenRun(const std::string& restarted) const
{
    const bool converted = CDncFileList::IsInside(CDncFileList::NormalFolder(FolderOf(restarted)),
                                                  CDncFileList::NormalFolder(Root() + "Convert"));
    const std::string sheet = converted ? m_session.jobName : restarted;
    const std::string folder = FolderOf(sheet);
    if (folder.empty() || m_s.typeOfFile(sheet) == JobFileUnknown ||
        !IsRegularFile(folder + CSheetControlFile::kFileName))
        return {};
    CSheetControlFile run;
    run.Load(folder + CSheetControlFile::kFileName);
    return run.DirName() == folder ? sheet : std::string();
}

void CDncService::RecordRestartedSheet()
{
    const std::string sheet = m_session.restartedSheet;
    if (sheet.empty())
        return;
    const std::string folder = FolderOf(sheet);
    CSheetControlFile run;
    run.Load(folder + CSheetControlFile::kFileName);
    // The run may have been ended or removed while the restart ran: nothing is left to record it in.
    if (run.DirName() != folder)
        return;
    run.MarkSent(sheet, m_session.sheetStamp);
    const bool saved = run.Save();
    if (!m_s.log)
        return;
    if (saved)
        m_s.log(fmt::format("DNC: {} was finished by a restart near a point: its run counts it as cut", sheet));
    else
        m_s.log(fmt::format("Could not write {}: {} was finished by a restart near a point, and going on with the "
                            "run would cut it again",
                            run.Path(), sheet));
}

void CDncService::NextSheet(const std::string& folder)
{
    if (!folder.empty()) {
        std::string run = Trimmed(folder);
        while (run.size() > 1 && run.back() == '/')
            run.pop_back();
        run += '/';
        m_session.sheets.Load(run + CSheetControlFile::kFileName);
        m_session.sheets.SetDirName(run);
        SaveSheets();
    }
    const std::string run = m_session.sheets.DirName();
    const FolderListing listing = SortedFolderListing(run);
    if (listing.unsafeNames > 0 && m_s.log)
        m_s.log(fmt::format("DNC: {} name(s) with control characters in {} are no sheets", listing.unsafeNames, run));
    // Every job file of the folder by its exact path, so none is missed or taken for another.
    for (const FolderListing::Item& file : listing.files) {
        if (m_s.typeOfFile(file.path) == JobFileUnknown)
            continue;
        const CSheetControlFile::Record record = m_session.sheets.RecordOf(file.path);
        if (record == CSheetControlFile::Record::Sent)
            continue;
        if (record == CSheetControlFile::Record::SentThenChanged && m_s.log)
            m_s.log(fmt::format("DNC: {} was cut in this run and its file has changed since (size, times or "
                                "contents): the sheet is sent again",
                                file.path));
        m_session.sheetStamp = CSheetControlFile::StampOf(file.path);
        m_list.SetRoot(m_dncFolder);
        m_list.ShowFolder(run, m_entryWidth);
        if (const auto found = m_list.FindPath(file.path)) {
            m_list.ScrollToTop(*found);
            m_list.Select(*found);
        }
        PageChanged();
        m_session.multiSheet = true;
        RunJob(file.path);
        return;
    }
    EndSession();
    if (listing.readable) {
        std::error_code error;
        fs::remove(run + CSheetControlFile::kFileName, error);
    }
    Send("\nEND_SHEETS\n");
}

std::optional<std::string> CDncService::ElapsedJobTime() const
{
    if (!m_s.state.jobStartTime)
        return std::nullopt;
    return CJobHistoryDatabase::FormatDuration(std::max<std::int64_t>(0, m_s.now() - *m_s.state.jobStartTime));
}

void CDncService::EndSession()
{
    // A job whose end the machine was to report after a lost link is given up with the session: its row
    // says it was cut off.
    if (std::exchange(m_session.awaitingEnd, false)) {
        m_s.addJobHistory(CJobHistoryDatabase::kLinkLostCode, std::exchange(m_session.jobName, {}));
        if (m_s.showElapsed)
            m_s.showElapsed(false);
    } else if (m_session.jobInHand && m_s.state.jobStartTime && m_s.state.activeService == kService) {
        // The machine took the job and has not reported its end: the session ends without it, and its row says so.
        m_s.addJobHistory(CJobHistoryDatabase::kGivenUpCode, std::exchange(m_session.jobName, {}));
        if (m_s.showElapsed)
            m_s.showElapsed(false);
    }
    const bool wasActive = m_session.active;
    if (wasActive) {
        try {
            m_s.control.AbortTransfer();
            // The machine needs its moment between the aborted transfer and the end of the host session.
            if (!m_session.linkLost) {
                Pause(1000);
                Send("\nhost_terminate\n");
            }
        } catch (const ComtrellError& failure) {
            if (m_s.logDispatchError)
                m_s.logDispatchError(failure);
        }
        m_list.DeleteAllItems();
        SetStatus("Inactive...");
    }
    m_session = DncSession{};
    m_sender.Discard();
    ++m_sessionSerial;
    // The end of a DNC session frees the machine only from DNC: another service's job keeps its hold.
    if (m_s.state.activeService == kService)
        m_s.state.activeService.clear();
    if (wasActive)
        PageChanged();
}

void CDncService::OnLinkLost(bool transferCutOff)
{
    if (m_s.state.activeService != kService && !m_session.active)
        return;
    m_session.linkLost = true;
    // Nothing can be sent now: the pendant goes on showing what it showed last ("Converting Hpgl File...",
    // "Validating Job...", a page) until it is told once the link is back.
    if (m_session.active) {
        m_afterLoss = m_session.jobInHand ? AfterLoss::JobNotRun : AfterLoss::EndSession;
        m_jobLostToLink = m_session.jobName;
        m_jobLostHow = JobLostToLinkText();
    }
    if (m_s.state.activeService == kService && m_s.state.jobStartTime) {
        if (!transferCutOff) {
            // The job runs on and its end comes on the new link: the session stays, and owes nothing yet.
            m_afterLoss = AfterLoss::Nothing;
            m_session.awaitingEnd = true;
            SetStatus("Waiting for the machine to report the end of the job...");
            return;
        }
        OnEndCode(std::string{kHostAck, 'E', CJobHistoryDatabase::kLinkLostCode});
        return;
    }
    EndSession();
}

void CDncService::OnLinkBack()
{
    const AfterLoss owed = std::exchange(m_afterLoss, AfterLoss::Nothing);
    if (owed == AfterLoss::Nothing || m_session.active)
        return;
    try {
        if (owed == AfterLoss::EndSession) {
            Send("\nhost_terminate\n");
            return;
        }
        if (m_s.log)
            m_s.log(fmt::format("DNC: {} {}", std::exchange(m_jobLostToLink, {}), std::exchange(m_jobLostHow, {})));
        m_s.control.TellPendantToSeeTheLog(m_s.pause);
    } catch (const ComtrellError& failure) {
        if (m_s.logDispatchError)
            m_s.logDispatchError(failure);
    }
}

std::string CDncService::JobLostToLinkText() const
{
    if (!m_session.runKeyFor.empty())
        return "was not sent: it waited for the operator's key at the pendant (its conversion lost part of it) when "
               "the link to the machine was lost";
    if (m_s.state.jobStartTime)
        return "did not run: the link to the machine was lost before the machine had it whole";
    if (m_session.validationPending)
        return "was not sent: it was being validated when the link to the machine was lost";
    return "was not sent: the link to the machine was lost while it was prepared";
}

void CDncService::OnEndNeverReported()
{
    if (!m_session.awaitingEnd)
        return;
    if (m_s.log)
        m_s.log(fmt::format("DNC: the machine runs no job since the link came back and did not report the end of "
                            "{}: it is recorded as cut off", FileName(m_session.jobName)));
    // The link is there again: the pendant's session is ended as after any failed job.
    m_session.linkLost = false;
    m_session.awaitingEnd = false;
    OnEndCode(std::string{kHostAck, 'E', CJobHistoryDatabase::kLinkLostCode});
}

void CDncService::OnEndUnknown(const std::string& failure)
{
    if (!m_session.awaitingEnd)
        return;
    if (m_s.log)
        m_s.log(fmt::format("DNC: the machine did not say whether it still runs {} since the link came back ({}): its "
                            "end is no longer waited for, and it is recorded as given up",
                            FileName(m_session.jobName), failure));
    m_session.linkLost = false;
    m_session.awaitingEnd = false;
    OnEndCode(std::string{kHostAck, 'E', CJobHistoryDatabase::kGivenUpCode});
}

void CDncService::OnResetDnc()
{
    if (m_s.state.sleepModeActive) {
        SetStatus("Cannot reset: sleep mode is active");
        return;
    }
    if (!m_s.state.activeService.empty() && m_s.state.activeService != kService) {
        SetStatus(fmt::format("Cannot reset: {} is active", m_s.state.activeService));
        return;
    }
    m_session.active = true;
    EndSession();
}

void CDncService::RefuseMissingFile(const std::string& clear)
{
    Send(clear);
    Send("msg File not found!\n");
    Pause(1500);
    m_session.active = true;
    EndSession();
}

void CDncService::RefuseEmptyFile(const std::string& path)
{
    if (m_s.log)
        m_s.log(fmt::format("DNC: {} was not sent: the file is empty (0 bytes)", path));
    Send("\ncls\n");
    Send("msg File is empty!\n");
    Pause(1500);
    m_session.jobInHand = false;
    m_session.active = true;
    EndSession();
}

// The file name of the job as it was chosen: the session's own, or for a job sent again (re-send, restart) the
// last one chosen, which becomes the session's.
std::string CDncService::JobName(const std::string& path)
{
    if (m_session.jobName.empty()) {
        const std::string chosen = m_s.profile.GetProfileString("", "OrgLastFileSent");
        m_session.jobName = chosen.empty() ? path : chosen;
    }
    return FileName(m_session.jobName);
}

void CDncService::RunJob(const std::string& path)
{
    if (RefusedWhileJobInHand("Running " + FileName(path)))
        return;
    m_session.active = true;
    if (!IsRegularFile(path)) {
        RefuseMissingFile("\ncls\n");
        return;
    }
    if (std::error_code error; fs::file_size(path, error) == 0 && !error) {
        RefuseEmptyFile(path);
        return;
    }
    m_s.profile.WriteProfileString("", "OrgLastFileSent", path);
    m_session.jobName = path;
    m_session.jobInHand = true;
    const unsigned serial = m_sessionSerial;
    const std::string prepared = m_s.prepareJob(path);
    // Events are heard while a job converts aside: a lost link or a reset may have ended the session.
    if (!StillOpen(serial)) {
        if (m_s.log)
            m_s.log(fmt::format("DNC: {} was not sent: its session ended (the link was lost or the machine reset) "
                                "while it was prepared", path));
        return;
    }
    if (prepared.rfind("ERROR", 0) == 0) {
        Pause(1500);
        m_session.active = true;
        EndSession();
        return;
    }
    const WorkHostState::ConversionLoss& loss = m_s.state.conversionLoss;
    if (loss.job == path && !loss.lost.empty()) {
        AwaitRunKey(prepared, loss.lost);
        return;
    }
    ValidateOrSend(prepared);
}

// The conversion lost part of the job (entities skipped, anomalies, a size not converted): the operator reads
// what on the pendant, then runs the job with a key or ends the session with one of its end keys.
void CDncService::AwaitRunKey(const std::string& prepared, const std::string& lost)
{
    m_session.runKeyFor = prepared;
    // The preparation's own anomaly line stands on the pendant already: the loss is added beneath it.
    Send("msg " + PendantLine(lost) + "\n");
    Send("99 99 getkey\n");
    SetStatus(fmt::format("Waiting for a key at the pendant: the conversion of {} lost part of it",
                          FileName(m_session.jobName)));
    if (m_s.log)
        m_s.log(fmt::format("DNC: the conversion of {} lost part of it; the job waits for a key at the pendant to run "
                            "(keys 13 and 14 end the session):\n{}",
                            m_session.jobName, lost));
}

void CDncService::OnRunKey(int key)
{
    const std::string prepared = std::exchange(m_session.runKeyFor, {});
    if (key == 13 || key == 14) {
        if (m_s.log)
            m_s.log(fmt::format("DNC: {} was not run: the operator ended the session after its conversion's anomalies",
                                m_session.jobName));
        m_session.jobInHand = false;
        EndSession();
        return;
    }
    ValidateOrSend(prepared);
}

void CDncService::ValidateOrSend(const std::string& prepared)
{
    if (m_s.profile.GetProfileString("", "LastFileSent") != prepared)
        m_s.profile.WriteProfileInt("DNC", "JobReps", 0);
    m_s.profile.WriteProfileString("", "LastFileSent", prepared);
    if (m_s.isBinaryFile(prepared)) {
        SetStatus(fmt::format("Executing Job {}...", prepared));
        SendJob(prepared);
        return;
    }
    Send("\ncls\n");
    Send("msg Validating Job...\n");
    m_session.validationPending = true;
    m_s.control.ValidateJob(prepared);
}

void CDncService::SendJob(const std::string& path)
{
    m_session.jobInHand = true;
    Send("\ncls\n");
    Send("msg Please Stand By...\n");
    const std::string jobName = JobName(path);
    if (!IsRegularFile(path) || !IsTarvoSafe(path) || !IsTarvoSafe(jobName)) {
        RefuseMissingFile("cls\n");
        return;
    }
    // Taken before the machine is told of the job: what it is then sent is this version, whole.
    std::string why;
    switch (m_sender.Take(path, why)) {
    case CJobFileSender::Taken::Yes:
        break;
    case CJobFileSender::Taken::Empty:
        RefuseEmptyFile(path);
        return;
    case CJobFileSender::Taken::NotCopied:
        m_session.jobInHand = false;
        SendFailed(path, comtrell::kErrFile, "The job could not be copied for sending: " + why);
        return;
    }
    if (m_session.multiSheet)
        Send("sheet\n");
    if (m_s.profile.GetProfileString("", "LastFileSent") != path)
        m_s.profile.WriteProfileInt("DNC", "JobReps", 0);
    m_s.profile.WriteProfileString("", "LastFileSent", path);
    Send(fmt::format("ifexists RW_PATH RW_PATH {}\n\r", path));
    Send(fmt::format("ifexists DNC_CYCLE_START DNC_CYCLE_START {}({})\n\r", jobName,
                     m_s.profile.GetProfileInt("DNC", "JobReps", 0) + 1));
    SetStatus(fmt::format("Executing Job {}...", path));
    m_s.state.JobSent(m_s.now());
    m_s.state.jobName = m_session.jobName;
    if (m_s.showElapsed)
        m_s.showElapsed(true);
    bool sent = false;
    try {
        sent = m_sender.HandOver(m_s.control, m_s.isBinaryFile(path));
    } catch (const ComtrellError& failure) {
        SendFailed(path, failure.code, failure.Description());
        return;
    }
    if (!sent) {
        // The link refused the file: no end code will come, so the session must not wait for one.
        SendFailed(path, comtrell::kErrNotConnected, "The file could not be sent");
        return;
    }
    m_session.active = true;
}

void CDncService::SendFailed(const std::string& path, short code, const std::string& description)
{
    if (m_s.log)
        m_s.log(fmt::format("An error occured while translating {}\n({}) {}", path, code, description));
    if (code == comtrell::kErrTranslate) {
        // A file the translator refused is no last job: a re-send or a replay would only send it again.
        m_s.profile.WriteProfileString("", "LastFileSent", "");
        m_s.profile.WriteProfileString("", "OrgLastFileSent", "");
    }
    Send("\ncls\n");
    // A job the translator refused is a readable file: the reason is in the session log.
    Send(code == comtrell::kErrTranslate ? "msg ERROR:See session log\n" : "msg File Access Error\n");
    Pause(1500);
    m_s.state.jobStartTime.reset();
    if (m_s.showElapsed)
        m_s.showElapsed(false);
    OnResetDnc();
}

void CDncService::ProxRestartJob(const std::string& path, double x, double y, double tolerance)
{
    m_session.jobInHand = true;
    Send("\ncls\n");
    Send("msg Please Stand By...\n");
    const std::string jobName = JobName(path);
    if (!IsRegularFile(path) || !IsTarvoSafe(jobName)) {
        RefuseMissingFile("cls\n");
        return;
    }
    Send(fmt::format("ifexists DNC_CYCLE_START DNC_CYCLE_START {}({})\n\r", jobName,
                     m_s.profile.GetProfileInt("DNC", "JobReps", 0) + 1));
    m_s.state.JobSent(m_s.now());
    m_s.state.jobName = m_session.jobName;
    if (m_s.isBinaryFile(path)) {
        Send("cls\n");
        Send("msg Cannot Prox Restart\n");
        Send("msg Binary File!\n");
        Pause(1500);
        // Nothing was sent: no job's time runs, and the session's end gives nothing up.
        m_s.state.jobStartTime.reset();
        m_session.jobInHand = false;
        m_session.active = true;
        EndSession();
        return;
    }
    SetStatus(fmt::format("ProxRestart Job {}...", path));
    m_session.active = true;
    m_session.restartedSheet = SheetOfOpenRun(path);
    if (!m_session.restartedSheet.empty())
        m_session.sheetStamp = CSheetControlFile::StampOf(m_session.restartedSheet);
    bool restarted = false;
    try {
        restarted = m_s.control.ProxRestart(path, true, x, y, tolerance);
    } catch (const ComtrellError& failure) {
        SendFailed(path, failure.code, failure.Description());
        return;
    }
    if (!restarted) {
        Send("\rcls msg Cannot Prox Restart \n");
        Send("msg Please run job first\r");
        Pause(1500);
        m_s.state.jobStartTime.reset();
        m_session.jobInHand = false;
        EndSession();
    }
}
