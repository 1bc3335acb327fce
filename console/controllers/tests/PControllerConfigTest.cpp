/*
 * Tests PControllerConfig against a fake link that answers its configuration query from tables.
 * The query first asks synchronously for the axis count and the output and input counts. It then
 * posts one request per table entry, waits for all of them, and takes each reply in turn. The
 * tests check the scales and ranges derived from the replies, the transforms that need no tables,
 * the unit group chosen per item and index, and what a failed query keeps and releases. They also
 * check that zero values and out-of-range counts give finite numbers and bounded tables.
 */
#include "PControllerConfig.h"

#include "NUnitTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace ZEL {
namespace {

// The controller's side of the configuration query, answered from tables a test fills in.
class FakeConfigLink {
public:
    // The counts Request hands back; axes for the axis-count query, outputs then inputs for the
    // other.
    int axes = 0;
    int outputs = 0;
    int inputs = 0;
    // operator[] inserts an empty vector for a key no test set, so such a request gets a reply
    // with no integers.
    std::map<std::pair<int, int>, std::vector<int>> replies;   // (sub-command, index) -> reply integers
    bool countsTimeOut = false;
    bool waitTimesOut = false;
    // Ids are handed out from 1 in posting order, so 3 is the third posted request.
    int refusedId = 0;   // this transaction ends refused

    std::vector<int> posted;
    std::vector<int> released;

