#pragma once
// A job on its way to the machine: the job-begin frame, its chunks, the job-end frame. A firmware module
// travels the same way behind a module-begin frame.

#include "ComtrellWire.h"

#include <algorithm>
#include <string>

struct JobTransfer {
    std::string name;   // file name without folder
    char kind = comtrell::kKindBytes;
    std::string data;
    std::size_t offset = 0;
    bool begun = false;
    bool module = false;
    std::string moduleHeader;

    // The next frame of the transfer; `finished` is set with the job-end frame, `dataBytes` to the payload
    // of a chunk.
    std::string NextFrame(bool& finished, std::size_t& dataBytes) {
        finished = false;
        dataBytes = 0;
        if (!begun) {
            begun = true;
            if (module) return comtrell::EncodeFrame(comtrell::kModuleBegin, moduleHeader);
            return comtrell::EncodeFrame(comtrell::kJobBegin, std::string(1, kind) + name);
        }
        if (offset < data.size()) {
            dataBytes = std::min(comtrell::kMaxPayload, data.size() - offset);
            std::string frame = comtrell::EncodeFrame(comtrell::kJobData, data.substr(offset, dataBytes));
            offset += dataBytes;
            return frame;
        }
        finished = true;
        return comtrell::EncodeFrame(comtrell::kJobEnd);
    }
};
