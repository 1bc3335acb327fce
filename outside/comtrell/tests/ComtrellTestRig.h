/*
 * Tests drive the control's events by hand rather than from a message loop. The constructor writes
 * two connections to the registry: serial 0000 and network 0001, with 0000 as the default. Events
 * the control posts wait in the FIFO until a test calls PumpUntil. The pump then calls
 * DeliverEvents on the test's own thread, so sink callbacks run only while a test is pumping.
 * ErrorCodeOf turns a thrown ComtrellError into its code.
 */
#pragma once
// A Comtrell control wired as the job host wires it, against a simulated RQ machine: connections in a private
// registry store, events posted through a FIFO and delivered by a headless pump, and a recording sink that
// drains ReadData on each DataReceived.

#include "ComtrellControl.h"
#include "RqMachineSimulator.h"
#include "TempFolder.h"
#include "MachineLoad.h"

#include <FifoMessagePump.h>
#include <FifoPoster.h>
#include <PostTargets.h>
#include <Registry.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

// The Comtrell error code a call throws (an error always says what failed), 0 when it returns.
inline short ErrorCodeOf(const std::function<void()>& call) {
    // Only ComtrellError is caught; any other exception passes through to the test.
    try {
        call();
    } catch (const ComtrellError& e) {
        EXPECT_FALSE(std::string(e.what()).empty());
        return e.code;
    }
    return 0;
}

class RecordingSink : public IComtrellEvents {
public:
    explicit RecordingSink(ComtrellControl& control) : m_control(control) {}

    std::vector<std::string> events;   // "DataReceived", "MachineReset", "HostResult(0,)" ...
    std::string received;              // everything ReadData gave
    std::vector<long> readSizes;
    bool endedOnFrameStart = false;
    int depth = 0;
    bool nested = false;               // an event came while a handler ran
    std::function<void()> onData;      // runs inside DataReceived, after reading

    void DataReceived(short flags, long) override {
        Enter("DataReceived");
        std::uint8_t buffer[1024];
        long count;
        // Drains the control in chunks of up to 1024 bytes until ReadData returns 0 or less.
        // Without bit 0 of flags nothing is read, but the event is still recorded.
        while ((flags & 1) && (count = m_control.ReadData(buffer, sizeof buffer)) > 0) {
            readSizes.push_back(count);
            // Sticky: this is set once any chunk ends on 0xAD, the byte that opens every frame in
            // the wire tests.
            endedOnFrameStart = endedOnFrameStart || buffer[count - 1] == 0xAD;
            received.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(count));
        }
        // onData runs while depth is still 1, so any event it causes to be delivered sets nested.
        if (onData) onData();
        --depth;
    }
    void MachineReset() override { Record("MachineReset"); }
    void LinkLost(const std::string& reason, bool transferCutOff) override {
        Record("LinkLost(" + reason + (transferCutOff ? ", transfer cut off)" : ")"));
    }
    void HostResult(short result, const std::string& reason) override {
        Record("HostResult(" + std::to_string(result) + "," + reason + ")");
    }
    void SleepRequest() override { Record("SleepRequest"); }
    void WakeupRequest() override { Record("WakeupRequest"); }

private:
    void Enter(const std::string& name) {
        // nested never clears: one event entered while another handler is still running marks the
        // whole run.
        nested = nested || depth > 0;
        ++depth;
        events.push_back(name);
    }
    // Events without a body enter and leave at once, so they can reveal nesting but never cause
    // it.
    void Record(const std::string& name) {
        Enter(name);
        --depth;
    }
    ComtrellControl& m_control;
};

class ComtrellTestRig {
public:
    static constexpr std::uint32_t kDisconnectMessage = 1;
    static constexpr const char* kSerialName = "Machine One";
    static constexpr const char* kTcpName = "Net Machine";

    // With options.tcp, the serial entry points at an unusable port and the network entry at the
    // simulator's port. Otherwise the serial entry gets the simulator's device and the network
    // entry gets port 1.
    explicit ComtrellTestRig(sim::RqSimulatorOptions options = {}) : simulator(options) {
        EXPECT_TRUE(simulator.Start());
        target = targets.Register();
        control.SetPoster(&poster, target);
        control.SetMessagePump(&pump);
        control.SetEventSink(&sink);
        // 5000 ms is the rig's default; tests shorten it where they expect a failure or a silent
        // machine.
        control.SetTimeout(5000);
        AddConnection("0000", kSerialName, 1, options.tcp ? "/dev/null-port" : simulator.DevicePath(), 0);
        AddConnection("0001", kTcpName, 2, "Network", options.tcp ? simulator.Port() : 1);
        platform::RegSetString(platform::HKEY_CURRENT_USER, "Control Panel\\Motionpanel\\RQ", "DefaultConnection", "0000");
    }
    ~ComtrellTestRig() {
        // Disconnecting before stopping closes the link while the simulated machine is still
        // running.
        control.Disconnect();
        simulator.Stop();
    }

    void AddConnection(const std::string& subkey, const std::string& description, int type, const std::string& port,
                       int ipPort) {
        std::string key = std::string("Control Panel\\Motionpanel\\Connections\\") + subkey;
        using namespace platform;
        RegSetString(HKEY_CURRENT_USER, key, "Description", description);
        RegSetDword(HKEY_CURRENT_USER, key, "Type", static_cast<DWORD>(type));
        RegSetString(HKEY_CURRENT_USER, key, "Port", port);
        RegSetDword(HKEY_CURRENT_USER, key, "Baud", 115200);
        RegSetDword(HKEY_CURRENT_USER, key, "Parity", 0);
        RegSetString(HKEY_CURRENT_USER, key, "IP", "127.0.0.1");
        RegSetDword(HKEY_CURRENT_USER, key, "IPPort", static_cast<DWORD>(ipPort));
    }

    // Delivers posted events until the condition holds or the limit passes.
    bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        // The condition is checked before the deadline, so one that already holds returns true
        // even with a zero limit. Each later pass delivers posted events for 10 ms.
        auto deadline = std::chrono::steady_clock::now() + platform::LoadScaled(limit);
        while (!condition()) {
            if (std::chrono::steady_clock::now() >= deadline) return false;
            pump.PumpFor(std::chrono::milliseconds(10));
        }
        return true;
    }

    std::string WriteFile(const std::string& name, const std::string& bytes) {
        std::string path = home / name;
        FILE* file = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        return path;
    }

    // Member order matters: targets before poster, poster before pump, control before sink,
    // because each initializer uses the one declared before it.
    TempFolder home{true};
    sim::RqMachineSimulator simulator;
    platform::PostTargets targets;
    platform::FifoPoster poster{targets};
    platform::PostTargetId target = platform::kNoPostTarget;
    ComtrellControl control;
    RecordingSink sink{control};
    // Runs for each posted message on the pumping thread. Event messages deliver the control's
    // queued events, and kDisconnectMessage disconnects it.
    platform::FifoMessagePump pump{poster, [this](const platform::PostedMessage& m) {
                                        if (m.message == ComtrellControl::kEventMessage) control.DeliverEvents();
                                        if (m.message == kDisconnectMessage) control.Disconnect();
                                    }};
};
