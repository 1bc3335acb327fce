#pragma once
// The firmware level of the simulated RQ machine (docs/rq-sim.md, docs/comtrell-protocol.md "Firmware"): its
// family code and module table, the identity reply, the reboots (normal, or to the NOINIT level where the
// firmware is replaced), the module stores, the formatting commands and the prompts that answer them, and the
// faults a test can inject. RqMachine hands it the host's lines, control bytes and module frames; what the
// machine says comes back as bytes for RqMachine to send. Not thread-safe: the simulator locks the machine.

#include "RqModule.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace sim {

class RqFirmware {
public:
    using Clock = std::chrono::steady_clock;
    using Observer = std::function<void(const std::string& what)>;
    enum class Level { Running, NoInit };

    struct Faults {
        bool noPromptAfterNoInit = false;   // a NOINIT reboot happens, but ">" never comes
        bool refuseEveryStore = false;
        bool noIdentityReply = false;
        bool noFamilyInReply = false;
        std::optional<std::size_t> stopAcknowledgingAfter;   // bytes of a module, then no acknowledgement
    };

    static constexpr const char* kIdentityQuery = "1 wchar MACHINE_INFO";

    RqFirmware();

    void SetObserver(Observer observer) { m_observer = std::move(observer); }

    // Script and inspection.
    void SetFamily(std::string family) { m_family = std::move(family); }
    const std::string& Family() const { return m_family; }
    // Adds the module, or replaces the one of the same name in its place.
    void PutModule(RqModule module);
    bool EraseModule(const std::string& name);
    const std::vector<RqModule>& Modules() const { return m_modules; }
    const RqModule* FindModule(const std::string& name) const;
    void SetFeatures(long features) { m_features = features; }
    void SetMemoryCode(std::string code) { m_memoryCode = std::move(code); }
    void SetInfoText(std::string text) { m_infoText = std::move(text); }
    void SetRebootDelay(std::chrono::milliseconds delay) { m_rebootDelay = delay; }
    // How long writing a stored FIRMWARE takes before the machine says ":".
    void SetFirmwareWriteTime(std::chrono::milliseconds time) { m_firmwareWriteTime = time; }
    Faults& FaultSettings() { return m_faults; }
    Level CurrentLevel() const { return m_level; }
    int Reboots() const { return m_reboots; }

    // From the host. Each returns what the machine says at once.
    std::string OnLine(const std::string& line);
    std::string OnEndOfTransmission();
    std::string OnReboot(const std::string& payload, Clock::time_point now);
    void OnModuleBegin(const std::string& header);
    // True while a module is being received: the data frames are its bytes.
    bool ReceivingModule() const { return m_partial.has_value(); }
    void OnModuleData(const std::string& bytes);
    // The machine's answer frame: stored, or the reason of the refusal. A stored FIRMWARE is written next,
    // and ":" follows once it is (Tick).
    std::string OnModuleEnd(Clock::time_point now);
    void OnModuleAbort();
    // False once the fault stops acknowledgements in the middle of a module.
    bool Acknowledges() const;
    enum class Boot { None, NoInitReached, NormalBoot };
    // A reboot whose time is up. At the NOINIT level the machine says PromptAfterNoInit(); after a normal
    // reboot it runs its boot sequence (RqMachine's reset).
    Boot Tick(Clock::time_point now);
    std::string PromptAfterNoInit() const;
    // ":" once a stored FIRMWARE is written.
    std::string FirmwareWritten(Clock::time_point now);

    // The identity reply as the machine sends it: 0x01, lines ended by CR, 0x04.
    std::string IdentityReply() const;

private:
    struct Partial {
        RqModule module;
        std::size_t announcedSize = 0;
        std::string family;
        std::string malformed;   // why the header could not be read; empty when it could
    };

    std::string RefusalOf(const Partial& partial) const;
    void Observe(const std::string& what) const;

    Observer m_observer;
    std::string m_family = "RQ32";
    std::vector<RqModule> m_modules;
    long m_features = 4097;
    std::string m_memoryCode = "2";
    std::string m_infoText = "RQ machine simulator, controller serial number 000123";
    std::chrono::milliseconds m_rebootDelay{300};
    std::chrono::milliseconds m_firmwareWriteTime{200};
    Faults m_faults;

    Level m_level = Level::Running;
    int m_reboots = 0;
    std::optional<std::pair<char, Clock::time_point>> m_pendingReboot;
    std::optional<Partial> m_partial;
    std::optional<Clock::time_point> m_firmwareWrittenAt;
    bool m_moduleStored = false;   // a module other than FIRMWARE and PARAMS waits for its 0x04
};

}  // namespace sim
