#pragma once
// The output device a translator drives: the placement of the plot (placement offset, rotation), the work
// offset, the current point and the flags every device shares. A derived device turns the operations into
// controller text, preview segments or records of its own; a device may throw CAbort from any operation to
// fail the command in progress.

#include "TranslateExport.h"
#include "TranslatorNotify.h"

class TRANSLATE_EXPORT COutputDevice {
public:
    // `owner` receives the start, percentage and text records.
    explicit COutputDevice(ITranslatorSink* owner);
    virtual ~COutputDevice();
    COutputDevice(const COutputDevice&) = delete;
    COutputDevice& operator=(const COutputDevice&) = delete;

    // Angles in degrees; colours RGB with red in the low byte (the preview's; text devices ignore them).
    virtual bool MoveTo(double x, double y, int colour) = 0;
    virtual bool Move3D(double x, double y, double z, int colour) = 0;
    virtual bool Arc(double cx, double cy, double radius, double startAngle, double endAngle, double stepAngle,
                     int colour) = 0;
    virtual bool Arc3D(double* centre, double radius, double startAngle, double endAngle, double theta, double phi,
                       int colour) = 0;
    virtual bool Helix(double* centre, double radius, double startAngle, double endAngle, int plane,
                       double endDepth, double stepAngle, int colour) = 0;
    virtual bool Spline(int count, double* points, double kind, double* endConditions, int colour) = 0;
    virtual bool StartPlot() = 0;
    virtual bool EndPlot() = 0;
    virtual bool Pause();
    virtual bool Delay(float seconds);
    virtual bool ToolChange(int tool);
    virtual bool Feedrate(float rate, bool perSecond, bool zOnly);
    virtual bool SendTC(const char* text);
    virtual bool FindLimits();
    virtual bool ResetOffset();
    virtual bool Pen(int number, int down, bool draw) = 0;
    virtual bool SetPort(int port, int value);
    virtual bool SetRotation(int code, double degrees);
    virtual bool SpindleSpeed(int speed);
    virtual bool PeckDrill(float r, float z, float depth, float feed);
    virtual bool SetInch();
    virtual bool SetMetric();
    virtual bool SendText(const char* text);
    virtual bool Set3DMode(bool on);
    // Whether the device keeps the extents of what it draws; only such a device is given the rest of a job
    // after a step to a position (the extents pass), which a text device would send to the machine.
    virtual bool KeepsExtents() const;

    // Placement: placement offset added, then the rotation about the rotation centre.
    void Place(double* x, double* y) const;
    void Place(double* xy) const;
    void Unplace(double* x, double* y) const;
    void Unplace(double* xy) const;
    // Places the centre and adds the rotation angle to both angles.
    void PlaceArc(double* cx, double* cy, double* startAngle, double* endAngle) const;

    void SetOffset(const double* xyz);
    void SetOffsetAxis(int axis, double value);
    void SetPlacementAxis(int axis, double value);
    void SetRotationCentreAxis(int axis, double value);
    void SetFlags(bool extents, bool draw);

    // What reading the rest of a job ahead (for its extents) must leave as it found it: the placement, the
    // current point, the pen and the state of the plot. The extents themselves are what it is for.
    struct Modes {
        double current[3];
        bool plotOpen;
        double offset[3];
        double placement[3];
        bool threeD;
        int penDown;
        double rotationCentre[2];
        double rotationAngle, rotationSine, rotationCosine;
        bool penDraw;  // the preview's
    };
    virtual Modes SaveModes() const;
    virtual void RestoreModes(const Modes& modes);
    // While reading ahead, the device opens and ends no drawing of the client's.
    void SetReadingAhead(bool on) { m_readingAhead = on; }
    void SetSendAllPenDown(int value) { m_sendAllPenDown = value; }

    void ReportStart();
    // Reported only when larger than the last percentage reported.
    void ReportPercentage(int percent);

    // Placed coordinates, before the work offset.
    const double* CurrentPoint() const { return m_current; }
    const double* WorkOffset() const { return m_offset; }
    int PenDown() const { return m_penDown; }
    bool PlotOpen() const { return m_plotOpen; }

protected:
    long NotifyOwner(TranslatorNotify& record);

    double m_current[3] = {0.0, 0.0, 0.0};
    ITranslatorSink* m_owner;
    bool m_plotOpen = false;
    double m_offset[3] = {0.0, 0.0, 0.0};
    double m_placement[3] = {0.0, 0.0, 0.0};
    bool m_extents = true;
    bool m_draw = true;
    bool m_readingAhead = false;
    bool m_3dMode = true;
    int m_penDown = 0;
    int m_sendAllPenDown = 0;
    int m_lastPercentage = 0;
    double m_rotationCentre[2] = {0.0, 0.0};
    double m_rotationAngle = 0.0;
    double m_rotationSine = 0.0;
    double m_rotationCosine = 1.0;
};
