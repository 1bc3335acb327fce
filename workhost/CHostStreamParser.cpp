#include "CHostStreamParser.h"

#include "ComtrellError.h"
#include "HostText.h"
#include "MachineText.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <system_error>
#include <utility>

namespace {

constexpr const char* kBootLogName = "QVABootLog.txt";

// A name the machine may choose for a capture file: one plain file name inside the capture folder.
bool IsPlainFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\') return false;
    }
    return true;
}

using hosttext::Printable;

}  // namespace

CHostStreamParser::CHostStreamParser(CComtrell& comtrell, HostStreamServices services)
    : m_comtrell(comtrell), m_services(std::move(services)) {}

void CHostStreamParser::OnDataReceived(short flags, long /*count*/) {
    if ((flags & 1) == 0) return;
    std::uint8_t buffer[kReadChunk];
    for (;;) {
        // What an outer call had read is parsed before anything newer.
        ParseWaiting();
        long count = m_comtrell.ReadData(buffer, kReadChunk);
        if (count <= 0) return;
        ParseHostStream(buffer, static_cast<std::size_t>(count));
    }
}

void CHostStreamParser::ParseHostStream(const std::uint8_t* bytes, std::size_t count) {
    m_waiting.append(reinterpret_cast<const char*>(bytes), count);
    ParseWaiting();
}

void CHostStreamParser::ParseWaiting() {
    while (m_next < m_waiting.size()) {
        // Taken before it is handled: a nested call goes on with the next byte.
        const auto b = static_cast<std::uint8_t>(m_waiting[m_next++]);
        ParseByte(b);
    }
    // The plain text of a chunk goes to the receivers at the chunk's end, as one message.
    HandPlainText(m_plainText);
    if (m_next >= m_waiting.size()) {
        m_waiting.clear();
        m_next = 0;
    }
}

void CHostStreamParser::ParseByte(std::uint8_t b) {
    std::string& plainText = m_plainText;
    if (m_commandPending) {
        m_commandPending = false;
        OpenFrame(b);
        return;
    }
    switch (b) {
    case HostFrame::kAck:
        if (m_resetCapture) {
            m_comtrell.SetInputCapture("");
            m_resetCapture = false;
        } else {
            TakeOrdinary(b, plainText);
        }
        break;
    case HostFrame::kBell:
        break;
    case HostFrame::kResetDc1:
    case HostFrame::kResetDc2:
        if (!m_resetCapture) HandleReset(plainText);
        break;
    case HostFrame::kStart:
        HandPlainText(plainText);
        // The command byte is the next one, in this chunk or the next.
        m_commandPending = true;
        break;
    case HostFrame::kEnd:
        EndFrame();
        break;
    default:
        TakeOrdinary(b, plainText);
        break;
    }
}

void CHostStreamParser::OpenFrame(std::uint8_t command) {
    if (!HostFrame::OpensFrame(command)) return;
    m_frameCommand = static_cast<signed char>(command);
    m_frameArgument.clear();
    m_frameTooLong = false;
    m_frameLength = 0;
}

void CHostStreamParser::TakeOrdinary(std::uint8_t b, std::string& plainText) {
    if (m_frameCommand == 0) {
        plainText.push_back(static_cast<char>(b));
    } else if (m_frameCommand == HostFrame::kDigitizedData && TakeDigitized(b)) {
        return;
    } else if (m_frameArgument.size() < kMaxFrameText) {
        m_frameArgument.push_back(static_cast<char>(b));
    } else if (!m_frameTooLong) {
        // Said when it happens: a frame whose end never comes would otherwise vanish without a word.
        m_frameTooLong = true;
        m_frameArgument.clear();
        Log("A frame " + std::to_string(static_cast<int>(m_frameCommand)) + " from the machine ran past " +
            std::to_string(kMaxFrameText) + " bytes: it is refused, and what comes up to its end is dropped");
    }
}

// While a run is open, the bytes of frames 6 go straight into its buffer. A frame that begins ACK "S" is no data
// but another start message: it is held as text and reaches the Digitize window whole at the frame's end.
bool CHostStreamParser::TakeDigitized(std::uint8_t b) {
    IDigitizeService* digitize = m_services.digitize;
    if (digitize == nullptr || !digitize->TakesFrameData()) return false;
    const std::size_t at = m_frameLength++;
    if (at == 0 && b == HostFrame::kAck) return false;   // held until the next byte tells
    if (at == 1 && m_frameArgument.size() == 1) {
        if (b == 'S') return false;
        digitize->AppendToBuffer(static_cast<char>(HostFrame::kAck));
        m_frameArgument.clear();
    } else if (!m_frameArgument.empty()) {
        return false;
    }
    digitize->AppendToBuffer(static_cast<char>(b));
    return true;
}

