/*
 * Computes a cubic spline's second derivatives at each knot by building one linear equation per
 * knot and solving them as a tridiagonal system. Each interior row ties three neighbouring moments
 * to the change of slope there: h[i-1]M[i-1] + 2(h[i-1]+h[i])M[i] + h[i]M[i+1] = 6(slope(i) -
 * slope(i-1)). The two end rows depend on the kind. The closed kind wraps its rows around and goes
 * to the cyclic solver, which calls the plain solver twice.
 */
#include "SplineMoments.h"

#include <cstddef>

namespace {

// Solves a tridiagonal system in place (Thomas): sub[i] x[i-1] + diag[i] x[i] + super[i] x[i+1] = rhs[i].
std::vector<double> SolveTridiagonal(std::vector<double> sub, std::vector<double> diag, std::vector<double> super,
                                     std::vector<double> rhs)
{
    const std::size_t n = diag.size();
    // Forward elimination without pivoting, so each reduced diagonal must stay non-zero. sub[0]
    // and super[n-1] are never read here, so cyclic corner terms kept in them do not enter.
    for (std::size_t i = 1; i < n; ++i) {
        double factor = sub[i] / diag[i - 1];
        diag[i] -= factor * super[i - 1];
        rhs[i] -= factor * rhs[i - 1];
    }
    std::vector<double> x(n);
    x[n - 1] = rhs[n - 1] / diag[n - 1];
    // Back substitution from the last row upward. The `i-- > 0` test ends after i = 0 instead of
    // wrapping the unsigned index.
    for (std::size_t i = n - 1; i-- > 0;)
        x[i] = (rhs[i] - super[i] * x[i + 1]) / diag[i];
    return x;
}

// The cyclic form (corner terms sub[0] and super[n-1]) by Sherman-Morrison.
std::vector<double> SolveCyclic(const std::vector<double>& sub, std::vector<double> diag,
                                const std::vector<double>& super, const std::vector<double>& rhs)
{
    const std::size_t n = diag.size();
    double alpha = super[n - 1];  // row n-1, column 0
    double beta = sub[0];         // row 0, column n-1
    // Taking gamma as -diag[0] splits the matrix into a plain tridiagonal one plus u times v, with
    // u = (gamma, 0, ..., alpha) and v = (1, 0, ..., beta/gamma). gamma is non-zero for spline
    // rows, whose diagonals are positive.
    double gamma = -diag[0];
    diag[0] -= gamma;
    diag[n - 1] -= alpha * beta / gamma;
    std::vector<double> x = SolveTridiagonal(sub, diag, super, rhs);
    std::vector<double> u(n, 0.0);
    u[0] = gamma;
    u[n - 1] = alpha;
    std::vector<double> z = SolveTridiagonal(sub, diag, super, u);
    // Rank-one correction factor (v·x) / (1 + v·z), which turns the solution of the altered
    // tridiagonal system into that of the cyclic one.
    double factor = (x[0] + beta * x[n - 1] / gamma) / (1.0 + z[0] + beta * z[n - 1] / gamma);
    for (std::size_t i = 0; i < n; ++i)
        x[i] -= factor * z[i];
    return x;
}

}  // namespace

std::vector<double> SplineMoments(const std::vector<double>& t, const std::vector<double>& y, int kind,
                                  double startCondition, double endCondition)
{
    const std::size_t n = y.size();
    // Needs t strictly rising so that every h is positive; slope(i) divides by h[i].
    std::vector<double> h(n - 1);
    for (std::size_t i = 0; i + 1 < n; ++i)
        h[i] = t[i + 1] - t[i];
    auto slope = [&](std::size_t i) { return (y[i + 1] - y[i]) / h[i]; };

    // With fewer than 3 values the closed kind falls through to the identity end rows below, which
    // makes it natural.
    if (kind == 0 && n >= 3) {
        // Unknowns M0..M(n-2); M(n-1) = M0, and the end's slope meets the start's.
        const std::size_t m = n - 1;
        std::vector<double> sub(m), diag(m), super(m), rhs(m);
        for (std::size_t i = 0; i < m; ++i) {
            // The row before row 0 is the last interval. For example, with n = 4 and m = 3, row 0
            // uses h[2] and slope(2), so the end's slope is joined to the start's.
            std::size_t before = (i + m - 1) % m;
            sub[i] = h[before];
            diag[i] = 2.0 * (h[before] + h[i]);
            super[i] = h[i];
            rhs[i] = 6.0 * (slope(i) - slope(before));
        }
        std::vector<double> moments = SolveCyclic(sub, diag, super, rhs);
        // Repeats M0 as M(n-1), so every kind answers n moments.
        moments.push_back(moments.front());
        return moments;
    }

    // End rows default to M = 0 (diagonal 1, right side 0). Kinds 0 with n < 3, 3 and any other
    // number keep these rows and so give the natural spline.
    std::vector<double> sub(n, 0.0), diag(n, 1.0), super(n, 0.0), rhs(n, 0.0);
    for (std::size_t i = 1; i + 1 < n; ++i) {
        sub[i] = h[i - 1];
        diag[i] = 2.0 * (h[i - 1] + h[i]);
        super[i] = h[i];
        rhs[i] = 6.0 * (slope(i) - slope(i - 1));
    }
    if (kind == 1) {
        diag[0] = 2.0 * h[0];
        super[0] = h[0];
        // Row 0 is 2h0 M0 + h0 M1 = 6(slope(0) - start derivative), which makes the first
        // derivative at t[0] equal startCondition.
        rhs[0] = 6.0 * (slope(0) - startCondition);
        sub[n - 1] = h[n - 2];
        diag[n - 1] = 2.0 * h[n - 2];
        rhs[n - 1] = 6.0 * (endCondition - slope(n - 2));
    } else if (kind == 2) {
        // Keeps the identity rows, so M0 and M(n-1) come out as the given values.
        rhs[0] = startCondition;
        rhs[n - 1] = endCondition;
    }
    return SolveTridiagonal(sub, diag, super, rhs);
}
