#pragma once
// The main window's handling of Morphel's notifications: the text channel to the Motion Data window, the motion
// channel's start, blocks and end, the records dispatched into the scene and counted for the job's statistics.

#include "Morphel.h"

#include <array>

class CRenderScene;
class IMotionDataWindow;

class CMotionDispatcher {
public:
    enum Counter {
        kSlewMoves, kLines, kArcs, kArcSegments, k3DArcSegments, kPeckDrills, kHelixSegments, kSplineSegments,
        kBezierSegments, kMiscUnknown, kCounterCount
    };

    // `window` may be null: the texts then get the default handling.
    CMotionDispatcher(CRenderScene& scene, IMotionDataWindow* window);

    // The handled flag; `result` is set where the notification is handled.
    bool OnMorphelNotify(const MorphelNotify& notify, long& result);
    bool DispatchMotionRecords(MotionBlock* block);

    // The render thread's start clears the three marks.
    void ClearMarks() { m_startSeen = m_motionSeen = m_endSeen = false; }
    bool StartSeen() const { return m_startSeen; }
    bool MotionSeen() const { return m_motionSeen; }
    bool EndSeen() const { return m_endSeen; }
    int Count(Counter counter) const { return m_counters[counter]; }
    const std::array<int, kCounterCount>& Counters() const { return m_counters; }
    bool Turned() const { return m_turned; }
    bool BottomUp() const { return m_bottomUp; }

private:
    bool OnText(const MorphelNotify& notify, long& result);
    void Dispatch(const MotionRecord& record);

    CRenderScene& m_scene;
    IMotionDataWindow* m_window;
    std::array<int, kCounterCount> m_counters{};
    bool m_startSeen = false;
    bool m_motionSeen = false;
    bool m_endSeen = false;
    bool m_turned = false;
    bool m_bottomUp = false;
};