void CHostStreamParser::EndFrame() {
    signed char command = m_frameCommand;
    m_frameCommand = 0;
    if (std::exchange(m_frameTooLong, false)) {
        m_frameArgument.clear();
        return;
    }
    switch (command) {
    case HostFrame::kPendantMessage:
        HandPendantFrame();
        break;
    case HostFrame::kDigitizedData:
        if (m_services.digitize != nullptr) {
            // A lone ACK held at the start of a data frame is data after all.
            if (m_frameArgument.size() == 1 && m_frameArgument[0] == static_cast<char>(HostFrame::kAck) &&
                m_services.digitize->TakesFrameData()) {
                m_services.digitize->AppendToBuffer(m_frameArgument[0]);
                m_frameArgument.clear();
            }
            m_services.digitize->OnDigitizeMessage(machinetext::FromMachine(m_frameArgument));
        }
        break;
    case HostFrame::kCaptureFile:
        StartNamedCapture(machinetext::FromMachine(m_frameArgument));
        break;
    case HostFrame::kMachineTime:
        if (m_services.machineTime != nullptr) m_services.machineTime->UpdateMachineTime(machinetext::FromMachine(m_frameArgument));
        // The Job History view showed the row at its end code, before its machine time was known.
        if (m_services.jobHistory != nullptr) m_services.jobHistory->OnMachineTimeRecorded();
        break;
    default:
        break;
    }
}

void CHostStreamParser::HandPendantFrame() {
    // A copy: a nested call may read the next frame into m_frameArgument while a service handles this one.
    const std::string text = machinetext::FromMachine(m_frameArgument);
    if (m_services.dnc != nullptr) m_services.dnc->OnPendantMessage(text);
    if (m_services.folderloop != nullptr) m_services.folderloop->OnPendantMessage(text);
    if (m_services.jobQueue != nullptr) m_services.jobQueue->OnPendantMessage(text);
    if (m_services.jobHistory != nullptr) m_services.jobHistory->OnPendantMessage(text);
}

void CHostStreamParser::HandPlainText(std::string& plainTextRef) {
    if (plainTextRef.empty()) return;
    // Taken out first: a nested call gathers its own text meanwhile.
    const std::string plainText = machinetext::FromMachine(std::exchange(plainTextRef, {}));
    if (m_services.digitize != nullptr) m_services.digitize->OnDigitizeMessage(plainText);
    if (m_services.dnc != nullptr) m_services.dnc->OnPendantMessage(plainText);
    if (m_services.folderloop != nullptr) m_services.folderloop->OnPendantMessage(plainText);
    if (m_services.jobQueue != nullptr) m_services.jobQueue->OnPendantMessage(plainText);
}

void CHostStreamParser::StartNamedCapture(const std::string& name) {
    if (!IsPlainFileName(name)) {
        Log("Capture refused: the machine asked for \"" + Printable(name) + "\", which is not a plain file name");
        return;
    }
    if (const auto folder = CaptureFolder()) m_comtrell.SetInputCapture(*folder + "/" + name);
}

void CHostStreamParser::HandleReset(std::string& plainText) {
    // What came before the reset reaches the receivers before its end code.
    HandPlainText(plainText);
    Log("Machine Tool Reset Detected");
    IFolderloopService* folderloop = m_services.folderloop;
    bool folderloopWasRunning = folderloop != nullptr && folderloop->IsRunning();
    if (folderloop != nullptr) folderloop->Stop();

    // An open frame will never be closed by a machine that restarts: drop it, so that the end code below
    // reaches the services instead of vanishing into its argument.
    m_frameCommand = 0;
    m_frameArgument.clear();
    m_frameTooLong = false;
    m_commandPending = false;
    static const std::uint8_t kResetEndCode[] = {HostFrame::kAck, 'E', 'R', HostFrame::kAck};
    // Parsed here and now, ahead of what follows the reset in the stream.
    for (std::uint8_t b : kResetEndCode) ParseByte(b);
    HandPlainText(m_plainText);

    if (m_services.dnc != nullptr) m_services.dnc->EndSession();
    if (m_services.digitize != nullptr) m_services.digitize->FinishDigitize();
    m_comtrell.AbortTransfer();

    m_comtrell.SetInputCapture("");
    if (const auto folder = CaptureFolder()) m_comtrell.SetInputCapture(*folder + "/" + kBootLogName);
    // The boot text is read as a boot text, up to its ACK, whether or not it is captured.
    m_resetCapture = true;

    if (folderloopWasRunning) folderloop->Start();
}

