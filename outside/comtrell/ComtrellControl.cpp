/*
 * Drives one serial or TCP link to a machine controller from two threads. Host calls queue output,
 * transfers and requests under m_mutex and wake the port. The comms thread started by Open writes
 * queued output, then job frames while fewer than kWindowFrames await acknowledgement, and feeds
 * what it reads to m_reader, which splits private frames from host bytes kept in m_received.
 * Results become events, queued under the lock, announced by a posted message and handed to the
 * sink by DeliverEvents with the lock released. A lost link clears the queues and bumps
 * m_linkGeneration to end pending waits, and the comms thread then keeps trying to reopen it.
 */
#include "ComtrellControl.h"

#include "ComtrellWire.h"
#include "ProxRestartScanner.h"

#include <CJobFileTypes.h>
#include <CVersionInfo.h>
#include <DbiModuleReader.h>
#include <PortMap.h>
#include <Registry.h>
#include <TcpStream.h>
#include <TermiosSerialPort.h>
#include <Windows1252.h>

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

using namespace std::chrono_literals;

constexpr const char* kProgramName = "Comtrell.ocx";
constexpr std::uint8_t kHostFrameEnd = 0xAC;
constexpr std::uint8_t kHostFrameStart = 0xAD;
// The command byte that, after a frame start, marks a key frame: TryConsumeKeyFrame looks for a
// frame start, this byte, the key, then a frame end.
constexpr std::uint8_t kPendantFrame = 0x05;
// Each write gets at most this long, so a full line hands control back to reading instead of
// blocking the loop.
constexpr int kWriteSliceMs = 50;

// Cuts at the last forward or back slash, so "C:\jobs\a.cnc" and "/jobs/a.cnc" both give "a.cnc";
// a path ending in a slash gives an empty name.
std::string BaseName(const std::string& path) {
    std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

platform::Parity ParityOf(int code) {
    switch (code) {
    case 1: return platform::Parity::Odd;
    case 2: return platform::Parity::Even;
    default: return platform::Parity::None;
    }
}

}  // namespace

// The reader's two callbacks capture this and run on the thread that feeds the reader, the comms
// thread; the destructor's Disconnect joins that thread before any member goes away.
ComtrellControl::ComtrellControl()
    : m_log(CErrorLog::DefaultBeside::OwnModule),
      m_reader(comtrell::IsMachineLetter,
               [this](const std::uint8_t* b, std::size_t n) { OnHostBytes(b, n); },
               [this](char letter, const std::string& payload) { OnPrivateFrame(letter, payload); }) {
    m_log.SetProgramName(kProgramName);
    m_log.SetVersion(CVersionInfo(CVersionInfo::ThisModule()).fileVersion);
}

ComtrellControl::~ComtrellControl() {
    Disconnect();
}

void ComtrellControl::SetPoster(platform::IMessagePoster* poster, platform::PostTargetId target) {
    m_poster = poster;
    m_target = target;
}

// ---- Properties ----

std::string ComtrellControl::GetProjectFile() {
    std::lock_guard lock(m_mutex);
    return m_projectFile;
}

void ComtrellControl::SetProjectFile(const std::string& path) {
    std::lock_guard lock(m_mutex);
    m_projectFile = path;
}

void ComtrellControl::SetAutoDBIPath(const std::string& path) {
    std::lock_guard lock(m_mutex);
    m_autoDbiPath = path;
}

std::string ComtrellControl::GetDefaultConnection() {
    if (m_chooser) return m_chooser();
    return m_connections.DefaultConnectionName();
}

void ComtrellControl::SetLogFile(const std::string& path) {
    std::lock_guard lock(m_logMutex);
    m_log.SetPath(path);
}

void ComtrellControl::ReportException(const ComtrellError& failure) {
    Log(failure.what(), failure.code);
}

// A nonzero code prefixes the message, so code 5 gives "Error 5: <message>"; the log is guarded by
// its own mutex, never m_mutex.
void ComtrellControl::Log(const std::string& message, int code) {
    std::lock_guard lock(m_logMutex);
    m_log.Log(code != 0 ? fmt::format("Error {}: {}", code, message) : message, 0, 2, "", 0);
}

// ---- Connection ----

std::unique_ptr<platform::ISerialPort> ComtrellControl::OpenPort(const ComtrellConnection& c) {
    // A serial port name is mapped to a device, which is set to the stored baud (9600 when there
    // is none) with parity checking off. A TCP connection needs a host and a port from 1 to 65535
    // before the narrowing cast, and its connect is bounded by the time-out. Every failure throws,
    // so the caller never gets a half-open port.
    if (c.type == ComtrellConnection::kSerial) {
        std::string device = platform::PortMap().Resolve(c.port);
        if (device.empty()) {
            throw ComtrellError(comtrell::kErrBadSettings, "Connection " + c.Name() + " names no serial port");
        }
        auto port = std::make_unique<platform::TermiosSerialPort>();
        if (!port->Open(device)) {
            throw ComtrellError(comtrell::kErrPortUnavailable,
                                fmt::format("Could not open {}: {}", device, std::strerror(static_cast<int>(port->LastError()))));
        }
        platform::LineSettings settings;
        settings.baud = c.baud > 0 ? c.baud : 9600;
        settings.parity = ParityOf(c.parity);
        settings.checkParity = false;
        if (!port->Configure(settings)) {
            throw ComtrellError(comtrell::kErrPortUnavailable,
                                fmt::format("Could not set {} to {} baud", device, settings.baud));
        }
        return port;
    }
    if (c.type == ComtrellConnection::kTcp) {
        if (c.ip.empty() || c.ipPort <= 0 || c.ipPort > 65535) {
            throw ComtrellError(comtrell::kErrBadSettings, "Connection " + c.Name() + " has no usable address");
        }
        auto stream = std::make_unique<platform::TcpStream>();
        if (!stream->Connect(c.ip, static_cast<unsigned short>(c.ipPort), static_cast<int>(m_timeoutMs.load()))) {
            throw ComtrellError(comtrell::kErrConnectFailed,
                                fmt::format("Could not connect to {}:{}: {}", c.ip, c.ipPort,
                                            std::strerror(static_cast<int>(stream->LastError()))));
        }
        return stream;
    }
    throw ComtrellError(comtrell::kErrBadSettings, fmt::format("Connection {} has the unknown type {}", c.Name(), c.type));
}

