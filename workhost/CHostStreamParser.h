#pragma once
// Splits the byte stream the machine sends into plain text, host frames and reset bytes, and hands each
// message to the services that may want it. The frame state lasts from one chunk to the next; the plain text
// of a chunk does not (a message split over two chunks reaches the receivers in two pieces).

#include "CComtrell.h"
#include "HostFrame.h"
#include "HostStreamServices.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

class CHostStreamParser {
public:
    static constexpr long kReadChunk = 1024;
    // The longest frame text the machine sends (a pendant message, a capture name, a machine-time table): a
    // longer frame is refused whole when it ends, and what it brought is not kept meanwhile.
    static constexpr std::size_t kMaxFrameText = 4096;

    CHostStreamParser(CComtrell& comtrell, HostStreamServices services);

    // The control's DataReceived event: with bit 0 of flags, read and parse until nothing waits.
    //
    // It may be entered again from inside a service (a job converted aside while the pendant goes on
    // talking): the inner call goes on with the bytes the outer one had read and not yet parsed, then with
    // what it reads itself, so every byte is parsed once and in the order the machine sent it.
    void OnDataReceived(short flags, long count);
    void ParseHostStream(const std::uint8_t* bytes, std::size_t count);
    // The control lost the link: a frame it left open never closes, a boot capture ends, and each service
    // ends the job the link cut off or, when the job had reached the machine whole, waits for its end.
    void OnLinkLost(bool transferCutOff);
    // The link is back. A job waited for since the loss whose end the machine did not report before it says
    // it runs nothing will never report it: its service records it as cut off. A machine that answers none of
    // kEndQuestions questions leaves its job's end unknown: its service gives it up and says why. A question the
    // link's loss cuts short is asked again at the link's next return.
    void OnLinkBack();
    static constexpr int kEndQuestions = 2;

    // 0 outside a frame, else the open frame's command.
    signed char FrameCommand() const { return m_frameCommand; }
    const std::string& FrameArgument() const { return m_frameArgument; }
    bool ResetCaptureActive() const { return m_resetCapture; }

private:
    enum class Executing { Yes, No, Unknown, LinkGone };
    // Asks the machine whether it runs a job; `failure` says why when it gives no answer.
    Executing AskExecuting(std::string& failure);
    void ParseWaiting();
    void ParseByte(std::uint8_t b);
    void OpenFrame(std::uint8_t command);
    void EndFrame();
    void TakeOrdinary(std::uint8_t b, std::string& plainText);
    bool TakeDigitized(std::uint8_t b);
    void HandPlainText(std::string& plainText);
    void HandPendantFrame();
    void StartNamedCapture(const std::string& name);
    void HandleReset(std::string& plainText);
    // The DNC folder's Capture folder (made when missing); nothing without a DNC folder.
    std::optional<std::string> CaptureFolder();
    void Log(const std::string& message) const;

    CComtrell& m_comtrell;
    HostStreamServices m_services;
    signed char m_frameCommand = 0;
    std::string m_frameArgument;
    bool m_resetCapture = false;
    // Bytes taken in the open frame, wherever they went.
    std::size_t m_frameLength = 0;
    // The open frame ran past kMaxFrameText.
    bool m_frameTooLong = false;
    // A chunk ended with 0xAD: the next chunk's first byte is its command.
    bool m_commandPending = false;
    // The missing DNC folder is told once, not at every capture it prevents.
    bool m_noCaptureFolderLogged = false;
    // Bytes read and not yet parsed, and the plain text gathered from them: shared by nested calls.
    std::string m_waiting;
    std::size_t m_next = 0;
    std::string m_plainText;
};
