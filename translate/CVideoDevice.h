#pragma once
// The preview device: moves, arcs, helices and splines become straight segments in space, sent to the
// geometry sink with the begin, end and extents of the drawing. It refuses nothing and never throws.

#include "COutputDevice.h"
#include "TranslateExport.h"

class TRANSLATE_EXPORT CVideoDevice : public COutputDevice {
public:
    // `geometry` receives the drawing; `owner` the start and percentage records.
    CVideoDevice(ITranslatorSink* geometry, ITranslatorSink* owner);
    ~CVideoDevice() override;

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
    bool FindLimits() override;
    bool Pen(int number, int down, bool draw) override;
    bool KeepsExtents() const override;
    Modes SaveModes() const override;
    void RestoreModes(const Modes& modes) override;

    const double* Minimum() const { return m_minimum; }
    const double* Maximum() const { return m_maximum; }

private:
    void DrawLine(const double* from, const double* to, int colour);
    void DrawTo(double x, double y, double z, int colour);
    // One cubic Bézier piece: start point and the three control offsets relative to it, per axis.
    struct Piece {
        double p[2], c1[2], c2[2], c3[2];
    };
    void DrawPiece(const Piece& piece, int colour, int depth);
    void SendGeometry(TranslatorNotify& record);

    bool m_penDraw = true;
    double m_minimum[3] = {10000.0, 10000.0, 10000.0};
    double m_maximum[3] = {-10000.0, -10000.0, -10000.0};
    double m_splineOrigin[2] = {0.0, 0.0};
    ITranslatorSink* m_geometry;
};
