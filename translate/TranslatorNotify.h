#pragma once
// The record every output of a translator travels in, and the sink that receives it. A record lives on the
// translator's stack and is valid only during the Notify call that delivers it.

#include "TranslateExport.h"

class ITranslatorSink;

namespace TranslatorChannel {
inline constexpr unsigned kStatus = 100;    // job start and percentage
inline constexpr unsigned kText = 101;      // controller command text
inline constexpr unsigned kGeometry = 102;  // preview geometry
}  // namespace TranslatorChannel

namespace TranslatorEvent {
inline constexpr int kText = 1044;      // value: characters still to be taken; text: the first of them
inline constexpr int kSegment = 1046;   // colour, first point to second point
inline constexpr int kBegin = 1047;     // begin of the drawing (sender: the geometry sink)
inline constexpr int kEnd = 1048;       // end of the drawing
inline constexpr int kExtents = 1049;   // first point the minimum, second the maximum
inline constexpr int kStart = 1050;     // job start, value 0
inline constexpr int kPercent = 1051;   // value: the percentage
}  // namespace TranslatorEvent

struct TranslatorNotify {
    ITranslatorSink* sender = nullptr;
    unsigned channel = 0;
    int event = 0;
    int value = 0;
    // Text records: the text, terminated by a zero byte behind the `value` characters.
    const char* text = nullptr;
    // Segment records: RGB with red in the low byte.
    int colour = 0;
    double first[3] = {0.0, 0.0, 0.0};
    double second[3] = {0.0, 0.0, 0.0};
};

// A receiver of translator output. For a text record it answers the number of characters it took (0 or more:
// the rest is offered again), or a negative number to refuse the text; other answers are not looked at.
class TRANSLATE_EXPORT ITranslatorSink {
public:
    virtual ~ITranslatorSink() = default;
    virtual long Notify(TranslatorNotify& record) = 0;
};
