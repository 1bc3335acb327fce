#pragma once
// A controller's axis and channel tables, asked for whenever the controller connects or reports a changed
// configuration, and the rules that derive from them, for every status item, its unit group, the
// conversion between the controller's raw value and the group's base unit, and the conversion from base
// units to percent of an axis's or channel's range.
//
// Tables are never trusted blindly: a reply with a zero resolution keeps the entry's previous scale, and
// zero ranges, velocities or full scales give the identity instead of a division by zero.

#include "NCCPMessage.h"
#include "NTransactionException.h"
#include "PAxisInfo.h"
#include "PChannelInfo.h"
#include "PUnitConversion.h"

#include <vector>

namespace ZEL {

class NController;

class PControllerConfig {
public:
    // Sub-commands of the configuration message (type 0x23).
    static constexpr int kQueryAxisCount = 3;
    static constexpr int kQueryAxisResolution = 4;
    static constexpr int kQueryAxisRange = 5;
    static constexpr int kQueryAxisVelocity = 6;
    static constexpr int kQueryChannelCounts = 7;
    static constexpr int kQueryOutput = 8;
    static constexpr int kQueryInput = 9;
    static constexpr int kQueryTimeoutMs = 1000;
    // A controller reporting more axes or channels than this is answering nonsense; the tables stop here.
    static constexpr int kMaxTableSize = 256;

    explicit PControllerConfig(NController* owner = nullptr) : m_owner(owner) {}

    // The configuration query; nothing for a controller that is not a real Kelvane. A controller that
    // fails to answer ends the query quietly and the tables keep what they had. Defined with the real
    // Kelvane, whose transactions it runs, so that this library does not depend on the controllers.
    void Query();
    // The query over any link that offers the transaction calls of a real Kelvane.
    template <class Link>
    void QueryThrough(Link& link);

    // A table size from a reply, kept within 0..kMaxTableSize.
    static int ClampCount(int count);
    // Sizes the tables; new entries hold the defaults of PAxisInfo and PChannelInfo.
    void Resize(int axes, int outputs, int inputs);
    // One reply of the query, with its first three integers.
    void ApplyReply(int subCommand, int index, int r1, int r2, int r3);

    bool IsLinear(int axis) const;
    double GetAxisScale(int axis) const;
    int GetUnitGroup(int itemType, int index) const;
    PUnitConversion GetPercentTransform(int itemType, int index) const;
    // From the base unit of the item's group to the controller's raw value.
    PUnitConversion GetItemTransform(int itemType, int index) const;

    const std::vector<PAxisInfo>& Axes() const { return m_axes; }
    const std::vector<PChannelInfo>& Outputs() const { return m_outputs; }
    const std::vector<PChannelInfo>& Inputs() const { return m_inputs; }

private:
    const PAxisInfo* Axis(int axis) const;
    const PChannelInfo* Channel(int itemType, int channel) const;
    int LengthOrAngle(int axis) const;
    int LinearOrRotaryVelocity(int axis) const;
    PUnitConversion AxisPercent(int axis) const;
    PUnitConversion VelocityPercent(int axis) const;
    PUnitConversion ChannelPercent(int itemType, int channel) const;
    PUnitConversion CountsOfAxis(int axis) const;
    void ApplyAxisResolution(PAxisInfo& axis, int unit, int counts, int units);
    void ApplyChannel(PChannelInfo& channel, int unit, int counts, int countsPerUnit);

    NController* m_owner;
    std::vector<PAxisInfo> m_axes;
    std::vector<PChannelInfo> m_outputs;
    std::vector<PChannelInfo> m_inputs;
};

template <class Link>
void PControllerConfig::QueryThrough(Link& link)
{
    constexpr int kPrioritySelector2 = 2;
    constexpr int kWantsReply = 4;
    std::vector<int> ids;
    std::size_t taken = 0;   // replies already taken: their records are gone
    try {
        NCCPMessage axisCount(kMessageConfiguration);
        axisCount.PutInt(kQueryAxisCount);
        const int axes = ClampCount(link.Request(axisCount, kPrioritySelector2, kQueryTimeoutMs).GetInt());

        NCCPMessage channelCounts(kMessageConfiguration);
        channelCounts.PutInt(kQueryChannelCounts);
        NCCPMessage counts = link.Request(channelCounts, kPrioritySelector2, kQueryTimeoutMs);
        const int outputs = ClampCount(counts.GetInt());
        const int inputs = ClampCount(counts.GetInt());

        auto post = [&](int subCommand, int index) {
            NCCPMessage message(kMessageConfiguration);
            message.PutInt(subCommand);
            message.PutInt(index);
            ids.push_back(link.Post(message, kWantsReply));
        };
        for (int i = 0; i < axes; ++i) {
            post(kQueryAxisResolution, i);
            post(kQueryAxisRange, i);
            post(kQueryAxisVelocity, i);
        }
        for (int i = 0; i < outputs; ++i)
            post(kQueryOutput, i);
        for (int i = 0; i < inputs; ++i)
            post(kQueryInput, i);
        Resize(axes, outputs, inputs);
        if (ids.empty())
            return;

        link.WaitTransactions(ids, true, kQueryTimeoutMs, 0);
        for (int id : ids) {
            NCCPMessage request = link.TakeRequest(id);
            bool peerWantsReply = false;
            NCCPMessage reply = link.TakeMessage(id, 0, peerWantsReply);
            ++taken;
            const int subCommand = request.GetInt();
            const int index = request.GetInt();
            const int r1 = reply.GetInt();
            const int r2 = reply.GetInt();
            const int r3 = reply.GetInt();
            ApplyReply(subCommand, index, r1, r2, r3);
        }
    } catch (const NTransactionException&) {
        for (std::size_t i = taken; i < ids.size(); ++i)
            link.ReleaseTransaction(ids[i], false);
    }
}

}  // namespace ZEL
