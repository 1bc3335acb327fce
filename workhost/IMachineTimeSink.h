#pragma once
// Takes the table of frame 'P' (JOB_TIME of the job that just ended) into JobHistory.

#include <string>

class IMachineTimeSink {
public:
    virtual ~IMachineTimeSink() = default;
    virtual void UpdateMachineTime(const std::string& tableText) = 0;
};
