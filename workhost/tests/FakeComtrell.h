#pragma once
// A Comtrell control that records what the host asks of it and hands out scripted received chunks.

#include "IComtrell.h"

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

class FakeComtrell : public IComtrell {
public:
    std::deque<std::string> chunksToRead;
    std::vector<std::string> ownCalls;
    std::vector<std::string>* calls = &ownCalls;   // "SetInputCapture(path)", "AbortTransfer" ...
    long largestReadAsked = 0;

    std::string GetProjectFile() override { return {}; }
    void SetProjectFile(const std::string&) override {}
    void SetTimeout(long) override {}
    void SetAutoDBIPath(const std::string&) override {}
    bool connected = true;
    bool IsConnected() override { return connected; }
    void Disconnect() override {}
    bool Connect(const std::string&) override { return true; }
    std::string GetDefaultConnection() override { return {}; }
    long SendString(const std::string&, long length) override { return length; }
    bool SendData(const std::uint8_t*, long) override { return true; }
    bool SendFile(const std::string&, bool) override { return true; }
    bool SendTranslatedFile(const std::string&) override { return true; }
    void AbortTransfer() override { calls->push_back("AbortTransfer"); }
    bool StartHostSession() override { return true; }
    short GetControllerMode() override { return 2; }
    bool IsExecuting() override { return false; }
    std::string GetPrejobTable() override { return {}; }
    bool ValidateJob(const std::string&) override { return true; }
    void SetOnline(long) override {}
    bool WaitForKey(short, long) override { return true; }
    long ReadData(std::uint8_t* buffer, long maximum) override {
        largestReadAsked = std::max(largestReadAsked, maximum);
        if (chunksToRead.empty()) return 0;
        std::string chunk = chunksToRead.front();
        chunksToRead.pop_front();
        long count = std::min<long>(maximum, static_cast<long>(chunk.size()));
        std::copy(chunk.begin(), chunk.begin() + count, buffer);
        return count;
    }
    bool SetInputCapture(const std::string& path) override {
        calls->push_back("SetInputCapture(" + path + ")");
        return true;
    }
    bool SetOutputCapture(const std::string&) override { return true; }
    short GetCaptureState() override { return 0; }
    bool ProxRestart(const std::string&, bool, double, double, double) override { return true; }
    void ReportException(const ComtrellError&) override {}
    void SetLogFile(const std::string&) override {}
};
