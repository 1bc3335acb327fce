#pragma once
// A machining operation of a contour. The converters never make one, but contours copy, transform, reverse and
// free them. The five contours are owned; the tool and the marker are not.

#include <memory>

class CContour;
class CGeomElement;
class CToolDefinition;

class CContourOperation {
public:
    // Tool kinds that select how an operation is cut.
    static constexpr short kKindPathA = 260;
    static constexpr short kKindOffsetStart = 515;
    static constexpr short kKindPathB = 769;

    CContourOperation();
    ~CContourOperation();
    CContourOperation(const CContourOperation&) = delete;
    CContourOperation& operator=(const CContourOperation&) = delete;

    // A copy with copies of its contours.
    std::unique_ptr<CContourOperation> Clone() const;
    void Rotate(double sine, double cosine, double cx, double cy);
    void Translate(double dx, double dy, double dz);
    void Scale(double sx, double sy, double sz);
    // Only a bare path (no lead-in, second or lead-out contour, no marker, no compensation) turns round.
    void Reverse();

    CToolDefinition* tool = nullptr;
    std::unique_ptr<CContour> leadIn;
    std::unique_ptr<CContour> second;
    std::unique_ptr<CContour> path;
    std::unique_ptr<CContour> further;
    std::unique_ptr<CContour> leadOut;
    CGeomElement* marker = nullptr;
    int intField = 0;
    int passCount = 0;
    double step = 0.0;
    unsigned char flag1 = 0;
    unsigned char flag2 = 0;
    short compensationSide = 0; // -1 right, 1 left, 0 none

private:
    template <typename Action> void ForEachContour(Action action);
};
