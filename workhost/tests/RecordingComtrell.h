#pragma once
// A fake control that keeps every text sent, in order, answers the pre-job table it is given, and can fail
// that call as the real control does.

#include "ComtrellError.h"
#include "FakeComtrell.h"

#include <optional>
#include <string>
#include <vector>

class RecordingComtrell : public FakeComtrell {
public:
    std::vector<std::string> sent;
    std::string prejobTable = "\x04";
    bool failPrejobTable = false;

    bool SendData(const std::uint8_t* bytes, long length) override {
        sent.emplace_back(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
        return true;
    }
    std::string GetPrejobTable() override {
        if (failPrejobTable)
            throw ComtrellError(comtrell::kErrNotConnected, "Not connected");
        return prejobTable;
    }
};
