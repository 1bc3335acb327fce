/*
 * Runs digitize sessions from the machine's messages and bytes. A start message (kHostAck, 'S',
 * type code at index 2, name from index 4) is checked, and CreateOutput runs before the accept
 * byte goes out. AppendToBuffer then collects bytes in m_buffer until the end marker, the run
 * limit, the idle timer or a lost link flushes the blocks to the temporary file, and
 * FinishDigitize commits or discards it and ends the run's hold on the machine. After a run ended
 * by a pause or a lost link, m_overrun counts what still arrives until a marker, a new start or
 * another pause, then logs any bytes counted.
 */
#include "CDigitizeService.h"

#include "ComtrellWire.h"
#include "HostText.h"

#include <Registry.h>
#include <fmt/format.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

namespace {

using comtrell::kHostAck;
// Only the first 260 characters of the stored extension list are looked at.
constexpr std::size_t kExtensionListLimit = 260;
// The value written to activeService while a run holds the machine; FinishDigitize clears the hold
// only while it still reads this.
constexpr const char* kDigitizeHolder = "Digitize";

// A run's name comes from the machine: it may only name a file inside the Digitize folder.
bool IsPlainName(const std::string& name)
{
    if (name == "." || name == "..")
        return false;
    // A slash or backslash would reach another folder, and control characters would put
    // unprintable bytes in the file name.
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\')
            return false;
    return true;
}

std::string RunName(const std::string& text)
{
    // The first four characters are the start header, then a trailing kHostAck is dropped: with A
    // standing for kHostAck, "AS2 PART1A" gives "PART1".
    std::string name = hosttext::Trimmed(text.size() > 4 ? text.substr(4) : std::string());
    if (!name.empty() && name.back() == kHostAck)
        name.pop_back();
    return hosttext::Trimmed(name);
}

using hosttext::Printable;

bool WriteAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        // Partial writes advance data and loop until all is written; an interrupted write is
        // retried, and any other failure returns false.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

CDigitizeService::CDigitizeService(Services services) : m_s(std::move(services)) {}

CDigitizeService::~CDigitizeService()
{
    DiscardOutput();
}

// Unlisted errors give 1; for example, ENOSPC gives 13, shown as "FILE ERROR 13".
int CDigitizeService::FileErrorCause(int error)
{
    switch (error) {
    case ENOENT:
        return 2;
    case ENOTDIR:
    case ENAMETOOLONG:
    case EISDIR:
    case ELOOP:
        return 3;
    case EMFILE:
    case ENFILE:
        return 4;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
        return 5;
    case ENOSPC:
    case EDQUOT:
        return 13;
    default:
        return 1;
    }
}

void CDigitizeService::SetStatus(const std::string& text)
{
    if (m_s.setStatus)
        m_s.setStatus(text);
}

void CDigitizeService::LoadFolder()
{
    m_folder = m_s.profile.GetProfileString("Digitize", "Path");
}

void CDigitizeService::ChooseFolder(const std::string& folder)
{
    m_folder = folder;
    m_s.profile.WriteProfileString("Digitize", "Path", folder);
}

void CDigitizeService::OnDigitizeMessage(const std::string& text)
{
    // A start message first ends any overrun count, so the old run's dropped bytes are logged
    // before the new run begins.
    if (text.size() >= 2 && text[0] == kHostAck && text[1] == 'S') {
        EndOverrun();
        StartDigitize(RunName(text), text.size() > 2 ? text[2] : '\0');
        return;
    }
    // During an overrun, bytes go to CountOverrun instead of m_buffer, so the old run's marker is
    // looked for in m_overrun.tail.
    if (m_overrun.counting) {
        const std::string& tail = m_overrun.tail;
        // The tail holds the last four bytes counted; a marker is exactly those four, starting
        // with kHostAck and 'E'.
        if (tail.size() == 4 && tail[0] == kHostAck && tail[1] == 'E') {
            m_overrun.bytes -= tail.size();   // the marker is no data
            EndOverrun();
        }
        return;
    }
    char tail[4];
    // The end marker is the last four bytes collected; CopyTail fills the front with zeros when
    // fewer than four exist.
    m_buffer.CopyTail(tail, sizeof tail);
    if (tail[0] == kHostAck && tail[1] == 'E') {
        // The four marker bytes are dropped before writing, so the file holds only the run's data.
        m_buffer.Trim(sizeof tail);
        FlushBuffer();
        if (!FinishDigitize(RunEnd::Marker))
            TellPendantToSeeTheLog();
    }
}

void CDigitizeService::AppendToBuffer(char byte)
{
    // Outside a run, bytes are dropped unless an overrun is being counted.
    if (!m_digitizing) {
        if (m_overrun.counting)
            CountOverrun(byte);
        return;
    }
    // Marks activity for the idle check; OnTimer turns it into m_lastData on its next tick.
    m_dataSinceTick = true;
    try {
        m_buffer.Append(byte);
    } catch (const std::bad_alloc&) {
        m_s.logError(fmt::format("Digitize run to {} cut at {} bytes: no memory for more", m_outputPath,
                                 m_buffer.Size()));
        FinishCut();
        return;
    }
    // With the default 64 MiB limit, the 67108864th byte cuts the run.
    if (m_buffer.Size() >= m_s.runLimit) {
        m_s.logError(fmt::format("Digitize run to {} cut at {} bytes: no end marker came", m_outputPath,
                                 m_buffer.Size()));
        FinishCut();
    }
}

void CDigitizeService::FinishCut()
{
    FlushBuffer();
    if (!FinishDigitize(RunEnd::Cut))
        TellPendantToSeeTheLog();
}

void CDigitizeService::CountOverrun(char byte)
{
    m_dataSinceTick = true;
    ++m_overrun.bytes;
    if (byte == '\n')
        ++m_overrun.lines;
    m_overrun.tail.push_back(byte);
    // Only the last four bytes are kept, enough to hold an end marker.
    if (m_overrun.tail.size() > 4)
        m_overrun.tail.erase(0, 1);
}

void CDigitizeService::EndOverrun()
{
    // Runs once per overrun: a second call finds counting already false and returns.
    if (!std::exchange(m_overrun.counting, false))
        return;
    // The timer is stopped only outside a run, since an open run still needs its idle ticks.
    if (m_s.timer && !m_digitizing)
        m_s.timer->Stop(kTimerId);
    // An overrun in which nothing arrived is not logged.
    if (m_overrun.bytes == 0)
        return;
    m_s.logError(fmt::format("Digitize run to {} had been {}: the {} bytes ({} lines) the machine sent for it "
                             "afterwards were dropped",
                             m_overrun.run, m_overrun.ended, m_overrun.bytes, m_overrun.lines));
}

void CDigitizeService::OnLinkLost()
{
    if (!m_digitizing) {
        EndOverrun();
        return;
    }
    const std::string run = m_outputPath;
    const std::size_t collected = m_buffer.Size();
    // The link is gone, so the pendant cannot be told now; OnLinkBack reads this flag.
    m_cutByLostLink = true;
    if (collected == 0) {
        // Nothing came: an older file of the name is worth more than an empty one.
        FinishDigitize(RunEnd::Abandoned, "the lost link to the machine");
    } else {
        FlushBuffer();
        const bool written = FinishDigitize(RunEnd::Cut);
        m_s.logError(fmt::format(
            "Digitize run to {} was cut by the lost link to the machine before its end marker: {}", run,
            written ? fmt::format("the {} bytes that came before the loss are written", collected)
                    : fmt::format("the {} bytes that came before the loss could not be written", collected)));
    }
    // The machine may go on with its run once the link is back: what it sends for it then is counted from there,
    // however long the link was away.
    m_overrun = Overrun{true, run, "cut by the lost link", 0, 0, {}, true};
    // The timer stays stopped while linkAway is set, so OnTimer cannot end the overrun until
    // OnLinkBack restarts it.
    m_dataSinceTick = false;
}

void CDigitizeService::OnLinkBack()
{
    // The overrun's idle period starts only here, so the time the link was away does not count;
    // linkAway is cleared once, so a repeated OnLinkBack does not restart it.
    if (m_overrun.counting && !m_digitizing && std::exchange(m_overrun.linkAway, false) && m_s.timer) {
        m_dataSinceTick = false;
        m_lastData = Now();
        m_s.timer->Start(kTimerId, kIdleCheckMs);
    }
    // The pendant learns of the cut once, on the first return of the link.
    if (std::exchange(m_cutByLostLink, false))
        TellPendantToSeeTheLog();
}

std::string CDigitizeService::ExtensionFor(char typeCode) const
{
    // Any code other than '0', '1' or '2' gives an empty extension, so the file name ends in
    // "DIG.".
    const char* valueName = typeCode == '0' ? "TarvoExtension"
                            : typeCode == '1' ? "HPGLExtension"
                            : typeCode == '2' ? "CNCExtension"
                                              : nullptr;
    if (valueName == nullptr)
        return {};
    std::string list =
        platform::RegGetString(platform::HKEY_CURRENT_USER, "Software\\Quorvanta", valueName).value_or("");
    list = list.substr(0, kExtensionListLimit);
    // The first entry of a list split by spaces, commas, tabs or newlines: " cnc, nc" gives "cnc".
    const std::size_t first = list.find_first_not_of(" ,\t\n");
    if (first == std::string::npos)
        return {};
    return list.substr(first, list.find_first_of(" ,\t\n", first) - first);
}

void CDigitizeService::StartDigitize(const std::string& name, char typeCode)
{
    if (m_s.state.sleepModeActive) {
        SetStatus("Cannot start: sleep mode is active");
        return;
    }
    // A start while this service already holds the machine is refused without touching the open
    // run.
    if (m_digitizing && m_s.state.activeService == kDigitizeHolder) {
        RefuseSecondRun(name, fmt::format("Cannot start: {} is active", kDigitizeHolder));
        return;
    }
    // Another service's hold refuses the start on the status line only; the pendant is not told.
    if (!m_s.state.activeService.empty()) {
        SetStatus(fmt::format("Cannot start: {} is active", m_s.state.activeService));
        return;
    }
    if (OutputOpen()) {
        const std::uint8_t accept = 0xAF;
        m_s.control.SendData(&accept, 1);
        RefuseSecondRun(name, "Cannot start: already digitizing!");
        return;
    }
    // Stored before CreateOutput, which reads it to choose the extension.
    m_typeCode = typeCode;
    if (!CreateOutput(name))
        return;
    try {
        const std::uint8_t accept = 0xAF;
        m_s.control.SendData(&accept, 1);
    } catch (const ComtrellError&) {
        DiscardOutput();   // the run never began: no file left open for it
        throw;
    }
    SetStatus("Digitizing to " + m_outputPath + "...");
    m_s.state.activeService = kDigitizeHolder;
    // Reset leaves an empty buffer with one block ready for the first byte.
    m_buffer.Reset();
    m_digitizing = true;
    m_dataSinceTick = false;
    // The idle period counts from the start, so a run that never sends data ends after idleLimit.
    m_lastData = Now();
    if (m_s.timer)
        m_s.timer->Start(kTimerId, kIdleCheckMs);
}

// A start while a run is open would pour a second run into the first one's file: the open run goes on, and the
// operator at the pendant learns that the second one was not taken.
void CDigitizeService::RefuseSecondRun(const std::string& name, const std::string& status)
{
    SetStatus(status);
    m_s.logError(fmt::format("Digitize: the run \"{}\" was refused: the run to {} is still open", Printable(name),
                             m_outputPath));
    const auto send = [this](const std::string& text) {
        m_s.control.SendText(text);
    };
    // Each text goes out separately; the first failure skips the rest.
    try {
        send("\n");
        send("cls\n");
        send("msg Busy: a digitize run is in progress\n");
        send("-1 kdm_stroke\n");
    } catch (const ComtrellError&) {
        // The link is gone: the log line says what happened.
    }
}

// Opens the run's file under its temporary name; a refusal when the run has nowhere to go.
bool CDigitizeService::CreateOutput(const std::string& name)
{
    // These checks come before any file exists, and each refusal also sends the pendant to the
    // log.
    if (!IsPlainName(name)) {
        Refuse("Digitize refused: the machine asked for \"" + Printable(name) + "\", which is not a plain file name",
               "FILE ERROR 3");
        return false;
    }
    if (m_folder.empty()) {
        Refuse("Digitize refused: no Digitize folder is chosen in the Digitize window",
               "Cannot start: no Digitize folder is chosen");
        return false;
    }
    std::string folder = m_folder;
    if (folder.back() != '/')
        folder += '/';
    // Name "PART1" with extension "cnc" gives PART1DIG.cnc, created first as .PART1DIG.cnc.XXXXXX
    // in the same folder, so the later rename stays inside one folder.
    const std::string fileName = name + "DIG." + ExtensionFor(m_typeCode);
    const std::string temporary = folder + "." + fileName + ".XXXXXX";
    std::vector<char> pattern(temporary.begin(), temporary.end());
    pattern.push_back('\0');
    // mkostemp replaces the six X with a unique suffix and creates a new file, so an existing file
    // of the final name is not touched; O_CLOEXEC keeps the descriptor out of child processes.
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        Refuse(fmt::format("Digitize refused: {} cannot be created: {}", Printable(folder + fileName),
                           std::strerror(error)),
               fmt::format("FILE ERROR {}", FileErrorCause(error)));
        return false;
    }
    ::fchmod(fd, 0644);
    m_output = fd;
    m_outputPath = folder + fileName;
    m_temporaryPath = pattern.data();
    // A new run starts without the write failure of an earlier one.
    m_writeFailed = false;
    return true;
}