bool ComtrellControl::Connect(const std::string& connectionName) {
    Disconnect();
    auto connection = m_connections.Find(connectionName);
    if (!connection) {
        throw ComtrellError(comtrell::kErrUnknownConnection, "No connection named \"" + connectionName + "\"");
    }
    return Open(*connection);
}

void ComtrellControl::ConnectAddress() {
    Disconnect();
    if (m_address.empty()) throw ComtrellError(comtrell::kErrBadSettings, "No address is set");
    ComtrellConnection connection;
    connection.description = m_address;
    connection.type = ComtrellConnection::kTcp;
    connection.ip = m_address;
    auto port = platform::RegGetDword(platform::HKEY_CURRENT_USER, kSettingsKey, "AddressPort");
    connection.ipPort = port ? static_cast<int>(*port) : kDefaultAddressPort;
    Open(connection);
}

// Opens the connection and starts its comms thread. Outside a firmware session the machine must answer the
// mode request, so a switched-off machine is no connection.
bool ComtrellControl::Open(const ComtrellConnection& connectionSettings) {
    // OpenPort throws before any state is touched, so a failed open leaves the control as
    // Disconnect left it.
    m_port = OpenPort(connectionSettings);
    m_connection = connectionSettings;
    const ComtrellConnection* connection = &*m_connection;
    m_isTcp = connection->type == ComtrellConnection::kTcp;
    {
        std::lock_guard lock(m_mutex);
        m_stopping = false;
        m_received.clear();
        m_replies.clear();
        m_dataEventPending = false;
        m_hostFrameState = HostFrameState::Outside;
        m_plainSinceSend.reset();
        m_requestSent.reset();
        // A firmware session's machine goes quiet as it reboots: only a session that asked the mode counts
        // silence as a lost link.
        m_established = false;
    }
    // The reader, the unit being written and the unacknowledged frames belong to the comms thread
    // alone; they are reset without the lock before that thread starts.
    m_reader.Reset();
    m_sending.clear();
    m_inFlight.clear();
    m_lastHeard = Clock::now();
    m_connected = true;
    // The thread must run before the mode request: Request only queues the frame, then waits for
    // the comms thread to write it and store the reply.
    m_thread = std::thread([this] { CommsLoop(); });
    if (m_firmwareSession) return true;
    try {
        // Either failure, a time-out or a lost link, tears the connection down and is reported as
        // no answer.
        Request(comtrell::kAskMode);
    } catch (const ComtrellError&) {
        Disconnect();
        throw ComtrellError(comtrell::kErrNoAnswer,
                            "The machine on " + connection->Name() + " does not answer");
    }
    // Only from here on does MachineFellSilent count an overdue acknowledgement or reply as a lost
    // link.
    std::lock_guard lock(m_mutex);
    m_established = true;
    return true;
}

// The stop flag is set under the lock and every waiter is woken; Wake ends a blocking Read, so the
// loop sees the flag, flushes what was queued and returns before the join.
void ComtrellControl::StopCommsThread() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    if (m_port) m_port->Wake();
    if (m_thread.joinable()) m_thread.join();
}

// The thread stops before the port closes, so nothing reads or writes a closed port. The
// generation bump ends any Request or WaitForKey on the old link. The failed download's event is
// queued after the lock is released, because QueueEvent takes m_mutex itself.
void ComtrellControl::Disconnect() {
    StopCommsThread();
    if (m_port) m_port->Close();
    m_port.reset();
    m_connected = false;
    bool failed = false;
    {
        std::lock_guard lock(m_mutex);
        ++m_linkGeneration;
        m_output.clear();
        m_transfers.clear();
        m_abortRequested = false;
        m_validations.clear();
        failed = FailDownload("the connection was closed");
        m_changed.notify_all();
    }
    if (failed) QueueProgress(ModuleDownload::kFailed);
}

// ---- Sending ----

bool ComtrellControl::QueueOutput(std::string wire) {
    // Forgetting the plain bytes seen so far keeps a prompt that came before this send from
    // answering a later WaitForKey.
    if (!m_connected) return false;
    {
        std::lock_guard lock(m_mutex);
        m_output += wire;
        m_plainSinceSend.reset();
    }
    m_port->Wake();
    return true;
}

bool ComtrellControl::SendData(const std::uint8_t* bytes, long length) {
    if (bytes == nullptr || length < 0) return false;
    return QueueOutput(comtrell::EscapeData(bytes, static_cast<std::size_t>(length)));
}

long ComtrellControl::SendString(const std::string& text, long length) {
    // Clamps the length to 0..text.size(): with "abc", a length of 10 sends 3 and -1 sends 0. The
    // count is returned only if the bytes were queued.
    long count = std::min<long>(std::max<long>(length, 0), static_cast<long>(text.size()));
    return SendData(reinterpret_cast<const std::uint8_t*>(text.data()), count) ? count : 0;
}

std::optional<std::string> ComtrellControl::ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return data;
}

bool ComtrellControl::QueueTransfer(JobTransfer transfer) {
    if (!m_connected) return false;
    {
        std::lock_guard lock(m_mutex);
        m_transfers.push_back(std::move(transfer));
    }
    m_port->Wake();
    return true;
}

// The job goes out as the file holds it, read a chunk at a time on its way.
bool ComtrellControl::QueueFileTransfer(const std::string& path, char kind) {
    JobTransfer transfer;
    transfer.name = BaseName(path);
    transfer.kind = kind;
    // A file that cannot be opened throws, unlike the not-connected case, which returns false.
    if (!transfer.OpenFile(path)) throw ComtrellError(comtrell::kErrFile, "Could not read file " + path);
    return QueueTransfer(std::move(transfer));
}

bool ComtrellControl::SendFile(const std::string& path, bool binary) {
    if (!m_connected) return false;
    return QueueFileTransfer(path, binary ? comtrell::kKindBytes : comtrell::kKindText);
}

