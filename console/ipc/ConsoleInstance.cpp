/*
 * Serves the console's registered message on a local socket and drives the second start's
 * hand-over. A running console owns a ConsoleInstance. Start creates the socket server once,
 * routes each request through OnCommonMessage, and branches by command to the identification
 * answer, HandOver, Version or Lend. The second start only uses the static side: FindOrClaim
 * repeatedly probes for an answering console or takes the instance lock, SendCommandLine delivers
 * the encoded arguments, and TransferToRunningInstance loops over both while the user picks Retry.
 * Posted hand-over work holds a weak reference to m_alive, so it does nothing once the instance is
 * destroyed.
 */
#include "ConsoleInstance.h"

#include "ArgumentList.h"
#include "AtomTable.h"
#include "LendingInterface.h"
#include "LocalSocketClient.h"
#include "MachineLoad.h"

#include <thread>

namespace ZEL {
namespace {

constexpr const char* kTransferFailedText =
    "Another instance of PanelDeck is already running.\n\nThis instance has tried to transfer control to the "
    "running\n\ninstance, but was unsuccessful.\n\nWhat do you want to do ?";
constexpr const char* kApplicationTitle = "PanelDeck";

using platform::LocalReply;
using platform::LocalRequest;

LocalRequest CommonRequest(std::uint32_t command, std::int64_t lParam, platform::LocalBytes payload = {})
{
    return LocalRequest{kCommonMessageName, command, lParam, std::move(payload)};
}

}  // namespace

ConsoleInstance::ConsoleInstance(IConsoleInstance& application, Dispatcher dispatcher, LendingInterface* lending)
    : m_application(application), m_dispatcher(std::move(dispatcher)), m_lending(lending)
{
}

ConsoleInstance::~ConsoleInstance()
{
    // The server is stopped before m_alive is released. Any hand-over still queued in the
    // dispatcher then finds its weak reference expired and skips the call into the application.
    Stop();
    m_alive.reset();
}

bool ConsoleInstance::Start()
{
    // The server is built only on the first Start, so Start after Stop reuses the same server and
    // its handler.
    if (!m_server) {
        m_server = std::make_unique<platform::LocalSocketServer>(
            kCommonMessageName, [this](const LocalRequest& request) { return OnCommonMessage(request); },
            m_dispatcher);
    }
    return m_server->Start();
}

void ConsoleInstance::Stop()
{
    if (m_server)
        m_server->Stop();
}

std::string ConsoleInstance::LastError() const
{
    return m_server ? m_server->LastError() : std::string();
}

LocalReply ConsoleInstance::OnCommonMessage(const LocalRequest& request)
{
    switch (request.wParam) {
    case kCommandIdentify:
        return LocalReply::Answer(kConsoleIdentificationValue);
    case kCommandCloseWhenHidden:
        m_application.OnCloseRequest();
        return LocalReply::Answer(0);
    case kCommandCommandLine:
        return HandOver(request);
    case kCommandVersion:
        return Version();
    // A command outside the lending set and the cases above is still answered, with 0, rather than
    // rejected.
    default:
        if (LendingInterface::IsLendingCommand(static_cast<std::uint32_t>(request.wParam)))
            return Lend(request);
        return LocalReply::Answer(0);
    }
}

// The sender is answered before the command line is processed, so it never waits on the console's
// dialogs: the processing is posted behind the current request.
LocalReply ConsoleInstance::HandOver(const LocalRequest& request)
{
    auto arguments = DecodeArgumentList(request.payload.data(), request.payload.size());
    if (!arguments)
        return LocalReply::Reject();
    // The show command sits in bits 16 to 31 of lParam, as SendCommandLine packs it. A show
    // command of 5 arrives as 0x50000.
    const int showCommand = static_cast<int>((static_cast<std::uint64_t>(request.lParam) >> 16) & 0xFFFF);
    // The arguments are moved into the closure so they outlive the request. The application is
    // captured by reference, which is why the alive check guards the call.
    auto process = [alive = std::weak_ptr<int>(m_alive), &application = m_application,
                    arguments = std::move(*arguments), showCommand] {
        if (alive.lock())
            application.OnCommandLineFromInstance(arguments, showCommand);
    };
    if (m_dispatcher)
        m_dispatcher(std::move(process));
    else
        process();
    // The answer 1 only means the list decoded. Whether the console acts on it is decided later,
    // in the posted work.
    return LocalReply::Answer(1);
}

LocalReply ConsoleInstance::Version()
{
    ConsoleVersionInfo info;
    if (!m_application.GetVersionInfo(info))
        return LocalReply::Answer(0);
    const std::string text = info.name + "\n" + info.version + "\n" + info.fileTime + "\n" + info.path;
    // Text at or over kMaxVersionText is refused with 0, not cut short.
    if (text.size() >= kMaxVersionText)
        return LocalReply::Answer(0);
    // A fresh table holds only the version atom. It travels serialized with the reply, and the
    // answer value names the atom in it.
    platform::AtomTable atoms;
    const std::uint16_t atom = atoms.Add(text);
    return LocalReply::Answer(atom, atoms.Serialize());
}

LocalReply ConsoleInstance::Lend(const LocalRequest& request)
{
    if (!m_lending)
        return LocalReply::Answer(0);
    const auto atoms = platform::AtomTable::Deserialize(request.payload.data(), request.payload.size());
    // lParam has to fit in an unsigned 32-bit value, because the lending handlers take it as one.
    if (!atoms || request.lParam < 0 || request.lParam > 0xFFFFFFFFll)
        return LocalReply::Reject();
    platform::AtomTable reply;
    const auto result = m_lending->HandleCommonMessageCommand(static_cast<std::uint32_t>(request.wParam),
                                                              static_cast<std::uint32_t>(request.lParam), *atoms,
                                                              reply);
    if (!result)
        return LocalReply::Reject();
    return LocalReply::Answer(*result, reply.Serialize());
}

std::optional<std::filesystem::path> ConsoleInstance::FindRunningInstance(std::chrono::milliseconds timeout)
{
    for (const auto& endpoint : platform::LocalSocketClient::FindEndpoints(kCommonMessageName)) {
        const auto reply = platform::LocalSocketClient::Send(endpoint, CommonRequest(kCommandIdentify, 0), timeout);
        // An endpoint counts only if it handled the request and answered the console's own
        // identification value. Other listeners under the same name are skipped, and the next
        // endpoint is tried.
        if (reply && reply->status == platform::LocalReplyStatus::Handled &&
            static_cast<std::uint32_t>(reply->result) == kConsoleIdentificationValue)
            return endpoint;
    }
    return std::nullopt;
}

bool ConsoleInstance::SendCommandLine(const std::filesystem::path& instance, const std::vector<std::string>& arguments,
                                      int showCommand, std::chrono::milliseconds timeout)
{
    // Only the low 16 bits of the show command are sent, shifted into bits 16 to 31, which is
    // where HandOver reads them.
    const std::int64_t lParam = static_cast<std::int64_t>(showCommand & 0xFFFF) << 16;
    const auto reply = platform::LocalSocketClient::Send(
        instance, CommonRequest(kCommandCommandLine, lParam, EncodeArgumentList(arguments)), timeout);
    // HandOver answers 0 or rejects when the argument list does not decode, so a non-zero result
    // means the running console accepted it.
    return reply && reply->status == platform::LocalReplyStatus::Handled && reply->result != 0;
}

// A running console answers; a start that is still building its console holds the lock and answers soon.
ConsoleInstance::Finding ConsoleInstance::FindOrClaim(platform::SingleInstanceLock& lock,
                                                      std::chrono::milliseconds startWait,
                                                      std::filesystem::path& instance)
{
    using State = platform::SingleInstanceLock::State;
    // The deadline is fixed once, before the loop, so repeated probes cannot extend the total
    // wait.
    const auto deadline = std::chrono::steady_clock::now() + platform::LoadScaled(startWait);
    for (;;) {
        if (const auto found = FindRunningInstance()) {
            instance = *found;
            return Finding::Found;
        }
        const State state = lock.Acquire();
        // Without a lock to decide by, only a running console can make this start a second one.
        if (state != State::Busy)
            return Finding::BecomeConsole;
        // The lock is busy, so another start is still building its console. Its socket is probed
        // again every 50 ms until the deadline.
        if (std::chrono::steady_clock::now() >= deadline)
            return Finding::NoAnswer;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

bool ConsoleInstance::TransferToRunningInstance(const std::vector<std::string>& arguments, int showCommand,
                                                platform::IPrompt& prompt, platform::SingleInstanceLock& lock,
                                                std::chrono::milliseconds startWait)
{
    for (;;) {
        std::filesystem::path instance;
        // Each Retry starts a fresh search with a fresh deadline, because a different console may
        // have claimed the lock in the meantime.
        const Finding finding = FindOrClaim(lock, startWait, instance);
        if (finding == Finding::BecomeConsole)
            return false;
        if (finding == Finding::Found && SendCommandLine(instance, arguments, showCommand))
            return true;
        const int choice = prompt.MessageBox(kTransferFailedText, kApplicationTitle,
                                             platform::MB_ABORTRETRYIGNORE | platform::MB_ICONSTOP);
        // Abort ends this start without handing anything over. Retry repeats the search, and
        // Ignore or any other answer returns false, so this start carries on as a console itself.
        if (choice == platform::IDABORT)
            return true;
        if (choice != platform::IDRETRY)
            return false;
    }
}

}  // namespace ZEL
