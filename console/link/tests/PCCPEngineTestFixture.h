#pragma once
// An engine on a fake port with a manual clock, driven one poll at a time.

#include "PCCPEngine.h"
#include "PCCPFakeSerialPort.h"
#include "PCCPFrame.h"
#include "PCCPManualClock.h"
#include "PCCPRecordingClient.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace ZEL::test {

using Bytes = std::vector<std::uint8_t>;
using Stat = PCCPStatistics;

inline std::uint8_t C(int address, bool t, bool f) { return PCCPFrame::EncodeControl(address, t, f); }

class PCCPEngineTestFixture : public ::testing::Test {
protected:
    explicit PCCPEngineTestFixture(int baud = 115200)
    {
        engine.Configure(1, baud);
        engine.ApplyTiming(engine.GetBaud());
        platform::LineSettings settings;
        settings.baud = baud;
        port.Configure(settings);
    }

    void Poll(int count = 1)
    {
        for (int i = 0; i < count; ++i)
            engine.PollOnce(port);
    }

    // Connects an address through scripted answers: enable, connection CIM, accepting answer.
    void ConnectScripted(int address)
    {
        engine.EnableSlot(address, true);
        port.ScriptReply({PCCPFrame::kStartCim, C(address, false, false), PCCPFrame::EncodeNumber(0)});
        Poll();
        ASSERT_EQ(engine.Slot(address).State(), SlotConnected);
    }

    Bytes LastWrite() const { return port.Writes().back(); }
    std::size_t WriteCount() const { return port.Writes().size(); }
    // The address of the poll frame at the head of a write.
    static int PolledAddress(const Bytes& write) { return write.at(1) & 0x07; }
    std::uint32_t Count(int address, Stat::Id id) const { return engine.GetStatistic(address, id); }

    PCCPManualClock clock;
    PCCPFakeSerialPort port{&clock};
    PCCPRecordingClient client;
    PCCPEngine engine{&client, clock};
};

}  // namespace ZEL::test