bool ComtrellControl::SendTranslatedFile(const std::string& path) {
    if (!m_connected) return false;
    JobFileType type = CJobFileTypes().TypeOfFile(path);
    // Only CNC and HPGL files, and only with the translator turned on in the connection settings,
    // are translated; anything else goes as plain text read from the file.
    if (!m_connections.UseTranslator() || (type != JobFileCnc && type != JobFileHpgl)) {
        return QueueFileTransfer(path, comtrell::kKindText);
    }
    auto data = ReadWholeFile(path);
    if (!data) throw ComtrellError(comtrell::kErrFile, "Could not read file " + path);
    JobTransfer transfer;
    transfer.name = BaseName(path);
    transfer.kind = comtrell::kKindTranslated;
    transfer.data = Translated(*data, type, path);
    return QueueTransfer(std::move(transfer));
}

// A job announced as translated is never sent as it stands: without a translator it is refused.
std::string ComtrellControl::Translated(const std::string& job, JobFileType type, const std::string& path) {
    if (!m_translator)
        throw ComtrellError(comtrell::kErrTranslate, "No translator is set up for CNC and HPGL files: " + path +
                                                         " was not sent");
    return m_translator(job, type);
}

// Returns false when not connected, when the file cannot be read or when BuildRestart yields
// nothing; a missing translator throws instead.
bool ComtrellControl::ProxRestart(const std::string& path, bool translate, double x, double y, double tolerance) {
    if (!m_connected) return false;
    auto data = ReadWholeFile(path);
    if (!data) return false;
    JobTransfer transfer;
    transfer.name = BaseName(path);
    transfer.kind = comtrell::kKindText;
    JobFileType type = CJobFileTypes().TypeOfFile(path);
    // The restart sends what the whole job sent: translated only when Motionpanel asks for it.
    if (translate && m_connections.UseTranslator() && (type == JobFileCnc || type == JobFileHpgl)) {
        transfer.kind = comtrell::kKindTranslated;
        *data = Translated(*data, type, path);
    }
    auto restart = ProxRestartScanner::BuildRestart(*data, x, y, tolerance);
    if (!restart) return false;
    transfer.data = std::move(*restart);
    return QueueTransfer(std::move(transfer));
}

// Only raises a flag: NextWireUnit acts on it between frames, and sends an abort frame only when
// the front transfer has begun.
void ComtrellControl::AbortTransfer() {
    {
        std::lock_guard lock(m_mutex);
        if (m_transfers.empty()) return;
        m_abortRequested = true;
    }
    if (m_port) m_port->Wake();
}

void ComtrellControl::Reboot(bool normal) {
    std::string kind(1, normal ? comtrell::kRebootNormal : comtrell::kRebootNoInit);
    QueueOutput(comtrell::EncodeFrame(comtrell::kReboot, kind));
}

std::string ComtrellControl::GetDbiFile() {
    if (m_dbiFileOverride) return *m_dbiFileOverride;
    return m_connected && m_connection ? m_connection->dbiFile : std::string();
}

// Module downloads run only in a firmware session and only one at a time; the second argument is
// not used. A missing DBI path or module gives false.
bool ComtrellControl::StartModuleDownload(const std::string& name, bool) {
    if (!m_connected || !m_firmwareSession) return false;
    {
        std::lock_guard lock(m_mutex);
        if (m_download) return false;
    }
    std::string dbiFile = GetDbiFile();
    auto image = dbiFile.empty() ? std::nullopt : DbiModuleReader::Read(dbiFile, name);
    return image && StartModuleDownload(*image);
}

bool ComtrellControl::StartModuleDownload(const DbiModuleImage& image) {
    if (!m_connected || !m_firmwareSession) return false;
    auto header = ModuleDownload::Header(image);
    if (!header) return false;
    JobTransfer transfer;
    transfer.name = image.module.name;
    transfer.module = true;
    transfer.moduleHeader = std::move(*header);
    transfer.data = image.data;
    {
        std::lock_guard lock(m_mutex);
        // The link may have gone since the check above: a download then never starts.
        if (!m_connected || m_download) return false;
        // The Started event is queued in the same locked step as the transfer, so it comes before
        // any progress the comms thread reports; the message is posted after unlocking.
        m_download = ModuleDownload{};
        m_download->name = image.module.name;
        m_download->total = transfer.data.size();
        m_events.push_back({Event::DownloadProgress, ModuleDownload::kStarted, {}});
        m_transfers.push_back(std::move(transfer));
    }
    if (m_poster != nullptr) m_poster->Post(m_target, kEventMessage, 0, 0);
    m_port->Wake();
    return true;
}

bool ComtrellControl::StartHostSession() {
    return QueueOutput(comtrell::EncodeFrame(comtrell::kHostSession));
}

void ComtrellControl::SetOnline(long online) {
    QueueOutput(comtrell::EncodeFrame(comtrell::kOnline, online != 0 ? "1" : "0"));
}

// ---- Requests ----

std::string ComtrellControl::Request(char what) {
    if (!m_connected) throw ComtrellError(comtrell::kErrNotConnected, "Not connected");
    std::unique_lock lock(m_mutex);
    m_replies.erase(what);
    m_output += comtrell::EncodeFrame(comtrell::kRequest, std::string(1, what));
    // The generation at send time: a disconnect or a lost link bumps it, which ends the wait.
    unsigned generation = m_linkGeneration;
    m_port->Wake();
    auto deadline = Clock::now() + std::chrono::milliseconds(m_timeoutMs.load());
    // While this is set, MachineFellSilent counts silence past the time-out as a lost link.
    m_requestSent = Clock::now();
    bool answered = m_changed.wait_until(lock, deadline, [&] {
        return m_replies.count(what) != 0 || m_linkGeneration != generation || m_stopping;
    });
    m_requestSent.reset();
    auto reply = m_replies.find(what);
    // An answer wins even if the link changed meanwhile; otherwise a wait that ran out means no
    // answer, and one ended by a new generation or a stop means the link went.
    if (answered && reply != m_replies.end()) {
        std::string answer = std::move(reply->second);
        m_replies.erase(reply);
        return answer;
    }
    if (!answered) {
        throw ComtrellError(comtrell::kErrNoAnswer,
                            fmt::format("The machine did not answer within {} ms", m_timeoutMs.load()));
    }
    throw ComtrellError(comtrell::kErrNotConnected, "The connection was lost");
}

