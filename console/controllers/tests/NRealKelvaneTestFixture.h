/*
 * The fixture owns every collaborator as a member and hands them to the controller in a single
 * services bundle built by the constructor. Tests then act through Station() and read the counters
 * and strings the fakes keep. DescribedJob takes its mutex in every method that touches its state,
 * so the test's Set and the reads of Aborts and ExecutionAborts stay consistent with progress and
 * abort calls coming from the controller's side.
 */
#pragma once
// A real Kelvane controller object with fakes around it: a link whose connection the test switches,
// recording panel and passthrough sides, a job the test describes, and helpers that play the
// station's part by calling the link callbacks and reading the payloads.

#include "FifoPoster.h"
#include "IControllerLink.h"
#include "IJobInTransit.h"
#include "IPanelEvents.h"
#include "IPassthroughSink.h"
#include "NCCPMessage.h"
#include "NCCPMessageChunk.h"
#include "NRealKelvane.h"
#include "PCCPManualClock.h"
#include "ScriptedPrompt.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

namespace ZEL::test {

using Bytes = std::vector<std::uint8_t>;

class FakeControllerLink final : public IControllerLink {
public:
    bool IsConnected(const NController&) const override { return connected; }
    // Only statistic id 5 has a value (4242). Every other id reads 0, so a test can tell the
    // forwarded statistic from any other.
    std::uint32_t GetLinkStatistic(const NController&, int id) const override { return id == 5 ? 4242u : 0u; }
    // Atomic, so the test can flip the connection without a lock while the controller reads it.
    std::atomic<bool> connected{true};
};

class RecordingPanels final : public IPanelEvents {
public:
    // Counts every dialog command, then answers with acceptDialogs. The comma operator yields the
    // second operand.
    bool OnDialogCommand(NController&, NCCPMessage&) override { return ++dialogCommands, acceptDialogs; }
    void RefreshAllPanels() override { ++refreshes; }
    bool acceptDialogs = false;
    int dialogCommands = 0;
    int refreshes = 0;
};

class RecordingPassthrough final : public IPassthroughSink {
public:
    bool AppendPassthroughData(NRealKelvane&, NCCPMessage& message) override
    {
        std::string bytes;
        // Skips the leading integer of the message. Only the byte string after it is appended, so
        // data holds all passthrough bytes in arrival order.
        message.GetInt();
        message.GetBytes(bytes);
        data += bytes;
        return true;
    }
    std::string data;
};

class DescribedJob final : public IJobInTransit {
public:
    bool OnJobTransferMessage(NRealKelvane&, int, NCCPMessage&) override { return true; }
    JobTransitProgress GetProgress() const override
    {
        std::lock_guard lock(mutex);
        return progress;
    }
    void OnExecutionAborted() override
    {
        std::lock_guard lock(mutex);
        ++executionAborts;
    }
    void EndAsAborted() override
    {
        std::lock_guard lock(mutex);
        ++aborts;
        // Clears progress to its default, so a GetProgress after an abort reports an empty
        // transfer.
        progress = {};
    }
    void Set(JobTransitProgress p)
    {
        std::lock_guard lock(mutex);
        progress = std::move(p);
    }
    int Aborts() const
    {
        std::lock_guard lock(mutex);
        return aborts;
    }
    int ExecutionAborts() const
    {
        std::lock_guard lock(mutex);
        return executionAborts;
    }

private:
    mutable std::mutex mutex;
    JobTransitProgress progress;
    int executionAborts = 0;
    int aborts = 0;
};

struct ReadChunk {
    NCCPMessageChunk header;
    Bytes body;
};

class RealKelvaneTest : public ::testing::Test {
public:
    // Members are initialised in declaration order. Poster needs targets, mainWindow is registered
    // in targets, services refers to the fakes, and the controller is built last from services.
    // Moving a declaration above one it depends on would hand it an object that is not yet
    // constructed.
    RealKelvaneTest()
        : poster(targets), mainWindow(targets.Register()),
          services{poster, clock, link, panels, passthrough, &prompt},
          controller(std::make_unique<NRealKelvane>("Kelvane00", services))
    {
        controller->SetMainWindow(mainWindow);
    }

    NRealKelvane& Controller() { return *controller; }
    // The same object seen through its NCCPClient base. This is the side the link callbacks
    // GetTransmitData and OnDataReceived are called on.
    NCCPClient& Station() { return *controller; }

    // What the controller object hands the station for one CDM, split into chunks.
    std::vector<ReadChunk> Transmit(int max = 523);
    // max is the buffer size offered to GetTransmitData; 523 bytes unless a test asks otherwise.
    Bytes TransmitBytes(int max = 523);
    // A payload from the controller made of the given chunks.
    void Deliver(const std::vector<std::pair<NCCPMessageChunk, Bytes>>& chunks);
    // Static because it only reads the bytes it is given. A header that fails to decode or a
    // malformed payload fails the calling test.
    static std::vector<ReadChunk> Parse(const Bytes& payload);
    std::vector<platform::PostedMessage> Posts();

    platform::PostTargets targets;
    platform::FifoPoster poster;
    platform::PostTargetId mainWindow;
    PCCPManualClock clock;
    FakeControllerLink link;
    RecordingPanels panels;
    RecordingPassthrough passthrough;
    platform::ScriptedPrompt prompt;
    NControllerServices services;
    std::unique_ptr<NRealKelvane> controller;
};

Bytes Ints(std::initializer_list<int> values);

}  // namespace ZEL::test
