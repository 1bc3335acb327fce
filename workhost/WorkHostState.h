#pragma once
// What the whole WorkHost process shares between its windows and services, made at start-up and kept to
// the end: the connection and workspace, which service holds the machine, when the running job was sent, sleep mode, and the last
// rubber-stamp parameters of job preparation.

#include <chrono>
#include <ctime>
#include <optional>
#include <string>

struct RubberStampSettings {
    long baseWidth = 0;
    long splitPixel = 0;
    long splitPower = 0;
    long mode = 0;
    bool operator==(const RubberStampSettings&) const = default;
};

struct WorkHostState {
    // The machine connection and the workspace (empty: the default tree).
    std::string connectionName;
    std::string workspaceName;
    // "DNC", "Folderloop", "JobQ", "Digitize", or empty.
    std::string activeService;
    // When the running job was sent; cleared once its JobHistory row is written.
    std::optional<std::time_t> jobStartTime;
    // The same moment by the steady clock, which no setting of the system's clock moves: the job's duration is
    // counted from it. It belongs to the start `wall` only.
    struct SteadyStart {
        std::time_t wall;
        std::chrono::steady_clock::time_point steady;
    };
    std::optional<SteadyStart> jobStartSteady;
    // The running job is sent at `now`.
    void JobSent(std::time_t now)
    {
        jobStartTime = now;
        jobStartSteady = SteadyStart{now, std::chrono::steady_clock::now()};
    }
    // When the job sent at `start` ended: `start` and the time it ran by the steady clock, when that start was
    // taken here; otherwise `now`, but never before `start`.
    std::time_t JobStopTime(std::optional<std::time_t> start, std::time_t now) const
    {
        if (!start)
            return now;
        if (jobStartSteady && jobStartSteady->wall == *start)
            return *start + std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() -
                                                                             jobStartSteady->steady)
                                .count();
        return now < *start ? *start : now;
    }
    // The JobHistory name of the job the holder of the machine has taken, set as it is sent (before the machine
    // has it), so that a WorkHost ended under it can name it at its next start; cleared with its row.
    std::string jobName;
    bool sleepModeActive = false;
    // How often the link to the machine was lost: what began before a loss can tell that it outlived one.
    unsigned linksLost = 0;
    RubberStampSettings lastRubberStamp;
    // What the conversion of the job last prepared lost (a converter's result 8), as the converter names it, for
    // the pendant before the job runs and the session log when it ends; `lost` is empty when nothing was lost.
    struct ConversionLoss {
        std::string job;  // as chosen, before conversion
        std::string lost;
    } conversionLoss;
};
