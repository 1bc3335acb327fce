#pragma once
// Second derivatives ("moments") of the cubic spline through values over a rising parameter, for the
// preview's splines. Kinds: 0 closed (periodic), 1 first derivatives given at both ends, 2 second derivatives
// given, 3 natural (second derivatives 0).

#include <vector>

// `t` strictly rising, the same size as `y` (at least 2). A closed spline needs 3 values; with fewer it is
// natural.
std::vector<double> SplineMoments(const std::vector<double>& t, const std::vector<double>& y, int kind,
                                  double startCondition, double endCondition);
