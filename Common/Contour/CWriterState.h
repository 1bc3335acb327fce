#pragma once
// The state of one job-file write, shared by the elements, the tools and the writer.

#include "CPoint3D.h"
#include "CToolSlotMap.h"

class CContour;
class CToolDefinition;

// A record whose offset height shifts the Z words of a G-code write.
struct CZOffsetSource {
    double offsetHeight = 0.0;
};

struct CWriterState {
    double lastFeed = 0.0;
    int spindleValue = 0;
    CPoint3D lastPoint;
    // Until the first move of a write, the machine may stand anywhere: the first contour's start is always
    // written, even where it equals the initial last point.
    bool positioned = false;
    CToolDefinition* currentTool = nullptr;
    const CZOffsetSource* zOffsetSource = nullptr;
    CContour* operationContour = nullptr;
    bool selectByCommand = false;
    bool zOffsetOn = false;
    double feedScale = 1.0;
    bool loadPrompt = false;
    CToolSlotMap toolSlots;

    // What a Z word adds to z: minus the source's offset height while the offset is on, else 0.
    double ZOffset() const { return zOffsetOn && zOffsetSource ? -zOffsetSource->offsetHeight : 0.0; }
};