short ComtrellControl::GetControllerMode() {
    std::string answer = Request(comtrell::kAskMode);
    return answer == "3" ? 3 : 2;
}

bool ComtrellControl::IsExecuting() {
    if (!m_connected) return false;
    return Request(comtrell::kAskExecuting) == "1";
}

std::string ComtrellControl::GetPrejobTable() {
    return Request(comtrell::kAskPrejobTable);
}

// The file is only checked for locally; the machine is asked by its base name, converted from
// UTF-8 to Windows-1252 with losses. Each request queues its own deadline, and OnReply and
// CheckTimeouts take them oldest first.
bool ComtrellControl::ValidateJob(const std::string& path) {
    if (!m_connected) return false;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        QueueEvent({Event::HostResult, comtrell::kErrFile, "File not found: " + path});
        return false;
    }
    {
        std::lock_guard lock(m_mutex);
        m_output += comtrell::EncodeFrame(comtrell::kRequest, std::string(1, comtrell::kAskValidate) +
                                                                 Utf8ToWindows1252Lossy(BaseName(path)));
        m_validations.push_back(Clock::now() + std::chrono::milliseconds(m_timeoutMs.load()));
    }
    m_port->Wake();
    return true;
}

// ---- Receiving ----

std::string ComtrellControl::TakeReceived(std::size_t maximum) {
    // Called with m_mutex held. Trailing frame-start bytes are held back: with "AB", 0xAD, 0x02
    // waiting and a maximum of 3, the read gives "AB" and leaves 0xAD, 0x02 for the next read.
    std::size_t count = std::min(m_received.size(), maximum);
    // A read never ends on 0xAD: the parser then sees a frame's start with its command.
    while (count > 0 && static_cast<std::uint8_t>(m_received[count - 1]) == kHostFrameStart) --count;
    std::string taken = m_received.substr(0, count);
    m_received.erase(0, count);
    return taken;
}

long ComtrellControl::ReadData(std::uint8_t* buffer, long maximum) {
    if (buffer == nullptr || maximum <= 0) return 0;
    std::lock_guard lock(m_mutex);
    std::string taken = TakeReceived(static_cast<std::size_t>(maximum));
    std::memcpy(buffer, taken.data(), taken.size());
    return static_cast<long>(taken.size());
}

long ComtrellControl::ReadText(std::string& text, long maximum) {
    std::lock_guard lock(m_mutex);
    text = maximum > 0 ? TakeReceived(static_cast<std::size_t>(maximum)) : std::string();
    return static_cast<long>(text.size());
}

bool ComtrellControl::WaitForKey(short character, long limitSeconds) {
    if (!m_connected) return false;
    // A negative limit counts as zero, so the key is checked only once.
    auto deadline = Clock::now() + std::chrono::seconds(std::max<long>(limitSeconds, 0));
    std::unique_lock lock(m_mutex);
    // Snapshots taken so that a lost link, a disconnect or a reset byte ends the wait with false.
    unsigned generation = m_linkGeneration;
    unsigned resets = m_resetCount;
    m_keyWanted = static_cast<std::uint8_t>(character);
    // Only the module updater waits for prompts that answer what it sent; the job host waits for keys.
    m_keyFound = m_firmwareSession && m_plainSinceSend.test(static_cast<std::size_t>(m_keyWanted));
    // The remembered byte is cleared either way, so it answers at most one wait.
    m_plainSinceSend.reset(static_cast<std::size_t>(m_keyWanted));
    // A key frame already waiting in the received text ends the wait at once.
    TryConsumeKeyFrame();
    for (;;) {
        if (m_keyFound || m_linkGeneration != generation || m_resetCount != resets || Clock::now() >= deadline) break;
        auto slice = std::min<Clock::duration>(deadline - Clock::now(), 50ms);
        // With a pump, the lock is released while host messages are pumped in slices of at most 50
        // ms, so the comms thread and event handlers can run; otherwise the condition variable is
        // waited on, which the key watchers notify.
        if (m_pump != nullptr) {
            lock.unlock();
            m_pump->PumpFor(std::chrono::duration_cast<std::chrono::milliseconds>(slice));
            lock.lock();
        } else {
            m_changed.wait_for(lock, slice);
        }
    }
    bool found = m_keyFound;
    // Clearing the wanted key stops WatchPlainKey and TryConsumeKeyFrame from matching until the
    // next wait.
    m_keyWanted = -1;
    m_keyFound = false;
    return found;
}

// A character of the plain stream (outside host frames) that arrives during a wait meets it too; it stays in
// the stream for ReadData and ReadText. In a firmware session one that arrives after the caller's last send
// and before its wait begins is remembered for that wait: it answers what was sent, however quickly it came.
void ComtrellControl::WatchPlainKey(std::uint8_t byte) {
    // Runs under m_mutex for every host byte. Bytes inside a frame are skipped until its end byte;
    // outside a frame, the wanted key ends the wait and any other byte is remembered as seen since
    // the last send.
    switch (m_hostFrameState) {
    case HostFrameState::Inside:
        if (byte == kHostFrameEnd) m_hostFrameState = HostFrameState::Outside;
        return;
    case HostFrameState::AfterStart:
        // Commands 1, 3, 4 and 7 carry no argument and open no frame.
        m_hostFrameState = byte == 1 || byte == 3 || byte == 4 || byte == 7 ? HostFrameState::Outside
                                                                             : HostFrameState::Inside;
        return;
    case HostFrameState::Outside:
        if (byte == kHostFrameStart) {
            m_hostFrameState = HostFrameState::AfterStart;
        } else if (m_keyWanted >= 0 && !m_keyFound && byte == m_keyWanted) {
            m_keyFound = true;
            m_changed.notify_all();
        } else {
            m_plainSinceSend.set(byte);
        }
        return;
    }
}

