/*
 * Builds and combines the column-major 4 x 4 matrices the camera uses: orthographic and
 * perspective projections, translations, axis rotations, products, point and direction transforms
 * and an inverse. Every cell is written through Cell(row, column), which stores at index column *
 * 4 + row, so Data() gives OpenGL the layout it loads. Each builder starts from the identity made
 * by the constructor and sets only the cells that differ from it. TransformPoint and Inverse
 * return nothing when w is zero or non-finite, or when no usable pivot is found.
 */
#include "ViewMatrix.h"

#include <cmath>
#include <numbers>

namespace orbicam {

ViewMatrix::ViewMatrix()
{
    for (int i = 0; i < 4; ++i)
        Cell(i, i) = 1;
}

ViewMatrix ViewMatrix::Ortho(double left, double right, double bottom, double top, double nearZ, double farZ)
{
    ViewMatrix m;
    m.Cell(0, 0) = 2 / (right - left);
    m.Cell(1, 1) = 2 / (top - bottom);
    // Negative because the eye looks along -z: z = -near maps to -1 and z = -far maps to +1.
    m.Cell(2, 2) = -2 / (farZ - nearZ);
    m.Cell(0, 3) = -(right + left) / (right - left);
    m.Cell(1, 3) = -(top + bottom) / (top - bottom);
    m.Cell(2, 3) = -(farZ + nearZ) / (farZ - nearZ);
    return m;
}

ViewMatrix ViewMatrix::Perspective(double fovYDegrees, double aspect, double nearZ, double farZ)
{
    // f is the cotangent of half the vertical angle; dividing degrees by 360 rather than 180
    // halves it, so 90 degrees gives tan(45) = 1 and f = 1.
    double f = 1 / std::tan(fovYDegrees * std::numbers::pi / 360);
    ViewMatrix m;
    m.Cell(0, 0) = f / aspect;
    m.Cell(1, 1) = f;
    m.Cell(2, 2) = (farZ + nearZ) / (nearZ - farZ);
    m.Cell(2, 3) = 2 * farZ * nearZ / (nearZ - farZ);
    // Sets w to -z, so points in front of the eye (negative z) get a positive w for the divide.
    m.Cell(3, 2) = -1;
    m.Cell(3, 3) = 0;
    return m;
}

ViewMatrix ViewMatrix::Translation(double x, double y, double z)
{
    ViewMatrix m;
    m.Cell(0, 3) = x;
    m.Cell(1, 3) = y;
    m.Cell(2, 3) = z;
    return m;
}

ViewMatrix ViewMatrix::Rotation(int axis, double degrees)
{
    double radians = degrees * std::numbers::pi / 180;
    double c = std::cos(radians), s = std::sin(radians);
    // The two other axes in cyclic order (0 gives 1, 2; 1 gives 2, 0; 2 gives 0, 1), which keeps
    // the rotation about y right-handed as well.
    int a = (axis + 1) % 3, b = (axis + 2) % 3;
    ViewMatrix m;
    m.Cell(a, a) = c;
    m.Cell(a, b) = -s;
    m.Cell(b, a) = s;
    m.Cell(b, b) = c;
    return m;
}

ViewMatrix ViewMatrix::operator*(const ViewMatrix& right) const
{
    ViewMatrix product;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) {
            double sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += At(row, k) * right.At(k, column);
            product.Cell(row, column) = sum;
        }
    return product;
}

std::optional<Vec3> ViewMatrix::TransformPoint(const Vec3& p) const
{
    double out[4];
    for (int row = 0; row < 4; ++row)
        out[row] = At(row, 0) * p.x + At(row, 1) * p.y + At(row, 2) * p.z + At(row, 3);
    // w is 0 for a point on the eye's plane under a perspective matrix.
    if (out[3] == 0 || !std::isfinite(out[3]))
        return std::nullopt;
    return Vec3{out[0] / out[3], out[1] / out[3], out[2] / out[3]};
}

Vec3 ViewMatrix::TransformDirection(const Vec3& d) const
{
    // The fourth column is left out, so translation does not move a direction.
    return {At(0, 0) * d.x + At(0, 1) * d.y + At(0, 2) * d.z, At(1, 0) * d.x + At(1, 1) * d.y + At(1, 2) * d.z,
            At(2, 0) * d.x + At(2, 1) * d.y + At(2, 2) * d.z};
}

std::optional<ViewMatrix> ViewMatrix::Inverse() const
{
    // Gauss-Jordan elimination with partial pivoting on [A | I].
    double a[4][8];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            a[r][c] = At(r, c);
            a[r][c + 4] = r == c ? 1 : 0;
        }
    for (int c = 0; c < 4; ++c) {
        int pivot = c;
        for (int r = c + 1; r < 4; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[pivot][c]))
                pivot = r;
        // Only exact zeros, denormals or non-finite pivots count as singular.
        if (std::fabs(a[pivot][c]) < 1e-300 || !std::isfinite(a[pivot][c]))
            return std::nullopt;
        if (pivot != c)
            for (int k = 0; k < 8; ++k)
                std::swap(a[c][k], a[pivot][k]);
        // Saved first because the loop below turns a[c][c] into 1 partway through.
        double scale = a[c][c];
        for (int k = 0; k < 8; ++k)
            a[c][k] /= scale;
        // Clears column c in rows above as well as below, so the left half ends as the identity
        // and the right half as the inverse.
        for (int r = 0; r < 4; ++r)
            if (r != c && a[r][c] != 0) {
                double factor = a[r][c];
                for (int k = 0; k < 8; ++k)
                    a[r][k] -= factor * a[c][k];
            }
    }
    ViewMatrix inverse;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            inverse.Cell(r, c) = a[r][c + 4];
    return inverse;
}

}  // namespace orbicam
