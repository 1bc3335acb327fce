#pragma once
// Step mode: the source text fed to a translation session of its own, piece by piece, up to the next armed break
// (a single command, the next contour, the next tool change, or the picked point of a breakpoint search).

#include "CRenderScene.h"
#include "IStepModeHost.h"

#include <string>

struct StepSessionSettings {
    std::string projectFile;
    int fileType = 0;
    bool originShiftMode = false;
    OriginValues origin;
};

class CStepMode {
public:
    static constexpr int kSingleStep = 4;
    static constexpr int kNextContour = 2;
    static constexpr int kNextToolChange = 0x40;
    static constexpr int kBreakpoint = 1;

    explicit CStepMode(IStepModeHost& host) : m_host(host) {}
    ~CStepMode();

    bool IsOn() const { return m_session != 0; }
    int Position() const { return m_position; }

    // Turns step mode on and takes the first single step.
    void TurnOn(const StepSessionSettings& settings);
    void TurnOff();
    void StepSource(int mask);
    // Turns step mode on when needed, arms the point break and searches for the picked point.
    void SearchBreakpoint(const StepSessionSettings& settings, double x, double y, double tolerance);

private:
    static long Notify(void* context, const MorphelNotify& notify);
    void Start(const StepSessionSettings& settings);

    IStepModeHost& m_host;
    int m_session = 0;
    int m_position = 0;
    bool m_breakpointFound = false;
};
