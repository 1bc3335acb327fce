#pragma once
// A 4 x 4 matrix of doubles in OpenGL's column-major order, with the few transforms the camera needs. The
// camera builds its own matrices so that window-to-world conversions never read back OpenGL state.

#include <array>
#include <optional>

namespace orbicam {

struct Vec3 {
    double x = 0, y = 0, z = 0;
};

class ViewMatrix {
public:
    ViewMatrix();  // the identity

    static ViewMatrix Ortho(double left, double right, double bottom, double top, double nearZ, double farZ);
    static ViewMatrix Perspective(double fovYDegrees, double aspect, double nearZ, double farZ);
    static ViewMatrix Translation(double x, double y, double z);
    // A right-handed rotation about one of the coordinate axes (0 x, 1 y, 2 z).
    static ViewMatrix Rotation(int axis, double degrees);

    ViewMatrix operator*(const ViewMatrix& right) const;
    // The point with w = 1 through the matrix, divided by the resulting w; nothing when w is 0.
    std::optional<Vec3> TransformPoint(const Vec3& point) const;
    // The direction (w = 0) through the upper 3 x 3 part.
    Vec3 TransformDirection(const Vec3& direction) const;
    std::optional<ViewMatrix> Inverse() const;

    const double* Data() const { return m_m.data(); }
    double At(int row, int column) const { return m_m[column * 4 + row]; }

private:
    double& Cell(int row, int column) { return m_m[column * 4 + row]; }

    std::array<double, 16> m_m{};
};

}  // namespace orbicam
