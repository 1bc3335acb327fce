#pragma once
// Morphel, the job translation library of the preview: CNC (G&M code), HPGL or Tarvo job text becomes motion
// records and statistics, reported to the caller's callback while MorphelStep runs. Sessions are int handles;
// several run at once on different threads, each with its own translator. docs/morphel.md tells the whole
// behaviour (breaks, sheets, ports, the time estimate).

#include <cstdint>

#define MORPHEL_EXPORT __attribute__((visibility("default")))

// A point of a motion record.
struct MotionPoint {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

// Record types.
namespace MotionType {
inline constexpr int kMove = 1;
inline constexpr int kArcSegment = 2;
inline constexpr int kHelixSegment = 3;
inline constexpr int kSplineSegment = 4;
inline constexpr int kBezierSegment = 5;
inline constexpr int kArc = 6;
inline constexpr int kPoint = 7;
inline constexpr int kRasterBegin = 8;
inline constexpr int kRasterRows = 9;
inline constexpr int kRasterEnd = 10;
inline constexpr int kOtherMove = 11;
inline constexpr int kSlew = 12;
inline constexpr int kArc3DSegment = 13;
inline constexpr int kPeckDrill = 14;
inline constexpr int kOtherMove2 = 15;
inline constexpr int kDrill = 16;
inline constexpr int kDrillDetail = 17;
inline constexpr int kGangDrill = 18;
inline constexpr int kJobExtents = 19;
}  // namespace MotionType

// One motion record. Which fields a type fills:
//   1-5, 11-15: start, end.  6: start (where the arc is drawn from), centreX, centreY, radius, startAngle,
//   endAngle, angleStep (degrees).  7: start (the point), value.  8: start.x/y (origin), resolutionX/Y (pixels
//   per unit), pixelsPerRow, rows.  9: rowCount, rowBytes (rowCount × pixels-per-row grey bytes).  16, 17: drillX,
//   drillY, zTop, zBottom, diameter, number.  18: first.x/y, second.x/y, diameter, zTop, zBottom.  19: end (the
//   largest X, Y and Z).
struct MotionRecord {
    int type = 0;
    int kind = 0;  // the tool number; 0 for a slew (type 1)
    MotionPoint start;
    MotionPoint end;
    double centreX = 0.0, centreY = 0.0, radius = 0.0, startAngle = 0.0, endAngle = 0.0, angleStep = 0.0;
    int value = 0;
    double resolutionX = 0.0, resolutionY = 0.0;
    int pixelsPerRow = 0, rows = 0;
    int rowCount = 0;
    const unsigned char* rowBytes = nullptr;
    double drillX = 0.0, drillY = 0.0, zTop = 0.0, zBottom = 0.0, diameter = 0.0;
    std::int16_t number = 0;
    MotionPoint first;
    MotionPoint second;
};

// A block of records; the receiver sets the count to 0 once it has dispatched them.
struct MotionBlock {
    unsigned count = 0;
    MotionRecord* records = nullptr;
};

namespace MorphelCode {
inline constexpr unsigned kText = 101;
inline constexpr unsigned kMotion = 102;
}  // namespace MorphelCode

namespace MorphelSubcode {
inline constexpr int kText = 2001;        // text channel: one controller text (textLength characters)
inline constexpr int kTextBegin = 2002;   // text channel: before the session's first text
inline constexpr int kTextClear = 2003;   // text channel: clear (never sent by this library)
inline constexpr int kJobStart = 2004;    // motion channel
inline constexpr int kMotion = 2005;      // motion channel: block
inline constexpr int kJobEnd = 2006;      // motion channel
inline constexpr int kRasterAlongY = 2007;
inline constexpr int kRasterAlongX = 2008;
inline constexpr int kRasterOther = 2009;
inline constexpr int kRasterBottomUp = 2010;
}  // namespace MorphelSubcode

// One notification. Valid only during the callback that delivers it.
struct MorphelNotify {
    void* sender = nullptr;  // the context given to MorphelStart
    unsigned id = 0;         // not used
    unsigned code = 0;       // MorphelCode
    int subcode = 0;         // MorphelSubcode
    int textLength = 0;      // 2001
    const char* text = nullptr;     // 2001: not necessarily terminated at textLength
    MotionBlock* block = nullptr;   // 2005
};

// The receiver. Its answer below 0 ends the running step at once with what was finished.
using MorphelCallback = long (*)(void* context, const MorphelNotify& notify);

// Break kinds and output masks.
namespace MorphelBreak {
inline constexpr int kPoint = 1;
inline constexpr int kNextContour = 2;
inline constexpr int kSingleCommand = 4;
inline constexpr int kToolChange = 0x40;
inline constexpr int kSheet = 0x80;
inline constexpr int kOutputAll = 0x0F;
inline constexpr int kOutputSuppressed = 0x100;
inline constexpr int kOutputStepMode = 0x8F;
}  // namespace MorphelBreak

// MorphelGetSetInfo ids of this library's own.
namespace MorphelInfo {
// Where the last step opened a sheet: the count of characters of its text up to the end of the opening command
// (M90, IN, start_plot) that opened the last sheet opened in it; -1 when it opened none.
inline constexpr int kSheetOpenedAt = 0x2A;
// The sheets opened so far in the session.
inline constexpr int kSheetsOpened = 0x2B;
}  // namespace MorphelInfo

extern "C" {
// 3 Tarvo, 1 CNC (an M90 line), 2 HPGL (an IN command), 0 none; reads at most `count` bytes.
MORPHEL_EXPORT int MorphelGetFileType(const char* bytes, int count);
// A session: mode 1 also sends the controller texts on the text channel, 2 does not; `fileType` 1 CNC, 2 HPGL,
// 3 or 4 Tarvo; `flags` the first output mask. 0 when the type is unknown.
MORPHEL_EXPORT int MorphelStart(int mode, MorphelCallback callback, void* context, const char* projectPath,
                                int fileType, int reserved, int flags);
// Consumes whole commands from the start of `text` and writes their length back into `*count`. Result: low
// byte the status (0; 1 for a bad handle or a null text or count), bits 8 up the break that stopped the step.
MORPHEL_EXPORT int MorphelStep(int handle, const char* text, int* count);
MORPHEL_EXPORT int MorphelBreakSet(int handle, int kinds, int outputMask);
MORPHEL_EXPORT int MorphelBreakSheet(int handle, int sheet);
MORPHEL_EXPORT int MorphelBreakXYZ(int handle, int axes, const double* point, double tolerance);
MORPHEL_EXPORT double MorphelGetSetInfo(int handle, int id, double argument);
// Safe on any handle, also one already ended.
MORPHEL_EXPORT int MorphelEnd(int handle);
}
