#pragma once
// A firmware module on its way to the machine (docs/comtrell-protocol.md, "Firmware"): its header, and the
// progress the control reports as the machine acknowledges its chunks and answers its end.

#include <DbiModule.h>

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

struct ModuleDownload {
    // Progress codes of the DownloadProgress event; 1 to 99 are the acknowledged share on the way.
    static constexpr short kStarted = -1;
    static constexpr short kFailed = -2;
    static constexpr short kStored = 100;

    std::string name;
    std::size_t total = 0;
    std::size_t acknowledged = 0;
    short reported = 0;
    bool awaitingAnswer = false;   // its end is acknowledged; the machine's answer is due by answerDeadline
    std::chrono::steady_clock::time_point answerDeadline{};

    // Adds acknowledged bytes of the module; the share to report when it has grown.
    std::optional<short> Acknowledged(std::size_t bytes);
    // The machine's answer: "0" stored, anything else the reason of a refusal.
    static short OutcomeOf(const std::string& answer) { return answer == "0" ? kStored : kFailed; }
    // The module-begin frame's payload: name, number, version, byte count and family code separated by tabs;
    // nothing when a field holds a tab or a line end, or the header does not fit one frame.
    static std::optional<std::string> Header(const DbiModuleImage& image);
};
