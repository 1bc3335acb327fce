#pragma once
// A job on its way to the machine: the job-begin frame, its chunks, the job-end frame.

#include "ComtrellWire.h"

#include <algorithm>
#include <string>

struct JobTransfer {
    std::string name;   // file name without folder
    char kind = comtrell::kKindBytes;
    std::string data;
    std::size_t offset = 0;
    bool begun = false;

    // The next frame of the transfer; `finished` is set with the job-end frame.
    std::string NextFrame(bool& finished) {
        finished = false;
        if (!begun) {
            begun = true;
            return comtrell::EncodeFrame(comtrell::kJobBegin, std::string(1, kind) + name);
        }
        if (offset < data.size()) {
            std::size_t length = std::min(comtrell::kMaxPayload, data.size() - offset);
            std::string frame = comtrell::EncodeFrame(comtrell::kJobData, data.substr(offset, length));
            offset += length;
            return frame;
        }
        finished = true;
        return comtrell::EncodeFrame(comtrell::kJobEnd);
    }
};
