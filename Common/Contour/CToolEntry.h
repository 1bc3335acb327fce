#pragma once
// A tool as the readers hand it out: a tool definition plus lead-in, lead-out and feed settings. Contours keep
// pointers to the CToolDefinition part.

#include "CToolDefinition.h"

class CToolEntry : public virtual CToolDefinition {
public:
    CToolEntry() = default;

    CToolEntry* AsToolEntry() override { return this; }
    bool Load(const CRegValue& key) override;
    bool Save(CRegValue& key) const override;
    // The feed line for the full-load XY feed scaled by the write's feed scale, when it changed.
    virtual void Feed(std::FILE* file, CWriterState& state);

    int leadIn = 0;
    double leadInParam = 0.0;
    double leadInParam2 = 0.0;
    int leadOut = 0;
    double leadOutParam = 0.0;
    double leadOutParam2 = 0.0;
    double xyFeedFullLoad = 0.0;
    bool rollCorners = true;
};