void CDigitizeService::Refuse(const std::string& logText, const std::string& status)
{
    m_s.logError(logText);
    SetStatus(status);
    TellPendantToSeeTheLog();
}

// The pendant shows why, then gets its keys back, as after any job the host could not run.
void CDigitizeService::TellPendantToSeeTheLog()
{
    try {
        m_s.control.TellPendantToSeeTheLog(m_s.pause);
    } catch (const ComtrellError&) {
        // The link is gone: the log line says what happened, and nobody is there to tell.
    }
}

std::chrono::steady_clock::time_point CDigitizeService::Now() const
{
    // Services.now, when set, replaces the steady clock in every idle check.
    return m_s.now ? m_s.now() : std::chrono::steady_clock::now();
}

void CDigitizeService::OnTimer(unsigned id)
{
    // Ticks of other timers, ticks with neither a run nor an overrun, and ticks while a cut link
    // is away are ignored.
    if (id != kTimerId || !TakesFrameData() || (!m_digitizing && m_overrun.linkAway))
        return;
    const auto now = Now();
    // Data since the last tick restarts the idle period at this tick. With 5 s ticks and a 120 s
    // limit, a run ends 120 to 125 s after its last byte.
    if (m_dataSinceTick) {
        m_dataSinceTick = false;
        m_lastData = now;
        return;
    }
    if (now - m_lastData < m_s.idleLimit)
        return;
    // An overrun whose machine has gone quiet ends here and is logged.
    if (!m_digitizing) {
        EndOverrun();
        return;
    }
    m_s.logError(fmt::format("Digitize run to {} ended: no data for {} s and no end marker; the {} bytes collected "
                             "are written",
                             m_outputPath,
                             std::chrono::duration_cast<std::chrono::seconds>(now - m_lastData).count(),
                             m_buffer.Size()));
    const std::string run = m_outputPath;
    FlushBuffer();
    // The result is not checked: the pendant goes to the log in either case, since the run ended
    // without its marker.
    FinishDigitize(RunEnd::Cut);
    TellPendantToSeeTheLog();
    // The machine may not know its run is over: what it still sends for it is counted and told when it stops.
    m_overrun = Overrun{true, run,
                        fmt::format("ended by a pause of more than {} s",
                                    std::chrono::duration_cast<std::chrono::seconds>(m_s.idleLimit).count()),
                        0, 0, {}, false};
    // FinishDigitize stopped the timer; restarting it lets the overrun end after another idleLimit
    // of quiet.
    m_dataSinceTick = false;
    m_lastData = now;
    if (m_s.timer)
        m_s.timer->Start(kTimerId, kIdleCheckMs);
}

