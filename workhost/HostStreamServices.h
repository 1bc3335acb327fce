#pragma once
// The services the host stream reaches. An absent service (null) is skipped.

#include "IDigitizeService.h"
#include "IDncService.h"
#include "IFolderloopService.h"
#include "IMachineTimeSink.h"
#include "IPendantReceiver.h"

#include <functional>
#include <string>

struct HostStreamServices {
    IDigitizeService* digitize = nullptr;
    IDncService* dnc = nullptr;
    IFolderloopService* folderloop = nullptr;
    IPendantReceiver* jobQueue = nullptr;
    IPendantReceiver* jobHistory = nullptr;
    IMachineTimeSink* machineTime = nullptr;
    // The DNC folder (empty: none is set, and nothing is captured).
    std::function<std::string()> dncFolder;
    // A stamped entry in the session log.
    std::function<void(const std::string&)> log;
};