// Called with m_mutex held. A frame start, then kPendantFrame, then a key byte makes a key frame;
// the wanted one is cut out of the received text, frame end included, so ReadData never sees it. A
// key frame whose end has not arrived stops the search, and OnHostBytes calls again as more bytes
// come.
bool ComtrellControl::TryConsumeKeyFrame() {
    if (m_keyWanted < 0 || m_keyFound) return false;
    std::size_t pos = 0;
    while ((pos = m_received.find(static_cast<char>(kHostFrameStart), pos)) != std::string::npos) {
        if (pos + 2 < m_received.size() && static_cast<std::uint8_t>(m_received[pos + 1]) == kPendantFrame) {
            std::size_t end = m_received.find(static_cast<char>(kHostFrameEnd), pos + 2);
            if (end == std::string::npos) return false;
            if (static_cast<std::uint8_t>(m_received[pos + 2]) == m_keyWanted) {
                m_received.erase(pos, end + 1 - pos);
                m_keyFound = true;
                m_changed.notify_all();
                return true;
            }
        }
        ++pos;
    }
    return false;
}

// ---- Captures ----

bool ComtrellControl::SetInputCapture(const std::string& path) {
    // Start throws when the file cannot be opened; otherwise the result is true, and an empty path
    // just stops the capture.
    m_inputCapture.Start(path);
    return true;
}

bool ComtrellControl::SetOutputCapture(const std::string& path) {
    m_outputCapture.Start(path);
    return true;
}

short ComtrellControl::GetCaptureState() {
    return static_cast<short>((m_inputCapture.IsOn() ? 1 : 0) | (m_outputCapture.IsOn() ? 2 : 0));
}

// ---- Events ----

void ComtrellControl::QueueEvent(Event event) {
    {
        std::lock_guard lock(m_mutex);
        m_events.push_back(std::move(event));
    }
    if (m_poster != nullptr) m_poster->Post(m_target, kEventMessage, 0, 0);
}

void ComtrellControl::QueueProgress(short code) {
    QueueEvent({Event::DownloadProgress, code, {}});
}

void ComtrellControl::AllowNestedEvents(bool allowed) {
    std::lock_guard lock(m_mutex);
    m_nestedAllowed = std::max(0, m_nestedAllowed + (allowed ? 1 : -1));
}

void ComtrellControl::DeliverEvents() {
    std::unique_lock lock(m_mutex);
    // A handler that pumps messages must not get the next event inside itself (the outer delivery loop
    // raises it once the handler has returned), unless it said it can take one.
    if (m_delivering && m_nestedAllowed == 0) return;
    // Only the outermost delivery clears m_delivering when it ends; a nested one that was let in
    // leaves it set.
    const bool outer = !m_delivering;
    m_delivering = true;
    // Retakes the lock and restores the flag however the loop ends, including a sink that throws
    // while unlocked.
    struct Restore {
        bool& delivering;
        bool outer;
        std::unique_lock<std::mutex>& lock;
        ~Restore() {
            if (!lock.owns_lock()) lock.lock();
            if (outer) delivering = false;
        }
    } restore{m_delivering, outer, lock};
    while (!m_events.empty()) {
        Event event = std::move(m_events.front());
        m_events.pop_front();
        long waiting = static_cast<long>(m_received.size());
        // Cleared before the handler runs, so data arriving meanwhile can queue a fresh
        // DataReceived.
        if (event.kind == Event::DataReceived) m_dataEventPending = false;
        // The sink runs unlocked, since its handlers call ReadData, ReadText and the like, which
        // take m_mutex.
        lock.unlock();
        if (m_sink != nullptr) {
            switch (event.kind) {
            case Event::DataReceived:
                if (waiting > 0) m_sink->DataReceived(1, waiting);
                break;
            case Event::DownloadProgress: m_sink->DownloadProgress(event.result); break;
            case Event::MachineReset: m_sink->MachineReset(); break;
            case Event::HostResult: m_sink->HostResult(event.result, event.reason); break;
            case Event::SleepRequest: m_sink->SleepRequest(); break;
            case Event::WakeupRequest: m_sink->WakeupRequest(); break;
            case Event::LinkLost: m_sink->LinkLost(event.reason, event.result != 0); break;
            }
        }
        lock.lock();
        // A handler that read only part of what waits (ReadText takes at most its maximum) gets the rest
        // with the next DataReceived.
        if (event.kind == Event::DataReceived && m_received.size() < static_cast<std::size_t>(waiting) &&
            !m_dataEventPending && m_received.find_first_not_of(static_cast<char>(kHostFrameStart)) != std::string::npos) {
            m_dataEventPending = true;
            m_events.push_back({Event::DataReceived, 0, {}});
        }
    }
}

// ---- Comms thread ----

void ComtrellControl::CommsLoop() {
    std::uint8_t buffer[4096];
    for (;;) {
        bool stopping = false;
        {
            std::lock_guard lock(m_mutex);
            stopping = m_stopping;
        }
        if (stopping) {
            if (m_connected) FlushQueuedOutput();
            return;
        }
        if (!m_connected) {
            WaitAndReconnect();
            continue;
        }
        WriteWaiting();
        auto result = m_port->Read(buffer, sizeof buffer, {static_cast<int>(kQuietTime.count()), 0});
        // A wake from the host ends the read early; clearing it lets the next read wait its full
        // time.
        if (result.status == platform::ReadStatus::Woken) m_port->ClearWake();
        auto now = Clock::now();
        if (result.count > 0) {
            m_lastHeard = now;
            m_inputCapture.Write(buffer, result.count);
            OnReceived(buffer, result.count);
        }
        if (result.status == platform::ReadStatus::Failed || m_port->HasHungUp()) {
            LinkLost(m_isTcp ? "the machine closed the connection" : "the line hung up");
            continue;
        }
        // Checked before CheckTimeouts: on an established link, an overdue acknowledgement is a
        // lost link and not only an abandoned transfer.
        if (MachineFellSilent(now)) {
            LinkLost(fmt::format("the machine did not answer within {} ms", m_timeoutMs.load()));
            continue;
        }
        CheckTimeouts(now);
        MaybeRaiseDataReceived(now);
    }
}