void CDigitizeService::FlushBuffer()
{
    if (!OutputOpen())
        return;
    // Each block is freed once it is written, so memory falls during the flush; after a failed
    // write the rest are still taken and freed but not written.
    while (std::unique_ptr<CDigitizeBuffer::Block> block = m_buffer.TakeFirst()) {
        if (!m_writeFailed && !WriteAll(m_output, block->data.data(), static_cast<std::size_t>(block->fill))) {
            m_writeFailed = true;
            m_s.logError(fmt::format("Digitize: {} could not be written (FILE ERROR {})", m_outputPath,
                                     FileErrorCause(errno)));
        }
    }
}

bool CDigitizeService::CommitOutput()
{
    // The data is synced before the rename, and a failed write, sync or close skips the rename.
    const bool whole = !m_writeFailed && ::fsync(m_output) == 0;
    const bool closed = ::close(m_output) == 0;
    m_output = -1;
    // rename replaces any older file of the final name in one step.
    if (whole && closed && std::rename(m_temporaryPath.c_str(), m_outputPath.c_str()) == 0)
        return true;
    // On failure the temporary file is removed, and any existing file of the final name stays as
    // it was, which the log says.
    struct stat older{};
    if (::stat(m_outputPath.c_str(), &older) == 0)
        m_s.logError(fmt::format("Digitize: {} could not be written; an older file of that name is kept",
                                 m_outputPath));
    else
        m_s.logError(fmt::format("Digitize: {} could not be written", m_outputPath));
    ::unlink(m_temporaryPath.c_str());
    return false;
}

