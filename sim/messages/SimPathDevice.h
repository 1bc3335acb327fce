#pragma once
// The output device through which the simulated machine reads a job's tool path: the preview device of the
// translators cuts arcs and curves into straight segments, and this device keeps each segment as a move of
// the path with the feed in effect and whether it is a rapid move (G&M code: the rapid mode of G00; HPGL: the
// pen is up). Every move is kept, drawn with the pen up or down, since the machine travels both.

#include "CVideoDevice.h"
#include "SimJobPath.h"
#include "TranslatorNotify.h"

namespace sim {

// ITranslatorSink comes first: the preview device is handed this object as its geometry sink while it is made.
class SimPathDevice final : public ITranslatorSink, public CVideoDevice {
public:
    enum class RapidRule {
        MotionMode,   // G&M code: rapid from G00 (slew_mode) until a cutting move (machine_mode)
        PenUp,        // HPGL: every move with the pen up
    };

    // `unitMillimetres`: how many millimetres one unit of the translator's output is.
    SimPathDevice(SimJobPath& path, RapidRule rule, double unitMillimetres);

    long Notify(TranslatorNotify& record) override;
    bool Pen(int number, int down, bool draw) override;
    bool Feedrate(float rate, bool perSecond, bool zOnly) override;
    bool SendText(const char* text) override;
    bool KeepsExtents() const override { return false; }

private:
    SimJobPath& m_path;
    RapidRule m_rule;
    double m_unit;
    bool m_rapidMode = false;
    double m_feed = 0.0;    // mm/s of moves in X or Y
    double m_zFeed = 0.0;   // mm/s of moves along Z alone
};

}  // namespace sim