    // Every query must be a configuration message with flags 2 and a 1000 ms timeout.
    // countsTimeOut makes the very first call throw.
    NCCPMessage Request(const NCCPMessage& message, int flags, int timeoutMs)
    {
        EXPECT_EQ(message.GetType(), kMessageConfiguration);
        EXPECT_EQ(flags, 2);
        EXPECT_EQ(timeoutMs, 1000);
        if (countsTimeOut)
            throw NTransactionException(5, "Timed out");
        // GetInt moves the read position, and message is const, so the sub-command is read from a
        // copy.
        NCCPMessage request = message;
        NCCPMessage reply(kMessageReply);
        if (request.GetInt() == PControllerConfig::kQueryAxisCount) {
            reply.PutInt(axes);
        } else {
            reply.PutInt(outputs);
            reply.PutInt(inputs);
        }
        return reply;
    }
    int Post(const NCCPMessage& message, int flags)
    {
        EXPECT_EQ(flags, 4);
        // Stores the request under the next id so TakeMessage can later read its sub-command and
        // index.
        m_requests[++m_lastId] = message;
        posted.push_back(m_lastId);
        return m_lastId;
    }
    int WaitTransactions(const std::vector<int>& ids, bool all, int timeoutMs, int waitMode)
    {
        EXPECT_TRUE(all);
        if (waitTimesOut)
            throw NTransactionException(5, "Timed out");
        // Answers as though every transaction finished; the config then takes each one.
        return ids.front();
    }
    NCCPMessage TakeRequest(int id)
    {
        NCCPMessage request = m_requests.at(id);
        // Rewinds the stored copy so the sub-command and index are read from the start.
        request.SetPosition(0);
        return request;
    }
    NCCPMessage TakeMessage(int id, int flags, bool& peerWantsReply)
    {
        // Throws before the request is erased, so a refused transaction is still pending when the
        // config releases it.
        if (id == refusedId)
            throw NTransactionException(10, "");
        NCCPMessage request = TakeRequest(id);
        const int subCommand = request.GetInt();
        const int index = request.GetInt();
        // Once taken, a request is gone; taking the same id again would make map::at throw.
        m_requests.erase(id);
        NCCPMessage reply(kMessageReply);
        for (int value : replies[{subCommand, index}])
            reply.PutInt(value);
        return reply;
    }
    // Records the ids the config hands back without taking them, so tests can compare this with
    // posted.
    void ReleaseTransaction(int id, bool waitForAbort) { released.push_back(id); }

private:
    std::map<int, NCCPMessage> m_requests;
    int m_lastId = 0;
};

// Six axes: 0 in millimetres at 1/1000 mm per count, 1 in degrees, 2 in inches at 1/10000 inch,
// 5 with a known maximum velocity; one output in millivolts and one input in milliamps.
FakeConfigLink MachineLink()
{
    // Per axis, sub-command 4 answers three resolution values, 5 the low and high limits in
    // counts, and 6 the maximum velocity in counts. With {1, 1000, 1}, one count is 1e-6 m, so the
    // limits become -0.1 and 0.4 and the velocity 0.05.
    FakeConfigLink link;
    link.axes = 6;
    link.outputs = 1;
    link.inputs = 1;
    for (int axis = 0; axis < 6; ++axis) {
        link.replies[{4, axis}] = {1, 1000, 1};
        link.replies[{5, axis}] = {-100000, 400000};
        link.replies[{6, axis}] = {50000};
    }
    link.replies[{4, 1}] = {256, 1000, 1};
    link.replies[{4, 2}] = {0, 10000, 1};
    link.replies[{6, 5}] = {250000};
    link.replies[{8, 0}] = {1537, 10000, 1};   // 10000 counts of 1 mV: 10 V full scale
    link.replies[{9, 0}] = {1793, 200, 10};    // 200 counts of 0.1 mA: 20 mA
    return link;
}

double FromRaw(const PControllerConfig& config, int itemType, int index, double raw)
{
    return PUnitConversion::Inverse(config.GetItemTransform(itemType, index)).Apply(raw);
}

TEST(PControllerConfig, QueryFillsTheTablesFromTheReplies)
{
    FakeConfigLink link = MachineLink();
    PControllerConfig config;
    config.QueryThrough(link);

    ASSERT_EQ(config.Axes().size(), 6u);
    EXPECT_DOUBLE_EQ(config.GetAxisScale(0), 1e-6);
    EXPECT_TRUE(config.IsLinear(0));
    EXPECT_FALSE(config.IsLinear(1));
    EXPECT_DOUBLE_EQ(config.Axes()[0].low, -0.1);
    EXPECT_DOUBLE_EQ(config.Axes()[0].high, 0.4);
    EXPECT_DOUBLE_EQ(config.Axes()[0].maximumVelocity, 0.05);
    EXPECT_DOUBLE_EQ(config.Axes()[1].scale, 0.001);   // degrees per count
    // 1 inch over 10000 counts is 2.54e-6 m. The inch factor is not exact in binary, hence the
    // tolerance.
    EXPECT_NEAR(config.GetAxisScale(2), 2.54e-6, 1e-18);
    ASSERT_EQ(config.Outputs().size(), 1u);
    EXPECT_EQ(config.Outputs()[0].unitGroup, 9);
    EXPECT_DOUBLE_EQ(config.Outputs()[0].fullScale, 10.0);
    EXPECT_EQ(config.Inputs()[0].unitGroup, 10);
    EXPECT_DOUBLE_EQ(config.Inputs()[0].fullScale, 0.02);
    // Three posts per axis (sub-commands 4, 5 and 6) plus one for the output and one for the
    // input: 6 × 3 + 2 = 20. All were taken, so none was released.
    EXPECT_EQ(link.posted.size(), 6u * 3 + 2);
    EXPECT_TRUE(link.released.empty());
}

TEST(PControllerConfig, RawValuesBecomeBaseUnits)
{
    FakeConfigLink link = MachineLink();
    PControllerConfig config;
    config.QueryThrough(link);

    EXPECT_DOUBLE_EQ(FromRaw(config, 1, 0, 123456), 0.123456);         // counts to metres
    EXPECT_DOUBLE_EQ(config.GetItemTransform(1, 0).Apply(0.123456), 123456);
    // 100000 counts of 0.001 % is 100 %.
    EXPECT_DOUBLE_EQ(FromRaw(config, 4, 0, 100000), 100.0);            // feed override in 0.001 %
    EXPECT_DOUBLE_EQ(FromRaw(config, 3, 0, 50000), 0.025);             // half the maximum velocity
    // 5000 counts of 0.01 % is 50 %, and 50 % of the 10 V full scale is 5 V.
    EXPECT_DOUBLE_EQ(FromRaw(config, 5, 0, 5000), 5.0);                // 50 % of 10 V in 0.01 %
    // 10000 counts at axis 2's 2.54e-6 m is 0.0254 m.
    EXPECT_NEAR(FromRaw(config, 43, 1250, 10000), 0.0254, 1e-15);      // scale of axis 2
    EXPECT_DOUBLE_EQ(FromRaw(config, 43, 1955, 10000), 0.025);         // 10 % of axis 5's 0.25 m/s
    // The percent transform puts axis 0's range low (-0.1) at 0 % and its high (0.4) at 100 %.
    EXPECT_DOUBLE_EQ(config.GetPercentTransform(1, 0).Apply(-0.1), 0.0);
    EXPECT_DOUBLE_EQ(config.GetPercentTransform(1, 0).Apply(0.4), 100.0);
    // 0.005 A of the input's 0.02 A full scale is 25 %.
    EXPECT_DOUBLE_EQ(config.GetPercentTransform(7, 0).Apply(0.005), 25.0);
}

struct RawCase {
    int itemType;
    int index;
    double raw;
    double base;
};

TEST(PControllerConfig, FixedRawTransformsNeedNoTables)
{
    // A config that never queried anything, so only transforms that need no tables give anything
    // but the defaults.
    const PControllerConfig config;
    const RawCase cases[] = {
        {10, 0, 1500, 1.5},         // milliseconds
        {12, 0, 90, 90},            // seconds
        {21, 3, 4000, 0.0254},      // 0.00025 inch
        {6, 0, 50000, 50},          // 0.001 %
        {11, 0, 1000, 1},
        {43, 2000, 123456, 0.123456},
        {43, 2600, 90000, 90},
        {43, 2800, 1000, 1},        // mm/s to m/s
        {43, 2900, 45, 45},
        {43, 3000, 250, 0.25},
        {43, 3200, 50000, 50},
        {43, 3400, 1500, 1.5},
        {43, 3600, 20, 0.02},
        {43, 500, 7, 7},            // plain numbers
        {43, 3800, 7, 7},
        {99, 0, 7, 7},
        {1, 0, 7, 7},               // an axis the controller never reported: scale 1
    };
    for (const RawCase& c : cases)
        EXPECT_NEAR(FromRaw(config, c.itemType, c.index, c.raw), c.base, 1e-12)
            << "item " << c.itemType << " index " << c.index;
}

TEST(PControllerConfig, UnitGroupsFollowTheItemAndTheAxis)
{
    FakeConfigLink link = MachineLink();
    PControllerConfig config;
    config.QueryThrough(link);

    // Each tuple is item type, index and the expected unit group. Several item types change group
    // with the index, for example 5 and 7 at index 0 against index 9.
    const std::tuple<int, int, int> cases[] = {
        {1, 0, 3},    {2, 1, 4},    {19, 2, 3},   {23, 1, 4},  {3, 0, 5},    {3, 1, 6},    {4, 0, 8},
        {6, 0, 8},    {11, 0, 8},   {5, 0, 9},    {5, 9, 8},   {7, 0, 10},   {7, 9, 8},    {8, 3, 1},
        {9, 3, 1},    {14, 0, 1},   {17, 5, 1},   {18, 5, 1},  {10, 0, 7},   {12, 0, 7},   {21, 0, 3},
        {22, 0, 3},   {40, 6, 8},   {40, 8, 8},   {40, 5, 1},  {43, 1150, 4}, {43, 1250, 3}, {43, 1910, 6},
        {43, 1999, 5}, {43, 2599, 3}, {43, 2600, 4}, {43, 2850, 5}, {43, 2950, 6}, {43, 3100, 7},
        {43, 3300, 8}, {43, 3500, 9}, {43, 3700, 10}, {43, 3800, 0}, {43, 999, 0}, {13, 0, 0},
    };
    for (auto [itemType, index, group] : cases)
        EXPECT_EQ(config.GetUnitGroup(itemType, index), group) << "item " << itemType << " index " << index;
}

TEST(PControllerConfig, AFailedQueryKeepsTheEarlierTablesAndReleasesItsTransactions)
{
    FakeConfigLink link = MachineLink();
    PControllerConfig config;
    config.QueryThrough(link);

    // The wait throws, so none of the posted replies is taken. Axis 0 keeps its scale even though
    // this link would have changed it, and every posted id is released.
    FakeConfigLink silent = MachineLink();
    silent.replies[{4, 0}] = {3, 1, 1};   // what would change axis 0, had it arrived
    silent.waitTimesOut = true;
    config.QueryThrough(silent);
    EXPECT_DOUBLE_EQ(config.GetAxisScale(0), 1e-6);
    EXPECT_EQ(silent.released, silent.posted);

    // A refused reply part-way: the replies taken before it are gone, the rest are released.
    FakeConfigLink refusing = MachineLink();
    // Ids 1 and 2 are taken before id 3 throws. Released therefore runs from 3 to the last id,
    // including the refused one.
    refusing.refusedId = 3;
    config.QueryThrough(refusing);
    EXPECT_EQ(refusing.released, std::vector<int>(refusing.posted.begin() + 2, refusing.posted.end()));
    EXPECT_DOUBLE_EQ(config.GetAxisScale(0), 1e-6);

    FakeConfigLink mute = MachineLink();
    // The counts query throws before anything is posted, and the six axes from the first query
    // stay.
    mute.countsTimeOut = true;
    config.QueryThrough(mute);
    EXPECT_EQ(config.Axes().size(), 6u);
    EXPECT_TRUE(mute.posted.empty());
}

TEST(PControllerConfig, DegenerateRepliesGiveNoDivisionByZero)
{
    FakeConfigLink link;
    link.axes = 2;
    link.outputs = 1;
    link.inputs = 1;
    // Each of these replies has a zero where a divisor would come from: counts, units, range
    // width, velocity or full scale.
    link.replies[{4, 0}] = {1, 0, 1};       // resolution with no counts
    link.replies[{4, 1}] = {1, 1000, 0};    // and with no units
    link.replies[{5, 0}] = {500, 500};      // empty range
    link.replies[{6, 0}] = {0};             // no maximum velocity
    link.replies[{8, 0}] = {1537, 10000, 0};
    link.replies[{9, 0}] = {1537, 0, 1};    // zero full scale
    PControllerConfig config;
    config.QueryThrough(link);

    for (int itemType : {1, 3, 5, 7}) {
        for (int index : {0, 1}) {
            for (double raw : {0.0, 1.0, -5000.0}) {
                EXPECT_TRUE(std::isfinite(FromRaw(config, itemType, index, raw))) << itemType << "/" << index;
                EXPECT_TRUE(std::isfinite(config.GetPercentTransform(itemType, index).Apply(raw)));
            }
        }
    }
    // With no counts in the resolution, axis 0 falls back to a scale of 1.
    EXPECT_DOUBLE_EQ(config.GetAxisScale(0), 1.0);
    EXPECT_DOUBLE_EQ(FromRaw(config, 43, 1900, 5), 0.005);   // 43/19xx of an axis without velocity
}

TEST(PControllerConfig, TableSizesFromTheControllerAreBounded)
{
    FakeConfigLink empty;
    PControllerConfig config;
    config.QueryThrough(empty);
    EXPECT_TRUE(config.Axes().empty());
    EXPECT_TRUE(empty.posted.empty());

    FakeConfigLink absurd;
    // Counts far too large are cut to kMaxTableSize, and a negative count gives an empty table.
    absurd.axes = 1 << 30;
    absurd.outputs = -3;
    absurd.inputs = 1 << 30;
    config.QueryThrough(absurd);
    EXPECT_EQ(config.Axes().size(), static_cast<std::size_t>(PControllerConfig::kMaxTableSize));
    EXPECT_TRUE(config.Outputs().empty());
    EXPECT_EQ(config.Inputs().size(), static_cast<std::size_t>(PControllerConfig::kMaxTableSize));
}

}  // namespace
}  // namespace ZEL