// Writes whole units from NextWireUnit until none is left or the line is full; m_sending belongs
// to the comms thread and keeps the rest of a unit between rounds.
void ComtrellControl::WriteWaiting() {
    for (;;) {
        if (m_sending.empty() && !NextWireUnit(m_sending)) return;
        m_port->ClearWake();
        std::size_t written = m_port->Write(reinterpret_cast<const std::uint8_t*>(m_sending.data()), m_sending.size(),
                                            kWriteSliceMs);
        m_outputCapture.Write(m_sending.data(), written);
        m_sending.erase(0, written);
        if (!m_sending.empty()) return;   // the line is full: read meanwhile, go on next round
    }
}

// What was handed over before a disconnect still goes out (the mode text a host sends on its way out, say),
// within a bounded time; job frames not begun are not started.
void ComtrellControl::FlushQueuedOutput() {
    {
        std::lock_guard lock(m_mutex);
        // Queued output goes after the unit already partly written, so that unit finishes first;
        // what is not written by kFlushLimit is dropped, and transfers are left alone.
        m_sending += m_output;
        m_output.clear();
    }
    const auto deadline = Clock::now() + kFlushLimit;
    while (!m_sending.empty() && Clock::now() < deadline) {
        m_port->ClearWake();
        std::size_t written = m_port->Write(reinterpret_cast<const std::uint8_t*>(m_sending.data()), m_sending.size(),
                                            kWriteSliceMs);
        m_outputCapture.Write(m_sending.data(), written);
        m_sending.erase(0, written);
    }
    m_sending.clear();
}

// The next piece to write: queued output first (it goes between job frames), then the next job frame while
// fewer than four are unacknowledged. An abort goes out at this boundary.
bool ComtrellControl::NextWireUnit(std::string& unit) {
    std::lock_guard lock(m_mutex);
    if (!m_output.empty()) {
        // The only caller passes an empty m_sending, so the swap hands the output over without a
        // copy.
        unit.swap(m_output);
        m_output.clear();
        return true;
    }
    if (m_abortRequested) {
        m_abortRequested = false;
        // A queue whose front has not begun is simply dropped; a begun one gets an abort frame,
        // counted in flight with an empty record so that its acknowledgement is used up like a job
        // frame's.
        bool begun = !m_transfers.empty() && m_transfers.front().begun;
        m_transfers.clear();
        if (begun) {
            unit = comtrell::EncodeFrame(comtrell::kJobAbort);
            // The acknowledgement deadline starts when the window goes from empty, and each
            // acknowledgement restarts it.
            if (m_inFlight.empty()) m_ackDeadline = Clock::now() + std::chrono::milliseconds(m_timeoutMs.load());
            m_inFlight.push_back({});
            return true;
        }
    }
    if (m_transfers.empty() || m_inFlight.size() >= kWindowFrames) return false;
    JobTransfer& transfer = m_transfers.front();
    bool finished = false;
    std::size_t dataBytes = 0;
    unit = transfer.NextFrame(finished, dataBytes);
    // Kept for the lost-link and time-out reports, which may come after the transfer has left the
    // queue.
    m_transferName = transfer.name;
    bool module = transfer.module;
    if (finished && transfer.readFailed) {
        std::lock_guard logLock(m_logMutex);
        m_log.Log("Transfer of " + transfer.name + " abandoned: the file could not be read to its end", 0, 2, "", 0);
    }
    if (finished) m_transfers.pop_front();
    if (m_inFlight.empty()) m_ackDeadline = Clock::now() + std::chrono::milliseconds(m_timeoutMs.load());
    m_inFlight.push_back({module, dataBytes, module && finished});
    return true;
}

void ComtrellControl::OnReceived(const std::uint8_t* bytes, std::size_t count) {
    m_reader.Feed(bytes, count);
}

// Every host byte, frames included, stays in m_received for the host's parser. Each byte also
// passes the key watcher; a frame end makes a data event due, and either reset byte bumps
// m_resetCount to end a WaitForKey.
void ComtrellControl::OnHostBytes(const std::uint8_t* bytes, std::size_t count) {
    std::lock_guard lock(m_mutex);
    m_received.append(reinterpret_cast<const char*>(bytes), count);
    m_lastReceived = Clock::now();
    for (std::size_t i = 0; i < count; ++i) {
        WatchPlainKey(bytes[i]);
        if (bytes[i] == kHostFrameEnd) m_hostFrameEnded = true;
        if (bytes[i] == 0x11 || bytes[i] == 0x12) {
            ++m_resetCount;   // a machine reset ends a wait for a key
            m_changed.notify_all();
        }
    }
    if (m_keyWanted >= 0) TryConsumeKeyFrame();
}

void ComtrellControl::OnPrivateFrame(char letter, const std::string& payload) {
    switch (letter) {
    // Acknowledgements are taken in sending order: each one restarts the deadline and retires the
    // oldest frame in flight, and one that arrives with nothing in flight is ignored.
    case comtrell::kAcknowledge:
        m_ackDeadline = Clock::now() + std::chrono::milliseconds(m_timeoutMs.load());
        if (!m_inFlight.empty()) {
            FrameInFlight frame = m_inFlight.front();
            m_inFlight.pop_front();
            OnFrameAcknowledged(frame);
        }
        break;
    case comtrell::kModuleAnswer:
        OnModuleAnswer(payload);
        break;
    case comtrell::kReply:
        OnReply(payload);
        break;
    case comtrell::kSleepRequest:
        QueueEvent({Event::SleepRequest, 0, {}});
        break;
    case comtrell::kWakeupRequest:
        QueueEvent({Event::WakeupRequest, 0, {}});
        break;
    default:
        break;
    }
}

void ComtrellControl::OnFrameAcknowledged(const FrameInFlight& frame) {
    // Only module frames count towards download progress; Acknowledged returns a code only when
    // there is progress to report, and the module's last frame starts the wait for the machine's
    // answer.
    if (!frame.module) return;
    std::optional<short> progress;
    {
        std::lock_guard lock(m_mutex);
        if (!m_download) return;
        progress = m_download->Acknowledged(frame.dataBytes);
        if (frame.moduleEnd) {
            m_download->awaitingAnswer = true;
            m_download->answerDeadline = Clock::now() + std::chrono::milliseconds(m_timeoutMs.load());
        }
    }
    if (progress) QueueProgress(*progress);
}

