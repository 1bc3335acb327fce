#pragma once
// What a session reads of the job text itself, beside the translators: where the whole commands of a block end,
// the origin port lines that stand before the opening command, and the CNC lines that the
// controller's dialect allows but the G&M translator refuses (one-digit G and M numbers, "'" comment lines).

#include <string>
#include <vector>

namespace JobTextScan {

enum Language { kCnc = 1, kHpgl = 2, kTarvo = 3 };

// The length of the block's whole commands: up to the last CR or LF (CNC, Tarvo), or the last ";", CR or LF
// (HPGL); 0 when the block holds none.
long ConsumableEnd(Language language, const char* text, long count);

// An origin port line at `at` ("G98 P<port> D<value>" or "ZO <port>,<value>;"), with `next` just past it.
bool ReadPortLine(Language language, const char* text, long at, long count, int& port, int& value, long& next);

// CNC text as the G&M translator reads it: one-digit G and M command numbers widened to two digits, "'" comment
// lines emptied (their line ends kept). `map` lets a position in the widened text be turned back.
class CncWidening {
public:
    // False when nothing needed widening (the text is read as it stands and `Text` is not to be used).
    bool Widen(const char* text, long count);
    const std::string& Text() const { return m_text; }
    // The position in the original text of a line start (or the end) of the widened text.
    long Original(long widened) const;

private:
    struct Line {
        long widened;
        long original;
        long originalLength;
    };
    std::string m_text;
    std::vector<Line> m_lines;
};

}  // namespace JobTextScan
