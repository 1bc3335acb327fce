#pragma once
// A Comtrell control that records what the host asks of it and hands out scripted received chunks.

#include "ComtrellError.h"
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
    // What the machine says when asked whether it runs a job, one question at a time; once the script is spent,
    // `executing`. A question the machine leaves unanswered fails as the control's does; one the link's loss cuts
    // short fails and leaves the control unconnected; and an unconnected control says "no", as the control does.
    enum class Answer { Runs, RunsNothing, NoAnswer, LinkGone, NoAsTheLinkGoes };
    std::deque<Answer> executingAnswers;
    bool executing = false;
    int executingAsked = 0;
    bool IsExecuting() override {
        ++executingAsked;
        if (executingAnswers.empty()) return executing;
        const Answer answer = executingAnswers.front();
        executingAnswers.pop_front();
        switch (answer) {
        case Answer::Runs: return true;
        case Answer::RunsNothing: return false;
        case Answer::NoAnswer:
            throw ComtrellError(comtrell::kErrNoAnswer, "The machine did not answer within 20000 ms");
        case Answer::LinkGone:
            connected = false;
            throw ComtrellError(comtrell::kErrNotConnected, "The connection was lost");
        case Answer::NoAsTheLinkGoes:
            connected = false;
            return false;
        }
        return executing;
    }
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
