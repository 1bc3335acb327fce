/*
 * Gives each double a reference to one shared Calls, so every recorded call from every service
 * lands in a single list in the order it happened. AllServices owns that list and one double per
 * service, and Services() hands a HostStreamServices pointers to those members and lambdas bound
 * to this object. The AllServices must therefore outlive anything built from Services() and stay
 * in place, because copying or moving it would leave those pointers and lambdas on the old object.
 * Tests drive a parser and then compare calls.list.
 */
#pragma once
// Service windows that write every call they get into one shared list, so a test compares the order of calls
// across services ("dnc:<text>", "folderloop.Stop", "digitize.Finish" ...). Control bytes in texts are shown
// as <06>, <04> ...

#include "HostStreamServices.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace recording {

// Turns each byte below 0x20 or from 0x7F up into two uppercase hex digits in angle brackets, so
// "E0\r" becomes "E0<0D>". Reading the bytes as unsigned char keeps bytes above 0x7F from turning
// negative, and hex[8] holds "<FF>" plus its terminator.
inline std::string Shown(const std::string& text) {
    std::string shown;
    for (unsigned char c : text) {
        if (c < 0x20 || c >= 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "<%02X>", c);
            shown += hex;
        } else {
            shown.push_back(static_cast<char>(c));
        }
    }
    return shown;
}

struct Calls {
    std::vector<std::string> list;
    // Records "who:text" with the text rendered by Shown; the one-argument overload stores an
    // event name as it is, with no colon.
    void Add(const std::string& who, const std::string& text) { list.push_back(who + ":" + Shown(text)); }
    void Add(const std::string& what) { list.push_back(what); }
};

class Pendant : public IPendantReceiver {
public:
    Pendant(Calls& calls, std::string name) : m_calls(calls), m_name(std::move(name)) {}
    void OnPendantMessage(const std::string& text) override { m_calls.Add(m_name, text); }
    // Records a fixed marker as if it were a message, so it shows up as "<name>:(machine time
    // recorded)".
    void OnMachineTimeRecorded() override { m_calls.Add(m_name, "(machine time recorded)"); }
    // The flag is dropped; only the fact that the link was lost is recorded.
    void OnLinkLost(bool) override { m_calls.Add(m_name + ".LinkLost"); }

protected:
    Calls& m_calls;
    std::string m_name;
};

class Dnc : public IDncService {
public:
    explicit Dnc(Calls& calls) : m_calls(calls) {}
    void OnPendantMessage(const std::string& text) override {
        m_calls.Add("dnc", text);
        // The hook runs after the record, so anything it records comes after this "dnc:" entry.
        if (onMessage) onMessage(text);
    }
    // What the service does meanwhile (a job converted aside while the pendant goes on talking).
    std::function<void(const std::string&)> onMessage;
    void EndSession() override { m_calls.Add("dnc.EndSession"); }
    void OnLinkLost(bool) override { m_calls.Add("dnc.LinkLost"); }

private:
    Calls& m_calls;
};

class Folderloop : public IFolderloopService {
public:
    explicit Folderloop(Calls& calls) : m_calls(calls) {}
    void OnPendantMessage(const std::string& text) override { m_calls.Add("folderloop", text); }
    void OnLinkLost(bool) override { m_calls.Add("folderloop.LinkLost"); }
    bool IsRunning() const override { return running; }
    void Stop() override {
        m_calls.Add("folderloop.Stop");
        running = false;
    }
    void Start() override {
        m_calls.Add("folderloop.Start");
        running = true;
    }
    // Public so a test can set the starting state; Stop and Start record the call and then flip
    // it.
    bool running = false;

private:
    Calls& m_calls;
};

class Digitize : public IDigitizeService {
public:
    explicit Digitize(Calls& calls) : m_calls(calls) {}
    void OnDigitizeMessage(const std::string& text) override { m_calls.Add("digitize", text); }
    bool IsCapturing() const override { return capturing; }
    // Bytes only go into buffer and are not added to the call list.
    void AppendToBuffer(char byte) override { buffer.push_back(byte); }
    void FinishDigitize() override { m_calls.Add("digitize.Finish"); }
    bool capturing = false;
    std::string buffer;

private:
    Calls& m_calls;
};

class MachineTime : public IMachineTimeSink {
public:
    explicit MachineTime(Calls& calls) : m_calls(calls) {}
    void UpdateMachineTime(const std::string& table) override { m_calls.Add("machineTime", table); }

private:
    Calls& m_calls;
};

// All services of the host window, recording into one list.
struct AllServices {
    // Declared first because members are built in declaration order, so the list exists before
    // each double binds to it.
    Calls calls;
    Digitize digitize{calls};
    Dnc dnc{calls};
    Folderloop folderloop{calls};
    Pendant jobQueue{calls, "jobQueue"};
    Pendant jobHistory{calls, "jobHistory"};
    MachineTime machineTime{calls};
    std::string dncFolder;
    std::vector<std::string> logLines;

    HostStreamServices Services() {
        HostStreamServices s;
        s.digitize = &digitize;
        s.dnc = &dnc;
        s.folderloop = &folderloop;
        s.jobQueue = &jobQueue;
        s.jobHistory = &jobHistory;
        s.machineTime = &machineTime;
        // Reads dncFolder each time it is called, so a change made after Services() is still seen.
        s.dncFolder = [this] { return dncFolder; };
        s.log = [this](const std::string& line) { logLines.push_back(line); };
        return s;
    }
};

}  // namespace recording