// An answer counts only once the module's last frame has been acknowledged; a refusal is logged
// with the machine's text.
void ComtrellControl::OnModuleAnswer(const std::string& answer) {
    std::string name;
    {
        std::lock_guard lock(m_mutex);
        if (!m_download || !m_download->awaitingAnswer) return;
        name = m_download->name;
        m_download.reset();
    }
    short outcome = ModuleDownload::OutcomeOf(answer);
    if (outcome == ModuleDownload::kFailed) Log("The machine refused module " + name + ": " + answer);
    QueueProgress(outcome);
}

// Called with m_mutex held. Returns whether a download was running, so that the caller queues
// kFailed once it has released the lock.
bool ComtrellControl::FailDownload(const std::string& why) {
    if (!m_download) return false;
    std::string name = m_download->name;
    m_download.reset();
    // The log takes its own lock, never m_mutex: the entry goes in without waiting for it.
    std::lock_guard logLock(m_logMutex);
    m_log.Log("Download of module " + name + " failed: " + why, 0, 2, "", 0);
    return true;
}

// A refusal is a code from 1 to 32767, a blank and the reason. An answer that is not "0" is never taken for
// an acceptance: a code that does not read as one refuses the job as code 1 and says so in the reason.
void ComtrellControl::ReadRefusal(const std::string& answer, short& code, std::string& reason) {
    const std::size_t blank = std::min(answer.find(' '), answer.size());
    // The machine writes its reason in Windows-1252; the control's events carry UTF-8 text.
    reason = blank < answer.size() ? Windows1252ToUtf8(answer.substr(blank + 1)) : std::string();
    // Examples: "12 Bad tool" gives code 12 and reason "Bad tool"; "40000 x" and "E7 x" both give
    // code 1, with the unreadable code in quotes (at most 20 characters) ahead of "x".
    int number = 0;
    const auto [end, error] = std::from_chars(answer.data(), answer.data() + blank, number);
    if (error == std::errc() && end == answer.data() + blank && number >= 1 && number <= SHRT_MAX) {
        code = static_cast<short>(number);
        return;
    }
    code = 1;
    std::string shown = answer.substr(0, std::min<std::size_t>(blank, 20));
    // Control bytes and bytes outside printable ASCII become '?', so the raw code cannot carry
    // undecoded bytes into the UTF-8 reason.
    for (char& c : shown) {
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) c = '?';
    }
    reason = "The machine refused the job with a code that could not be read (\"" + shown + "\")" +
             (reason.empty() ? std::string() : ": " + reason);
}

// The first byte names the question answered. A validation answer is matched to the oldest pending
// validation and becomes a HostResult with code 0 for "0"; any other answer is stored under its
// letter for Request, replacing an earlier answer nobody took.
void ComtrellControl::OnReply(const std::string& payload) {
    if (payload.empty()) return;
    char what = payload[0];
    std::string answer = payload.substr(1);
    if (what == comtrell::kAskValidate) {
        {
            std::lock_guard lock(m_mutex);
            if (m_validations.empty()) return;   // answered too late: its time-out was reported
            m_validations.pop_front();
        }
        short code = 0;
        std::string reason;
        if (answer != "0") ReadRefusal(answer, code, reason);
        QueueEvent({Event::HostResult, code, reason});
        return;
    }
    std::lock_guard lock(m_mutex);
    m_replies[what] = std::move(answer);
    m_changed.notify_all();
}

// Once the link is established, MachineFellSilent, run earlier in the same round at the same time,
// already takes an overdue acknowledgement for a lost link, so the branch below acts only while it
// is not, as in a firmware session. It drops the front transfer only if it had begun, queues an
// abort frame and fails a download not yet awaiting its answer.
void ComtrellControl::CheckTimeouts(Clock::time_point now) {
    bool abandoned = false;
    bool downloadFailed = false;
    std::string name;
    {
        std::lock_guard lock(m_mutex);
        if (!m_inFlight.empty() && now >= m_ackDeadline) {
            abandoned = true;
            name = m_transferName;
            bool begun = !m_transfers.empty() && m_transfers.front().begun;
            if (begun) m_transfers.pop_front();
            m_output += comtrell::EncodeFrame(comtrell::kJobAbort);
            m_inFlight.clear();
            downloadFailed = m_download && !m_download->awaitingAnswer && FailDownload("no acknowledgement");
        }
        if (m_download && m_download->awaitingAnswer && now >= m_download->answerDeadline) {
            downloadFailed = FailDownload("the machine did not answer its end");
        }
    }
    if (abandoned) {
        Log(fmt::format("Transfer of {} abandoned: no acknowledgement within {} ms", name, m_timeoutMs.load()));
    }
    if (downloadFailed) QueueProgress(ModuleDownload::kFailed);
    bool validationLate = false;
    {
        std::lock_guard lock(m_mutex);
        // Only the oldest validation is checked each round, so several that run out together are
        // reported on successive rounds.
        if (!m_validations.empty() && now >= m_validations.front()) {
            m_validations.pop_front();
            validationLate = true;
        }
    }
    if (validationLate) {
        QueueEvent({Event::HostResult, comtrell::kErrNoAnswer, "The machine did not answer the validation"});
    }
}

// An event is due once a frame end has arrived, kReadLimit bytes wait, or nothing has come for
// kQuietTime; the pending flag keeps a second one from being queued before DeliverEvents takes the
// first.
void ComtrellControl::MaybeRaiseDataReceived(Clock::time_point now) {
    {
        std::lock_guard lock(m_mutex);
        if (m_received.empty() || m_dataEventPending) return;
        bool due = m_hostFrameEnded || m_received.size() >= kReadLimit || now - m_lastReceived >= kQuietTime;
        if (!due) return;
        m_hostFrameEnded = false;
        m_dataEventPending = true;
    }
    QueueEvent({Event::DataReceived, 0, {}});
}

// A job frame not acknowledged within the time-out, or silence past it while a request waits for its reply, is
// a lost link: a cable pulled or a machine switched off says nothing else. (A firmware session's machine goes
// quiet as it reboots; there the transfer alone is given up.)
bool ComtrellControl::MachineFellSilent(Clock::time_point now) {
    const auto timeout = std::chrono::milliseconds(m_timeoutMs.load());
    std::lock_guard lock(m_mutex);
    if (!m_established) return false;
    bool ackOwed = !m_inFlight.empty() && now >= m_ackDeadline;
    // A reply counts as owed only when the request is overdue and nothing at all has been heard
    // for as long.
    bool replyOwed = m_requestSent && now - *m_requestSent >= timeout && now - m_lastHeard >= timeout;
    return ackOwed || replyOwed;
}

