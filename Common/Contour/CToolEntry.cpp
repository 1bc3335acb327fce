/*
 * Extends the registry load and save of the tool with lead, feed and corner settings, doing the
 * base values first, and writes the scaled feed line.
 */
#include "CToolEntry.h"

#include "CRegValue.h"
#include "CWriterState.h"

#include <fmt/format.h>

#include <cmath>

namespace {
constexpr double kFeedTolerance = 1e-4;
}

bool CToolEntry::Load(const CRegValue& key)
{
    CToolDefinition::Load(key);
    key.GetInt("LeadIn", leadIn);
    key.GetDouble("LeadInParam", leadInParam);
    key.GetDouble("LeadInParam2", leadInParam2);
    key.GetInt("LeadOut", leadOut);
    key.GetDouble("LeadOutParam", leadOutParam);
    key.GetDouble("LeadOutParam2", leadOutParam2);
    key.GetDouble("XYFeedFullLoad", xyFeedFullLoad);
    key.GetBool("RollCorners", rollCorners);
    return true;
}

bool CToolEntry::Save(CRegValue& key) const
{
    CToolDefinition::Save(key);
    key.SetDword("LeadIn", leadIn);
    key.SetDouble("LeadInParam", leadInParam);
    key.SetDouble("LeadInParam2", leadInParam2);
    key.SetDword("LeadOut", leadOut);
    key.SetDouble("LeadOutParam", leadOutParam);
    key.SetDouble("LeadOutParam2", leadOutParam2);
    key.SetDouble("XYFeedFullLoad", xyFeedFullLoad);
    key.SetBool("RollCorners", rollCorners);
    return true;
}

void CToolEntry::Feed(std::FILE* file, CWriterState& state)
{
    double feed = xyFeedFullLoad * state.feedScale;
    // Written only when the feed moves by more than 1e-4; e.g. a full-load feed of 1000 at scale
    // 0.5 gives 500, skipped if 500 was the last. A NaN feed never passes the negated test.
    if (!file || !(std::fabs(feed - state.lastFeed) > kFeedTolerance))
        return;
    fmt::print(file, "G01 F{:.5f}\r\n", feed);
    state.lastFeed = feed;
}
