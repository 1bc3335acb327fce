#pragma once
// The controller-text device: every operation becomes one line of controller command text (numbers "%.3f",
// ended by a carriage return) handed to the owner sink, which takes it in one or several parts or refuses it.

#include "COutputDevice.h"
#include "TranslateExport.h"

#include <string>

namespace platform {
class IClock;
}

class TRANSLATE_EXPORT CMotionDevice : public COutputDevice {
public:
    // `clock` paces a receiver that takes a text in parts (the real clock when null).
    explicit CMotionDevice(ITranslatorSink* owner, platform::IClock* clock = nullptr);
    ~CMotionDevice() override;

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
    bool Delay(float seconds) override;
    bool ToolChange(int tool) override;
    bool Feedrate(float rate, bool perSecond, bool zOnly) override;
    bool SendTC(const char* text) override;
    bool FindLimits() override;
    bool Pen(int number, int down, bool draw) override;
    bool SetPort(int port, int value) override;
    bool SpindleSpeed(int speed) override;
    bool PeckDrill(float r, float z, float depth, float feed) override;
    bool SendText(const char* text) override;
    bool Set3DMode(bool on) override;

    int CurrentPen() const { return m_currentPen; }

private:
    bool Send(const std::string& text) { return SendText(text.c_str()); }
    // Sends a text whose refusal is dropped (start and end of the plot).
    void SendDroppingRefusal(const char* text);

    int m_currentPen = 0;
    platform::IClock* m_clock;
};
