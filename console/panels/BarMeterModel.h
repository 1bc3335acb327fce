#pragma once
// Everything the bar window shows, without the window: range, value (held in the range) and test value, and
// where the bar and its zero line go in a window of a given size.

#include "NPoint.h"
#include "NRect.h"

namespace ZEL {

class BarMeterModel {
public:
    struct Geometry {
        NRect bar;         // client coordinates; empty when nothing is filled
        NPoint zeroFrom;   // the zero line
        NPoint zeroTo;
    };

    // The smaller becomes the minimum; the value is held in the new range.
    void SetRange(double a, double b);
    // Ignored in test mode; below the minimum (or not a number) the minimum, above the maximum the maximum.
    void SetValue(double value);
    void SetTestValue(double value);
    void SetTestMode(bool on);
    void SetHorizontal(bool horizontal) { m_horizontal = horizontal; }

    double GetValue() const { return m_value; }
    bool IsHorizontal() const { return m_horizontal; }

    // The bar in a client area of the size (one pixel of frame on each side). It grows from the offset of zero;
    // where that offset reaches the bar's end (a range above zero, or one ending at or below zero) the range
    // fills from the bar's start instead; an empty range shows no bar.
    Geometry Layout(int width, int height) const;

private:
    // The filled stretch [from, to) along a bar of the length.
    void Fill(int length, int& zero, int& from, int& to) const;

    double m_minimum = 0;
    double m_maximum = 100.0;
    double m_value = 0;
    bool m_horizontal = false;
    double m_testValue = 50.0;
    bool m_testMode = false;
};

}  // namespace ZEL
