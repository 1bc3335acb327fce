#pragma once
// The Comtrell control: holds the connection to one RQ machine over a serial line or TCP and speaks the link
// protocol of docs/comtrell-protocol.md.
//
// Threads. One comms thread per connection owns the port: it writes queued output and job frames (at most four
// unacknowledged), reads the machine, strips the link's private frames and queues the host stream for
// ReadData. The caller's thread (the user-interface thread) calls the methods; events reach it only through
// the message poster: the comms thread queues an event and posts kEventMessage, and the receiver of that
// message calls DeliverEvents(), which raises the events on the sink. An event raised while a handler runs
// (also from a nested loop inside the handler) waits until that handler returns.
//
// Operations by the dispatch ids callers knew them by (IComtrell for the job host, IComtrellFirmware for the
// module updater):
//   7 SetTimeout       9 SetAddress        12 ConnectAddress   13 IsConnected      14 Disconnect
//  15 SendString      17 Connect           18 StartHostSession  21 Reboot(true)     22 Reboot(false)
//  26 GetDefaultConnection                 27 SetInputCapture   28 SetOutputCapture  46 ReadText
//  48 WaitForKey      49 StartModuleDownload                    51 GetDbiFile       54 SetDbiFile
//  62 PrepareConnect

#include "ComtrellCapture.h"
#include "IComtrell.h"
#include "IComtrellEvents.h"
#include "IComtrellFirmware.h"
#include "JobTransfer.h"
#include "ModuleDownload.h"
#include "MotionpanelConnections.h"
#include "PrivateFrameReader.h"

#include <IMessagePoster.h>
#include <IMessagePump.h>
#include <ISerialPort.h>

#include <CErrorLog.h>
#include <JobFileType.h>

#include <atomic>
#include <bitset>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

class COMTRELL_API ComtrellControl final : public IComtrell, public IComtrellFirmware {
public:
    // The message the control posts when events wait (WM_APP + 0x3C0).
    static constexpr std::uint32_t kEventMessage = 0x8000 + 0x3C0;
    static constexpr long kDefaultTimeoutMs = 20000;
    static constexpr std::size_t kWindowFrames = 4;
    static constexpr std::chrono::milliseconds kQuietTime{20};
    static constexpr std::chrono::milliseconds kReconnectInterval{2000};
    static constexpr std::size_t kReadLimit = 1024;
    static constexpr std::chrono::milliseconds kFlushLimit{1000};
    // The TCP port of ConnectAddress, unless the REG_DWORD AddressPort under kSettingsKey names another.
    static constexpr int kDefaultAddressPort = 7520;
    static constexpr const char* kSettingsKey = "Software\\CncSuite\\Comtrell";

    // Turns a CNC or HPGL job into Tarvo text on its way to the machine; throws ComtrellError to refuse it.
    using Translator = std::function<std::string(const std::string& job, JobFileType type)>;
    // Lets the user choose a connection: its name, or "" when the user cancels.
    using ConnectionChooser = std::function<std::string()>;

    ComtrellControl();
    ~ComtrellControl() override;
    ComtrellControl(const ComtrellControl&) = delete;
    ComtrellControl& operator=(const ComtrellControl&) = delete;

    // Wiring, before Connect.
    void SetEventSink(IComtrellEvents* sink) { m_sink = sink; }
    void SetPoster(platform::IMessagePoster* poster, platform::PostTargetId target);
    void SetMessagePump(platform::IMessagePump* pump) { m_pump = pump; }
    void SetTranslator(Translator translator) { m_translator = std::move(translator); }
    // With a chooser, GetDefaultConnection asks it instead of reading Motionpanel's default connection.
    void SetConnectionChooser(ConnectionChooser chooser) { m_chooser = std::move(chooser); }
    // Raises the events that wait; call on the receiving thread when kEventMessage arrives.
    void DeliverEvents();
    void AllowNestedEvents(bool allowed) override;

    std::string GetProjectFile() override;
    void SetProjectFile(const std::string& path) override;
    void SetTimeout(long milliseconds) override { m_timeoutMs.store(milliseconds > 0 ? milliseconds : 1); }
    void SetAutoDBIPath(const std::string& path) override;
    bool IsConnected() override { return m_connected.load(); }
    void Disconnect() override;
    bool Connect(const std::string& connectionName) override;
    std::string GetDefaultConnection() override;
    long SendString(const std::string& text, long length) override;
    bool SendData(const std::uint8_t* bytes, long length) override;
    bool SendFile(const std::string& path, bool binary) override;
    bool SendTranslatedFile(const std::string& path) override;
    void AbortTransfer() override;
    bool StartHostSession() override;
    short GetControllerMode() override;
    bool IsExecuting() override;
    std::string GetPrejobTable() override;
    bool ValidateJob(const std::string& path) override;
    void SetOnline(long online) override;
    bool WaitForKey(short character, long limitSeconds) override;
    long ReadData(std::uint8_t* buffer, long maximum) override;
    bool SetInputCapture(const std::string& path) override;
    bool SetOutputCapture(const std::string& path) override;
    short GetCaptureState() override;
    bool ProxRestart(const std::string& path, bool translate, double x, double y, double tolerance) override;
    void ReportException(const ComtrellError& failure) override;
    void SetLogFile(const std::string& path) override;

    void PrepareConnect(bool firmwareSession) override { m_firmwareSession = firmwareSession; }
    void SetAddress(const std::string& address) override { m_address = address; }
    void ConnectAddress() override;
    std::string GetDbiFile() override;
    void SetDbiFile(const std::string& path) override { m_dbiFileOverride = path; }
    void Reboot(bool normal) override;
    long ReadText(std::string& text, long maximum) override;
    bool StartModuleDownload(const std::string& name, bool option) override;
    bool StartModuleDownload(const DbiModuleImage& image) override;

private:
    using Clock = std::chrono::steady_clock;