void ComtrellControl::LinkLost(const std::string& reason) {
    // Cleared first, so host calls from here on refuse to queue anything.
    m_connected = false;
    std::string cutOff;
    // A job queued and not yet begun never reaches the machine either.
    bool jobOnItsWay = false;
    {
        std::lock_guard lock(m_mutex);
        if (!m_inFlight.empty() || (!m_transfers.empty() && m_transfers.front().begun)) cutOff = m_transferName;
        jobOnItsWay = !cutOff.empty() || !m_transfers.empty();
    }
    // A machine that is only silent may still listen: the frame on its way is finished and the machine told
    // to drop the partial job.
    if (!cutOff.empty() && !m_isTcp && !m_port->HasHungUp()) {
        // The rest of the unit being written goes out with the abort, in one write bounded by
        // kWriteSliceMs.
        std::string rest = m_sending + comtrell::EncodeFrame(comtrell::kJobAbort);
        m_port->Write(reinterpret_cast<const std::uint8_t*>(rest.data()), rest.size(), kWriteSliceMs);
    }
    m_port->Close();
    m_sending.clear();
    m_inFlight.clear();
    m_reader.Reset();
    bool failed = false;
    {
        std::lock_guard lock(m_mutex);
        ++m_linkGeneration;
        m_transfers.clear();
        m_output.clear();
        m_abortRequested = false;
        m_hostFrameState = HostFrameState::Outside;
        m_validations.clear();
        failed = FailDownload("the link was lost");
        m_changed.notify_all();
    }
    std::string name = m_connection ? m_connection->Name() : std::string();
    Log(fmt::format("Connection to {} lost: {}", name, reason) +
        (cutOff.empty() ? std::string() : fmt::format("; the transfer of {} was cut off", cutOff)));
    if (failed) QueueProgress(ModuleDownload::kFailed);
    // What arrived before the loss reaches the caller first.
    {
        std::lock_guard lock(m_mutex);
        if (!m_received.empty() && !m_dataEventPending) {
            m_dataEventPending = true;
            m_events.push_back({Event::DataReceived, 0, {}});
        }
    }
    // The event's result is 1 when a job was on its way, whether begun or still queued.
    QueueEvent({Event::LinkLost, static_cast<short>(jobOnItsWay ? 1 : 0), reason});
}

// Waits out kReconnectInterval unless a stop comes first, then tries once; after a failure the
// loop tries again in the next round.
void ComtrellControl::WaitAndReconnect() {
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, kReconnectInterval, [this] { return m_stopping; });
        if (m_stopping) return;
    }
    m_port->ClearWake();
    if (!Reopen()) return;
    m_reader.Reset();
    m_lastHeard = Clock::now();
    // Outside a firmware session, the machine must answer the mode request again before the link
    // counts as up.
    if (!m_firmwareSession && !MachineAnswers()) {
        m_port->Close();
        return;
    }
    m_connected = true;
    Log("Connection to " + m_connection->Name() + " established again");
    // The host learns of the new link as a machine reset; m_established keeps the value it had
    // from the first open.
    QueueEvent({Event::MachineReset, 0, {}});
}

// Opens the connection again as Motionpanel now has it: a serial adapter may have come back as another device.
bool ComtrellControl::Reopen() {
    // Settings are refreshed only when a connection of that name still exists with the same type,
    // since the port object made by OpenPort fixes the type.
    if (auto current = m_connections.Find(m_connection->Name()); current && current->type == m_connection->type) {
        m_connection = *current;
    }
    const ComtrellConnection& c = *m_connection;
    // Each attempt is bounded by the smaller of the time-out and the reconnect interval.
    int limit = static_cast<int>(std::min<long>(m_timeoutMs.load(), kReconnectInterval.count()));
    if (m_isTcp) {
        // The cast relies on m_isTcp having been set from the same settings that made m_port.
        return static_cast<platform::TcpStream*>(m_port.get())->Connect(c.ip, static_cast<unsigned short>(c.ipPort), limit);
    }
    std::string device = platform::PortMap().Resolve(c.port);
    if (device.empty() || !m_port->Open(device)) return false;
    platform::LineSettings settings;
    settings.baud = c.baud > 0 ? c.baud : 9600;
    settings.parity = ParityOf(c.parity);
    settings.checkParity = false;
    if (!m_port->Configure(settings)) {
        m_port->Close();
        return false;
    }
    return true;
}

// A port that opens is not yet a machine: it must answer the mode request within the time-out.
bool ComtrellControl::MachineAnswers() {
    // The comms thread runs this itself, so the frame is written straight to the port rather than
    // queued.
    std::string ask = comtrell::EncodeFrame(comtrell::kRequest, std::string(1, comtrell::kAskMode));
    if (m_port->Write(reinterpret_cast<const std::uint8_t*>(ask.data()), ask.size(), kWriteSliceMs) != ask.size()) {
        return false;
    }
    auto deadline = Clock::now() + std::chrono::milliseconds(m_timeoutMs.load());
    std::uint8_t buffer[4096];
    while (Clock::now() < deadline) {
        {
            std::lock_guard lock(m_mutex);
            if (m_stopping) return false;
            // The reply arrives through OnReceived and OnReply like any other, so finding it under
            // the mode letter means the machine answered.
            if (m_replies.erase(comtrell::kAskMode) != 0) return true;
        }
        auto result = m_port->Read(buffer, sizeof buffer, {static_cast<int>(kQuietTime.count()), 0});
        if (result.status == platform::ReadStatus::Woken) m_port->ClearWake();
        if (result.count > 0) {
            m_lastHeard = Clock::now();
            m_inputCapture.Write(buffer, result.count);
            OnReceived(buffer, result.count);
        }
        if (result.status == platform::ReadStatus::Failed || m_port->HasHungUp()) return false;
    }
    return false;
}
