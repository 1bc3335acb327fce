#pragma once
// An ellipse or elliptical arc of a drawing as one contour of circular arcs that pass through points of the
// true ellipse. The points are spaced so that the curvature changes by equal steps between neighbours, gaps
// of two drawing units or more get extra points, and each arc runs through three consecutive points.

#include "CPoint3D.h"

#include <memory>
#include <vector>

class CContour;
class CGeomElement;

struct EllipseInput {
    double cx = 0.0, cy = 0.0;  // centre
    double mx = 0.0, my = 0.0;  // major-axis end, relative to the centre
    double ratio = 0.0;         // minor to major axis
    double startParam = 0.0;    // radians
    double endParam = 0.0;
};

// The most quadrant points an ellipse may ask for; a larger one is refused rather than fill the memory.
inline constexpr double kMostEllipsePoints = 1e6;

// The contour, or null when an axis is shorter than 0.0001, the ellipse is too large, or its pieces do not
// make one chain.
std::unique_ptr<CContour> ApproximateEllipse(const EllipseInput& ellipse);

// Normalises a parameter into [0, 2π]: not a number gives 0, whole turns are taken off.
double NormaliseEllipseParameter(double value);

double DistanceSquared2D(const CPoint3D& p, const CPoint3D& q);

// The points A0 … An of the first quadrant, refined so that no gap reaches two units: B0 = (a, 0) … BN = (0, b).
// Empty when more than kMostEllipsePoints would be needed.
std::vector<CPoint3D> EllipseQuadrantPoints(double a, double b);

// Appends an element to the last contour of the chain list when it starts where that contour ends, else
// starts a new contour with it.
void AppendToChain(std::vector<std::unique_ptr<CContour>>& chains, std::unique_ptr<CGeomElement> element);