    struct Event {
        enum Kind { DataReceived, MachineReset, HostResult, SleepRequest, WakeupRequest, DownloadProgress, LinkLost } kind;
        short result = 0;
        std::string reason;
    };

    // A frame written and not yet acknowledged; a module's frames carry what their acknowledgement means to
    // the download.
    struct FrameInFlight {
        bool module = false;
        std::size_t dataBytes = 0;
        bool moduleEnd = false;
    };
    // How the received stream stands between host frames (0xAD, a command, its argument, 0xAC).
    enum class HostFrameState { Outside, AfterStart, Inside };

    // Connection.
    bool Open(const ComtrellConnection& connection);
    std::unique_ptr<platform::ISerialPort> OpenPort(const ComtrellConnection& connection);
    void StopCommsThread();

    // Caller's side.
    bool QueueOutput(std::string wire);
    bool QueueTransfer(JobTransfer transfer);
    bool QueueFileTransfer(const std::string& path, char kind);
    std::string Request(char what);
    void QueueEvent(Event event);
    void Log(const std::string& message, int code = 0);
    std::optional<std::string> ReadWholeFile(const std::string& path);
    std::string Translated(const std::string& job, JobFileType type, const std::string& path);

    // Comms thread.
    void CommsLoop();
    void WriteWaiting();
    void FlushQueuedOutput();
    bool NextWireUnit(std::string& unit);
    void OnReceived(const std::uint8_t* bytes, std::size_t count);
    void OnHostBytes(const std::uint8_t* bytes, std::size_t count);
    void OnPrivateFrame(char letter, const std::string& payload);
    void OnReply(const std::string& payload);
    static void ReadRefusal(const std::string& answer, short& code, std::string& reason);
    void CheckTimeouts(Clock::time_point now);
    void MaybeRaiseDataReceived(Clock::time_point now);
    // The link is gone (the peer closed, the line hung up, the machine fell silent): what was in transfer is
    // dropped, the caller hears LinkLost, and the comms thread opens the connection again.
    void LinkLost(const std::string& reason);
    bool MachineFellSilent(Clock::time_point now);
    void WaitAndReconnect();
    bool Reopen();
    bool MachineAnswers();
    bool TryConsumeKeyFrame();   // with m_mutex held
    void WatchPlainKey(std::uint8_t byte);   // with m_mutex held
    std::string TakeReceived(std::size_t maximum);   // with m_mutex held
    void OnFrameAcknowledged(const FrameInFlight& frame);
    void OnModuleAnswer(const std::string& answer);
    // Ends a running download as failed (with m_mutex held); the event is queued by the caller.
    bool FailDownload(const std::string& why);
    void QueueProgress(short code);

    // Set before the comms thread starts, fixed while it runs.
    std::unique_ptr<platform::ISerialPort> m_port;
    std::optional<ComtrellConnection> m_connection;
    bool m_isTcp = false;
    std::thread m_thread;

    IComtrellEvents* m_sink = nullptr;
    platform::IMessagePoster* m_poster = nullptr;
    platform::PostTargetId m_target = platform::kNoPostTarget;
    platform::IMessagePump* m_pump = nullptr;
    Translator m_translator;
    ConnectionChooser m_chooser;
    MotionpanelConnections m_connections;
    // Caller's thread only.
    bool m_firmwareSession = false;
    std::string m_address;
    std::optional<std::string> m_dbiFileOverride;
    ComtrellCapture m_inputCapture;
    ComtrellCapture m_outputCapture;
    // The comms thread writes entries while the host may set the file.
    std::mutex m_logMutex;
    CErrorLog m_log;

    std::atomic<bool> m_connected{false};
    std::atomic<long> m_timeoutMs{kDefaultTimeoutMs};

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_stopping = false;
    std::string m_projectFile;
    std::string m_autoDbiPath;
    // Output waiting for the comms thread.
    std::string m_output;
    std::deque<JobTransfer> m_transfers;
    bool m_abortRequested = false;
    // Received host stream not yet read.
    std::string m_received;
    bool m_dataEventPending = false;
    bool m_hostFrameEnded = false;
    Clock::time_point m_lastReceived{};
    // When the request the caller waits for was sent (none: no request waits).
    std::optional<Clock::time_point> m_requestSent;
    // Set once the machine has answered the mode request on this connection: only then is silence a lost link.
    bool m_established = false;
    std::map<char, std::string> m_replies;
    std::deque<Clock::time_point> m_validations;   // deadlines of validations waiting for their answer
    // Raised on disconnect and link loss: ends requests and waits for a key.
    unsigned m_linkGeneration = 0;
    // Raised when the machine resets (DC1 or DC2 received): ends a wait for a key.
    unsigned m_resetCount = 0;
    int m_keyWanted = -1;
    bool m_keyFound = false;
    HostFrameState m_hostFrameState = HostFrameState::Outside;
    std::bitset<256> m_plainSinceSend;   // plain characters received since the caller last sent
    std::optional<ModuleDownload> m_download;
    // Events for the caller's thread.
    std::deque<Event> m_events;
    bool m_delivering = false;
    // AllowNestedEvents: how many callers allow delivery inside a handler now.
    int m_nestedAllowed = 0;

    // Comms thread only.
    std::string m_sending;
    std::deque<FrameInFlight> m_inFlight;
    Clock::time_point m_ackDeadline{};
    Clock::time_point m_lastHeard{};   // when the machine last sent anything at all
    std::string m_transferName;
    comtrell::PrivateFrameReader m_reader;
};
