#pragma once
// The output device of a Morphel session: every operation of a translator becomes motion records (moves, arcs,
// curves cut into segments, points, drills), adds to the job statistics and raises the events that breaks wait
// for. In mode 1 it also hands each operation to a controller-text device whose texts go out on the text channel.

#include "CGangDrillUnit.h"
#include "CJobStatistics.h"
#include "CMorphelChannel.h"
#include "COriginPorts.h"
#include "COutputDevice.h"

#include <functional>
#include <memory>
#include <set>
#include <vector>

class CMotionDevice;
class CVideoDevice;

class CMotionRecordDevice : public COutputDevice {
public:
    // What makes a move a slew.
    enum class SlewRule {
        RapidMode,  // G&M code: the rapid mode (slew_mode / machine_mode texts)
        PenUp,      // HPGL: the pen is up
        Tarvo,      // the pen is up, until a slew_mode or machine_mode word: from then on those
    };
    // Events since the last TakeEvents.
    enum Event : unsigned {
        kContourStart = 1,
        kToolChange = 2,
        kPointHit = 4,
    };

    // `toolComp` answers a tool's compensation value (a drill's radius when no drill unit is given).
    CMotionRecordDevice(CMorphelChannel& channel, CJobStatistics& statistics, SlewRule rule,
                        std::function<double(int)> toolComp, const CGangDrillUnit* drillUnit);
    ~CMotionRecordDevice() override;

    // Mode 1: the controller texts too.
    void SendTexts(int sendAllPenDown);
    void SetOutput(bool on) { m_output = on; }
    bool Output() const { return m_output; }
    // Whether an opening command (M90, IN, start_plot) has run in this session.
    bool Opened() const { return m_opened; }
    // How many opening commands have run in this session: the sheets begun so far.
    int PlotsStarted() const { return m_plotsStarted; }
    unsigned TakeEvents();
    void ArmPoint(int axes, double x, double y, double tolerance);
    void ReleasePoint() { m_pointHeld = false; }
    double HitX() const { return m_hit[0]; }
    double HitY() const { return m_hit[1]; }
    const COriginPorts& Origin() const { return m_origin; }

    bool MoveTo(double x, double y, int colour) override;
    bool Move3D(double x, double y, double z, int colour) override;
    bool Arc(double cx, double cy, double radius, double startAngle, double endAngle, double stepAngle,
             int colour) override;
    bool Arc3D(double* centre, double radius, double startAngle, double endAngle, double theta, double phi,
               int colour) override;
    bool Helix(double* centre, double radius, double startAngle, double endAngle, int plane, double endDepth,
               double stepAngle, int colour) override;
    bool Spline(int count, double* points, double kind, double* endConditions, int colour) override;
    bool StartPlot() override;
    bool EndPlot() override;
    bool Pause() override;
    bool Delay(float seconds) override;
    bool ToolChange(int tool) override;
    bool Feedrate(float rate, bool perSecond, bool zOnly) override;
    bool SendTC(const char* text) override;
    bool FindLimits() override;
    bool ResetOffset() override;
    bool Pen(int number, int down, bool draw) override;
    bool SetPort(int port, int value) override;
    bool SetRotation(int code, double degrees) override;
    bool SpindleSpeed(int speed) override;
    bool PeckDrill(float r, float z, float depth, float feed) override;
    bool SendText(const char* text) override;
    bool Set3DMode(bool on) override;

private:
    class CurveSink;
    class TextSink;

    int Kind() const;
    MotionPoint Out(const double* placed) const;
    MotionPoint Out(double x, double y, double z) const;
    // A straight move from the current point; the current point becomes `to`.
    void Line(const double* to);
    // Records of one curve drawn by the segment cutter from the current point.
    void Curve(int type, const std::function<void(CVideoDevice&)>& draw);
    void Emit(MotionRecord& record);
    void CheckPoint(double x, double y);
    void Cut(int kind);
    void ContourStart();
    void EnsureJobStart();
    // The text device mirrors this device's placement before it is handed an operation.
    CMotionDevice* Text();
    void Drills(const MotionPoint& at, double zTop, double zBottom);

    CMorphelChannel& m_channel;
    CJobStatistics& m_statistics;
    SlewRule m_rule;
    std::function<double(int)> m_toolComp;
    const CGangDrillUnit* m_drillUnit;
    COriginPorts m_origin;
    std::unique_ptr<CurveSink> m_curveSink;
    std::unique_ptr<CVideoDevice> m_cutter;
    std::unique_ptr<TextSink> m_textSink;
    std::unique_ptr<CMotionDevice> m_text;
    bool m_output = true;
    bool m_opened = false;
    int m_plotsStarted = 0;
    bool m_startSent = false;
    bool m_rapid = false;
    bool m_modeSeen = false;
    bool m_contourOpen = false;
    int m_tool = 1;
    int m_spindle = 0;
    std::set<int> m_devicesOn;
    unsigned m_events = 0;
    int m_pointAxes = 0;
    double m_point[2] = {0.0, 0.0};
    double m_tolerance = 0.0;
    bool m_pointArmed = false;
    bool m_pointHeld = false;
    double m_hit[2] = {0.0, 0.0};
};
