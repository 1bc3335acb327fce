/*
 * Simulates the RQ machine's firmware level: it answers the identity query and the formatting
 * lines, takes reboots, and receives uploaded modules into a table of modules keyed by name. A
 * reboot puts the level at NOINIT at once and finishes only when Tick finds its delay is up.
 * Formatting commands and FIRMWARE stores work only at the NOINIT level. A module arrives as
 * OnModuleBegin, any number of OnModuleData calls, then OnModuleEnd or OnModuleAbort; the Partial
 * held between these calls is checked and stored or refused at the end. A stored FIRMWARE is
 * answered with ":" only after its write time, when the caller polls FirmwareWritten.
 */
#include "RqFirmware.h"

#include <ComtrellWire.h>

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <charconv>

namespace sim {

namespace {

constexpr char kStartOfHeading = 0x01;
constexpr char kEndOfTransmission = 0x04;
using comtrell::kHostAck;
constexpr const char* kPrompt = ">";
constexpr const char* kFirmwareStoredPrompt = ":";
constexpr const char* kFirmware = "FIRMWARE";
constexpr const char* kParams = "PARAMS";

// The sizes are compared first, so std::equal never reads past the end of b. Letters are compared
// through toupper, so "rq32" equals "RQ32".
bool SameIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

// Keeps empty fields. "a\t\tb" gives {"a", "", "b"}, an empty text gives {""}, and a trailing
// separator adds an empty last field. When no separator is found, at is npos and substr takes the
// rest of the text.
std::vector<std::string> SplitFields(const std::string& text, char separator) {
    std::vector<std::string> fields;
    std::size_t from = 0;
    for (;;) {
        std::size_t at = text.find(separator, from);
        fields.push_back(text.substr(from, at - from));
        if (at == std::string::npos) return fields;
        from = at + 1;
    }
}

// Accepts only text that is wholly a number in range. An empty text, "12x" (where end stops at
// 'x') and an out-of-range value all fail.
template <typename T>
bool ParseWhole(const std::string& text, T& value) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

}  // namespace

// The default table holds four modules whose data is filler of the listed sizes.
RqFirmware::RqFirmware()
    : m_modules{{kFirmware, 1, "3.09", std::string(4096, 'F')},
                {kParams, 2, "1.00", std::string(512, 'P')},
                {"MOTION", 3, "2.10", std::string(2048, 'M')},
                {"IO", 4, "1.05", std::string(1024, 'I')}} {}

// Matches by exact, case-sensitive name. A replaced module keeps its place, which keeps the order
// of the MODULE lines in the identity reply.
void RqFirmware::PutModule(RqModule module) {
    auto same = std::find_if(m_modules.begin(), m_modules.end(), [&](const RqModule& m) { return m.name == module.name; });
    if (same != m_modules.end()) {
        *same = std::move(module);
    } else {
        m_modules.push_back(std::move(module));
    }
}

// Removes every module of that name and reports whether any was removed.
bool RqFirmware::EraseModule(const std::string& name) {
    auto before = m_modules.size();
    std::erase_if(m_modules, [&](const RqModule& m) { return m.name == name; });
    return m_modules.size() != before;
}

const RqModule* RqFirmware::FindModule(const std::string& name) const {
    auto found = std::find_if(m_modules.begin(), m_modules.end(), [&](const RqModule& m) { return m.name == name; });
    return found == m_modules.end() ? nullptr : &*found;
}

// The reply is SOH, then FAMILY_CODE unless that fault is set, FIRMWARE with its version if
// present, one MODULE line per other module in table order, FEATURES, MEMORY and the info text,
// each ended by CR, then EOT. By default it includes "MODULE PARAMS 2 1.00\r" and "FEATURES
// 4097\r".
std::string RqFirmware::IdentityReply() const {
    std::string reply(1, kStartOfHeading);
    if (!m_faults.noFamilyInReply) reply += "FAMILY_CODE " + m_family + "\r";
    if (const RqModule* firmware = FindModule(kFirmware)) reply += "FIRMWARE " + firmware->version + "\r";
    for (const RqModule& module : m_modules) {
        if (module.name != kFirmware) reply += fmt::format("MODULE {} {} {}\r", module.name, module.number, module.version);
    }
    reply += fmt::format("FEATURES {}\r", m_features);
    reply += "MEMORY " + m_memoryCode + "\r";
    reply += m_infoText + "\r";
    reply.push_back(kEndOfTransmission);
    return reply;
}

// Lines of plain text the firmware answers; every other line is the machine's ordinary text.
std::string RqFirmware::OnLine(const std::string& line) {
    // The identity query is answered at either level; a fault can make it answer with nothing.
    if (line == kIdentityQuery) {
        Observe("identity query");
        return m_faults.noIdentityReply ? std::string() : IdentityReply();
    }
    // While running, these lines get no answer and stay ordinary machine text.
    if (m_level != Level::NoInit) return {};
    if (line == "format_files") {
        // Formatting the files keeps only FIRMWARE and PARAMS.
        std::erase_if(m_modules, [](const RqModule& m) { return m.name != kFirmware && m.name != kParams; });
        Observe("format_files");
        return kPrompt;
    }
    if (line == "format_params") {
        EraseModule(kParams);
        Observe("format_params");
        return kPrompt;
    }
    if (line == "ack") {
        Observe("ack");
        return std::string(1, kHostAck);
    }
    return {};
}

std::string RqFirmware::OnEndOfTransmission() {
    // Only the EOT right after a stored ordinary module gets a prompt; the flag is cleared, so a
    // second EOT gets nothing.
    if (!m_moduleStored) return {};
    m_moduleStored = false;
    return kPrompt;
}

std::string RqFirmware::OnReboot(const std::string& payload, Clock::time_point now) {
    // The payload must be exactly one byte, either the normal or the NOINIT reboot code; anything
    // else is ignored and is not counted.
    if (payload != std::string(1, comtrell::kRebootNormal) && payload != std::string(1, comtrell::kRebootNoInit)) {
        return {};
    }
    ++m_reboots;
    // A reboot drops a module that is half received, a FIRMWARE write still in progress and an
    // unprompted store.
    m_partial.reset();
    m_firmwareWrittenAt.reset();
    m_moduleStored = false;
    m_level = Level::NoInit;   // nothing runs while the machine reboots
    // The reboot finishes after the delay (300 ms by default). A second reboot before then
    // replaces the first and starts the delay again.
    m_pendingReboot = std::make_pair(payload[0], now + m_rebootDelay);
    Observe(payload[0] == comtrell::kRebootNormal ? "reboot: normal" : "reboot: NOINIT");
    return {};
}

RqFirmware::Boot RqFirmware::Tick(Clock::time_point now) {
    // Does nothing until the reboot is due. A NOINIT reboot leaves the level at NOINIT; only a
    // normal reboot returns it to Running.
    if (!m_pendingReboot || now < m_pendingReboot->second) return Boot::None;
    char kind = m_pendingReboot->first;
    m_pendingReboot.reset();
    if (kind == comtrell::kRebootNoInit) return Boot::NoInitReached;
    m_level = Level::Running;
    return Boot::NormalBoot;
}

std::string RqFirmware::PromptAfterNoInit() const {
    return m_faults.noPromptAfterNoInit ? std::string() : std::string(kPrompt);
}

// The header: name, number, version, byte count and family code, separated by tabs.
void RqFirmware::OnModuleBegin(const std::string& header) {
    // The header must have exactly five fields, a non-empty name, and a whole number for both the
    // module number and the size, for example "MOTION\t3\t2.10\t2048\tRQ32". A bad header is not
    // refused here: the reason is kept, the data is still collected, and the refusal is sent at
    // the end. A new header replaces any module still being received.
    Partial partial;
    std::vector<std::string> fields = SplitFields(header, '\t');
    if (fields.size() != 5 || fields[0].empty() || !ParseWhole(fields[1], partial.module.number) ||
        !ParseWhole(fields[3], partial.announcedSize)) {
        partial.malformed = "the module header cannot be read";
    } else {
        partial.module.name = fields[0];
        partial.module.version = fields[2];
        partial.family = fields[4];
    }
    Observe("module begins: " + (partial.malformed.empty() ? partial.module.name : partial.malformed));
    m_partial = std::move(partial);
}

void RqFirmware::OnModuleData(const std::string& bytes) {
    // Data that arrives with no module begun is dropped.
    if (m_partial) m_partial->module.data += bytes;
}

bool RqFirmware::Acknowledges() const {
    // Returns false only while a module is being received, the fault is set and the collected
    // bytes have reached its limit. With a limit of 1000, acknowledgements stop once the collected
    // data reaches 1000 bytes; a limit of 0 stops them right after the header.
    return !(m_partial && m_faults.stopAcknowledgingAfter && m_partial->module.data.size() >= *m_faults.stopAcknowledgingAfter);
}

std::string RqFirmware::RefusalOf(const Partial& partial) const {
    // The first failing check gives the reason, in this order: the header, the forced refusal, the
    // size, the family (compared ignoring case), then the level for FIRMWARE. For example: "100
    // bytes came of the 150 announced".
    if (!partial.malformed.empty()) return partial.malformed;
    if (m_faults.refuseEveryStore) return "the store failed";
    if (partial.module.data.size() != partial.announcedSize) {
        return fmt::format("{} bytes came of the {} announced", partial.module.data.size(), partial.announcedSize);
    }
    if (!SameIgnoringCase(partial.family, m_family)) {
        return "the module is of family " + partial.family + ", this machine is " + m_family;
    }
    if (partial.module.name == kFirmware && m_level != Level::NoInit) {
        return "FIRMWARE is stored only at the NOINIT level";
    }
    return {};
}

std::string RqFirmware::OnModuleEnd(Clock::time_point now) {
    if (!m_partial) return {};
    // The partial module is taken out before it is checked, so none remains whether the module is
    // stored or refused.
    Partial partial = std::move(*m_partial);
    m_partial.reset();
    std::string refusal = RefusalOf(partial);
    if (!refusal.empty()) {
        Observe("module refused: " + partial.module.name + ": " + refusal);
        // The reason is cut to the largest payload a frame can carry.
        refusal.resize(std::min(refusal.size(), comtrell::kMaxPayload));
        return comtrell::EncodeFrame(comtrell::kModuleAnswer, refusal);
    }
    Observe(fmt::format("module stored: {} {} {} ({} bytes)", partial.module.name, partial.module.number,
                        partial.module.version, partial.module.data.size()));
    bool firmware = partial.module.name == kFirmware;
    // Only ordinary modules wait for an EOT prompt. FIRMWARE gets ":" after its write time
    // instead, and PARAMS gets neither.
    m_moduleStored = !firmware && partial.module.name != kParams;
    PutModule(std::move(partial.module));
    if (firmware) m_firmwareWrittenAt = now + m_firmwareWriteTime;
    // The answer "0" means the module was stored.
    return comtrell::EncodeFrame(comtrell::kModuleAnswer, "0");
}

std::string RqFirmware::FirmwareWritten(Clock::time_point now) {
    // Returns ":" once, when the write time is up, and nothing before or after.
    if (!m_firmwareWrittenAt || now < *m_firmwareWrittenAt) return {};
    m_firmwareWrittenAt.reset();
    return kFirmwareStoredPrompt;
}

void RqFirmware::OnModuleAbort() {
    if (m_partial) Observe("module aborted: " + m_partial->module.name);
    m_partial.reset();
}

void RqFirmware::Observe(const std::string& what) const {
    if (m_observer) m_observer(what);
}

}  // namespace sim