void CDigitizeService::DiscardOutput()
{
    // After CommitOutput, m_output is -1, so this returns at once; it acts only for runs refused,
    // abandoned or destroyed with a file open.
    if (!OutputOpen())
        return;
    ::close(m_output);
    m_output = -1;
    ::unlink(m_temporaryPath.c_str());
}

bool CDigitizeService::FinishDigitize(RunEnd end, const std::string& cause)
{
    // Any overrun still being counted ends here too, for example when Reset Digitize is pressed
    // after a run was cut.
    EndOverrun();
    if (m_s.timer)
        m_s.timer->Stop(kTimerId);
    // Logged only for an open run; a reset with no run open writes no such line.
    if (end == RunEnd::Abandoned && m_digitizing)
        m_s.logError(fmt::format("Digitize run to {} ended by {} before its end marker: the {} bytes collected "
                                 "are not written",
                                 m_outputPath, cause, m_buffer.Size()));
    bool drawn = false;
    bool lost = false;
    if (OutputOpen()) {
        // An abandoned run is never committed: DiscardOutput removes its temporary file and older
        // files stay.
        const bool written = end != RunEnd::Abandoned && CommitOutput();
        lost = end != RunEnd::Abandoned && !written;
        DiscardOutput();
        // The DXF is made only for type '2' runs whose file was written, and only when a converter
        // is set.
        drawn = written && m_typeCode == '2' && m_s.convert;
    }
    m_buffer.Clear();
    m_digitizing = false;
    SetStatus("Inactive...");
    // Only the run's own hold ends: a lost link or sleep ends a run, never the job another service waits for.
    if (m_s.state.activeService == kDigitizeHolder)
        m_s.state.activeService.clear();
    // The run is over before its drawing appears, so whoever sees the drawing sees the machine free.
    if (drawn) {
        // The last extension is replaced: PART1DIG.cnc gives PART1DIG.dxf.
        const std::size_t dot = m_outputPath.rfind('.');
        const std::string drawing = m_outputPath.substr(0, dot) + ".dxf";
        m_s.convert(m_outputPath.c_str(), drawing.c_str());
    }
    // Abandoned runs return true, since nothing was meant to be written.
    return !lost;
}

void CDigitizeService::OnResetDigitize()
{
    // A reset is refused during sleep or while another service holds the machine; otherwise it
    // ends any open run or overrun unwritten.
    if (m_s.state.sleepModeActive) {
        SetStatus("Cannot reset: sleep mode is active");
        return;
    }
    const std::string& holder = m_s.state.activeService;
    if (!holder.empty() && holder != "Digitize") {
        SetStatus(fmt::format("Cannot reset: {} is active", holder));
        return;
    }
    FinishDigitize(RunEnd::Abandoned, "the Reset Digitize button");
}
