#pragma once
// The bytes of the Comtrell link (docs/comtrell-protocol.md): private frames 0xAD, a letter, four hex digits
// of the payload length, the payload, 0xAC; and host data with each 0xAD doubled.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace comtrell {

constexpr std::uint8_t kFrameStart = 0xAD;
constexpr std::uint8_t kFrameEnd = 0xAC;
constexpr std::size_t kMaxPayload = 1024;

// Host to machine.
constexpr char kJobBegin = 'J';
constexpr char kJobData = 'D';
constexpr char kJobEnd = 'Z';
constexpr char kJobAbort = 'X';
constexpr char kRequest = 'Q';
constexpr char kHostSession = 'H';
constexpr char kOnline = 'O';
// Firmware: a reboot ("N" normal, "I" to the NOINIT level) and a module's begin (its data follows as kJobData
// frames, its end is kJobEnd).
constexpr char kReboot = 'B';
constexpr char kModuleBegin = 'M';
constexpr char kRebootNormal = 'N';
constexpr char kRebootNoInit = 'I';
constexpr char kModuleFieldSeparator = '\t';
// Job kinds of the job-begin frame.
constexpr char kKindBytes = 'B';
constexpr char kKindText = 'T';
constexpr char kKindTranslated = 'N';
// Requests.
constexpr char kAskPrejobTable = 'T';
constexpr char kAskMode = 'M';
constexpr char kAskExecuting = 'E';
constexpr char kAskValidate = 'V';
// Machine to host.
constexpr char kAcknowledge = 'a';
constexpr char kReply = 'r';
constexpr char kSleepRequest = 's';
constexpr char kWakeupRequest = 'w';
// The machine's answer to a module: "0" stored, else the reason it was refused.
constexpr char kModuleAnswer = 'm';
// In the host data: the ASCII acknowledge that the machine's programs and the host answer each other with.
constexpr char kHostAck = '\x06';

bool IsHostLetter(std::uint8_t letter);
bool IsMachineLetter(std::uint8_t letter);

// One private frame; the payload must not exceed kMaxPayload.
std::string EncodeFrame(char letter, const std::string& payload = {});
// Host data as it goes on the wire: every 0xAD doubled.
std::string EscapeData(const std::uint8_t* bytes, std::size_t length);
// The value of four hex digits (either case), or nothing.
std::optional<std::size_t> DecodeLength(const std::uint8_t digits[4]);

}  // namespace comtrell