void CHostStreamParser::OnLinkLost(bool transferCutOff) {
    m_frameCommand = 0;
    m_frameArgument.clear();
    m_frameTooLong = false;
    m_commandPending = false;
    if (m_resetCapture) {
        m_comtrell.SetInputCapture("");
        m_resetCapture = false;
    }
    for (IPendantReceiver* service : {static_cast<IPendantReceiver*>(m_services.dnc),
                                      static_cast<IPendantReceiver*>(m_services.folderloop), m_services.jobQueue}) {
        if (service != nullptr) service->OnLinkLost(transferCutOff);
    }
    // Only an open digitize run ends with the link; the other services keep their hold and wait as they said.
    if (m_services.digitize != nullptr && m_services.digitize->TakesFrameData()) m_services.digitize->OnLinkLost();
}

void CHostStreamParser::OnLinkBack() {
    const std::initializer_list<IPendantReceiver*> services{static_cast<IPendantReceiver*>(m_services.dnc),
                                                            static_cast<IPendantReceiver*>(m_services.folderloop),
                                                            m_services.jobQueue};
    for (IPendantReceiver* service : services) {
        if (service != nullptr) service->OnLinkBack();
    }
    if (m_services.digitize != nullptr) m_services.digitize->OnLinkBack();
    const auto awaiting = [&] {
        return std::any_of(services.begin(), services.end(),
                           [](IPendantReceiver* service) { return service != nullptr && service->AwaitsEndAfterLoss(); });
    };
    if (!awaiting()) return;
    std::string failure;
    const Executing executing = AskExecuting(failure);
    // The machine answers after everything it sent before: once the answer is here, an end code it reported
    // before it is waiting to be read, and is handed over first. So is one that came while it did not answer.
    OnDataReceived(1, 0);
    if (executing == Executing::Yes || !awaiting()) return;
    if (executing == Executing::LinkGone) {
        // The loss is reported on its own; the link's next return asks again.
        Log(fmt::format("The machine could not be asked whether it runs a job since the link came back ({}): the "
                        "end of the job waited for since the link was lost is asked for again when the link is back",
                        failure));
        return;
    }
    for (IPendantReceiver* service : services) {
        if (service == nullptr) continue;
        if (executing == Executing::No)
            service->OnEndNeverReported();
        else
            service->OnEndUnknown(failure);
    }
}

// A question the machine leaves unanswered is asked again, a bounded number of times (each waits as long as the
// control waits for any answer). A "no" from a control whose link went meanwhile is no answer of the machine's.
CHostStreamParser::Executing CHostStreamParser::AskExecuting(std::string& failure) {
    for (int asked = 1;; ++asked) {
        try {
            const bool executing = m_comtrell.IsExecuting();
            if (executing) return Executing::Yes;
            if (m_comtrell.IsConnected()) return Executing::No;
            failure = "the link was lost again";
            return Executing::LinkGone;
        } catch (const ComtrellError& error) {
            failure = fmt::format("Connection Error {} - {}", error.code, error.Description());
        }
        if (!m_comtrell.IsConnected()) return Executing::LinkGone;
        if (asked == kEndQuestions) return Executing::Unknown;
        Log(fmt::format("The machine did not answer whether it runs a job since the link came back ({}): asked again",
                        failure));
    }
}

std::optional<std::string> CHostStreamParser::CaptureFolder() {
    std::string dncFolder = m_services.dncFolder ? m_services.dncFolder() : std::string();
    if (dncFolder.empty()) {
        // Without a DNC folder a capture would land wherever WorkHost was started: none is made.
        if (!m_noCaptureFolderLogged) Log("Capture skipped: no DNC folder is set, so the machine's data is not captured");
        m_noCaptureFolderLogged = true;
        return std::nullopt;
    }
    m_noCaptureFolderLogged = false;
    std::string folder = (std::filesystem::path(dncFolder) / "Capture").string();
    std::error_code error;
    if (!std::filesystem::exists(folder, error)) std::filesystem::create_directory(folder, error);
    return folder;
}

void CHostStreamParser::Log(const std::string& message) const {
    if (m_services.log) m_services.log(message);
}
