#pragma once
// A job on its way to the machine: the job-begin frame, its chunks, the job-end frame. A firmware module
// travels the same way behind a module-begin frame.
//
// The bytes come from memory (a translated text, a restart, a module) or straight from the job file, one chunk
// at a time, so that a job of any size costs the host no more than a chunk.

#include "ComtrellWire.h"

#include <Windows1252.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>

struct JobTransfer {
    std::string name;   // file name without folder, UTF-8 as the host holds it
    char kind = comtrell::kKindBytes;
    std::string data;   // the bytes, unless `file` is set
    std::size_t offset = 0;
    bool begun = false;
    bool module = false;
    std::string moduleHeader;
    // The job file the chunks are read from, when set.
    std::unique_ptr<std::ifstream> file;
    // The file failed before its end: the transfer ended with an abort frame instead of the job-end frame.
    bool readFailed = false;

    // Opens the job file for reading in chunks; false when it cannot be opened.
    bool OpenFile(const std::string& path) {
        file = std::make_unique<std::ifstream>(path, std::ios::binary);
        return static_cast<bool>(*file);
    }

    // The next frame of the transfer; `finished` is set with the job-end (or abort) frame, `dataBytes` to the
    // payload of a chunk.
    std::string NextFrame(bool& finished, std::size_t& dataBytes) {
        finished = false;
        dataBytes = 0;
        if (!begun) {
            begun = true;
            if (module) return comtrell::EncodeFrame(comtrell::kModuleBegin, moduleHeader);
            // The machine reads the name in its code page, as every text on the link.
            return comtrell::EncodeFrame(comtrell::kJobBegin, std::string(1, kind) + Utf8ToWindows1252Lossy(name));
        }
        std::string chunk = NextChunk();
        if (!chunk.empty()) {
            dataBytes = chunk.size();
            return comtrell::EncodeFrame(comtrell::kJobData, chunk);
        }
        finished = true;
        return comtrell::EncodeFrame(readFailed ? comtrell::kJobAbort : comtrell::kJobEnd);
    }

private:
    std::string NextChunk() {
        if (!file) {
            std::size_t count = std::min(comtrell::kMaxPayload, data.size() - std::min(offset, data.size()));
            std::string chunk = data.substr(offset, count);
            offset += count;
            return chunk;
        }
        std::string chunk(comtrell::kMaxPayload, '\0');
        file->read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        chunk.resize(static_cast<std::size_t>(file->gcount()));
        offset += chunk.size();
        if (file->bad()) readFailed = true;
        if (readFailed) return {};
        return chunk;
    }
};
