/*
 * Keeps a camera for one OpenGL surface: a reference point, three rotation angles, a look distance
 * and a wanted half width and height, which key, drag, resize, fit and setter calls change. The
 * projection and model-view matrices are never stored; each is rebuilt from that state whenever
 * drawing, UpdateViewProjection or a point mapping needs it. Attach must succeed first, since
 * drawing and UpdateViewProjection do nothing without a surface whose context can be made current.
 * FitAll and FitSelected act only after a box was given through SetFitAllInfo or
 * SetFitSelectedInfo. A frame is DrawBegin, which clears and loads both matrices, then the
 * caller's drawing, then DrawEnd, which flushes and swaps.
 */
#include "COpenGL.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orbicam {

namespace {

constexpr unsigned kLeftButtonFlag = 0x0001;  // mouse flags: the left button is down
// ApplyDrag raises this to the pixel count, so 10 pixels up zooms in by about 1.105 and a downward
// drag gives a negative power, which zooms out.
constexpr double kDragZoomPerPixel = 1.01;    // a drag of one pixel upward zooms in by this factor
constexpr double kDragDegreesPerPixel = 0.5;
constexpr double kKeyPanShare = 0.1;  // an arrow key moves the view by this share of the window

// Float arguments widen to double; one NaN or infinity makes the setters below ignore the whole
// call.
bool AllFinite(std::initializer_list<double> values)
{
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

}  // namespace

COpenGL::COpenGL() = default;
COpenGL::~COpenGL() = default;

// ---- window events ----

int COpenGL::Attach(IOpenGLSurface* surface, int /*flags*/)
{
    // Cleared first, so a failed attach leaves no surface and later drawing calls return at once.
    m_surface = nullptr;
    if (!surface || !surface->MakeCurrent())
        return -1;
    m_surface = surface;
    // Both sizes stay at least 1, so Aspect, PixelSize and the window-to-world mapping never
    // divide by zero.
    m_width = std::max(1, surface->Width());
    m_height = std::max(1, surface->Height());
    SetOpenGLContextDefaults();
    return 0;
}

void COpenGL::Release()
{
    m_surface = nullptr;
    m_dragFrom.reset();
}

void COpenGL::OnKeyDown(unsigned key, unsigned /*repeat*/, unsigned /*flags*/)
{
    // Steps are in pixels: in an 800 by 600 window an arrow moves 80 or 60 pixels, which
    // PanByPixels turns into world units.
    double stepX = kKeyPanShare * m_width, stepY = kKeyPanShare * m_height;
    switch (key) {
    case Keys::kLeft: PanByPixels(-stepX, 0); break;
    case Keys::kRight: PanByPixels(stepX, 0); break;
    case Keys::kUp: PanByPixels(0, stepY); break;
    case Keys::kDown: PanByPixels(0, -stepY); break;
    case Keys::kAdd: ZoomIn(); break;
    case Keys::kSubtract: ZoomOut(); break;
    case Keys::kHome: FitAll(); break;
    // Keys not handled return here, so the surface is not invalidated for them.
    default: return;
    }
    if (m_surface)
        m_surface->Invalidate();
}

void COpenGL::OnKeyUp(unsigned, unsigned, unsigned) {}

void COpenGL::OnLButtonDown(unsigned /*flags*/, const ClientPoint* point)
{
    if (point)
        m_dragFrom = *point;
}

void COpenGL::OnLButtonUp(unsigned /*flags*/, const ClientPoint* point)
{
    if (point && m_dragFrom)
        ApplyDrag(*point);
    // Any release ends the drag, even one without a point.
    m_dragFrom.reset();
}

void COpenGL::OnMouseMove(unsigned flags, const ClientPoint* point)
{
    // A drag whose button went up outside the window ends at the next move without the button.
    if (!(flags & kLeftButtonFlag)) {
        m_dragFrom.reset();
        return;
    }
    if (point && m_dragFrom)
        ApplyDrag(*point);
}

void COpenGL::OnSize(unsigned /*type*/, int width, int height)
{
    width = std::max(1, width);
    height = std::max(1, height);
    // In mode 1 the wanted extents grow with the window, so a pixel keeps its world size: widening
    // from 400 to 800 pixels doubles m_wantedHalfWidth. Otherwise they stay, and ViewHalfHeight
    // fits the same extents into the new shape.
    if (m_resizingMode == 1) {
        m_wantedHalfWidth *= double(width) / m_width;
        m_wantedHalfHeight *= double(height) / m_height;
    }
    m_width = width;
    m_height = height;
}

void COpenGL::ApplyDrag(const ClientPoint& point)
{
    // Client rows grow downward, the view's upward.
    double dx = point.x - m_dragFrom->x;
    double dy = m_dragFrom->y - point.y;
    // The start moves to the current point, so each event applies only the motion since the
    // previous one.
    m_dragFrom = point;
    if (dx == 0 && dy == 0)
        return;
    switch (m_mode) {
    case kZoomMode: ZoomIn(std::pow(kDragZoomPerPixel, dy)); break;
    case kPanMode: PanByPixels(dx, dy); break;
    case kRotateMode:
        // Horizontal motion turns about Y and vertical about X, half a degree per pixel: 20 pixels
        // to the right adds 10 degrees about Y.
        m_rotations[1] += dx * kDragDegreesPerPixel;
        m_rotations[0] -= dy * kDragDegreesPerPixel;
        break;
    default: return;
    }
    if (m_surface)
        m_surface->Invalidate();
}

void COpenGL::PanByPixels(double dx, double dy)
{
    // The scene follows the pointer: the reference point moves the other way, in the view's own axes.
    double size = PixelSize();
    // The inverse turns a direction in the view's axes into world axes; if it cannot be inverted
    // the pan is dropped.
    auto toWorld = Rotations().Inverse();
    if (!toWorld)
        return;
    // Pixels become world units through PixelSize: a half height of 5 in a 500-pixel-high window
    // gives 0.02, so 100 pixels is 2 units.
    Vec3 shift = toWorld->TransformDirection({-dx * size, -dy * size, 0});
    m_reference.x += shift.x;
    m_reference.y += shift.y;
    m_reference.z += shift.z;
}

// ---- context ----

bool COpenGL::wglMakeCurrent()
{
    return m_surface && m_surface->MakeCurrent();
}

void COpenGL::SetOpenGLContextDefaults()
{
    glShadeModel(GL_SMOOTH);
    glEnable(GL_NORMALIZE);
    glDepthFunc(GL_LEQUAL);
    // Alignment 1 lets pixel rows be read and written with no padding at row ends.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glEnable(GL_LIGHT0);
}

void COpenGL::SetBackgroundColor(std::uint32_t colorWord)
{
    // The low byte is red, then green, then blue: 0x0000FF gives (1, 0, 0).
    SetBackgroundColor((colorWord & 0xFF) / 255.0f, ((colorWord >> 8) & 0xFF) / 255.0f,
                       ((colorWord >> 16) & 0xFF) / 255.0f);
}

void COpenGL::SetBackgroundColor(float red, float green, float blue)
{
    m_background[0] = std::clamp(red, 0.0f, 1.0f);
    m_background[1] = std::clamp(green, 0.0f, 1.0f);
    m_background[2] = std::clamp(blue, 0.0f, 1.0f);
}

void COpenGL::GetBackgroundColor(float rgb[3]) const
{
    std::copy(m_background, m_background + 3, rgb);
}

// ---- projection ----

void COpenGL::SetOrthoProjection()
{
    m_perspective = false;
}

void COpenGL::SetPerspectiveProjection()
{
    m_perspective = true;
}

void COpenGL::SetViewAngle(double degrees)
{
    // Only angles strictly between 0 and 180 are kept, so the tangent of half the angle in
    // EyeDistance stays positive and finite.
    if (std::isfinite(degrees) && degrees > 0 && degrees < 180)
        m_viewAngle = degrees;
}

void COpenGL::SetNearClippingDistance(double distance)
{
    if (std::isfinite(distance))
        m_nearClip = distance;
}

double COpenGL::GetNearClippingDistance() const
{
    // A set distance wins until Frame resets it.
    if (m_nearClip)
        return *m_nearClip;
    double eye = EyeDistance();
    // After Frame with a radius of 10, the orthographic eye distance is 30, so near is 10 and far
    // 50. In perspective near is kept at one thousandth of the eye distance or more, so it stays
    // positive.
    double derived = eye - 2 * m_sceneRadius;
    return m_perspective ? std::max(derived, eye * 0.001) : derived;
}

void COpenGL::SetFarClippingDistance(double distance)
{
    if (std::isfinite(distance))
        m_farClip = distance;
}

double COpenGL::GetFarClippingDistance() const
{
    return m_farClip ? *m_farClip : EyeDistance() + 2 * m_sceneRadius;
}

void COpenGL::UpdateViewProjection()
{
    if (!m_surface || !m_surface->MakeCurrent())
        return;
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixd(ProjectionMatrix().Data());
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixd(ModelViewMatrix().Data());
}

// ---- camera ----

void COpenGL::SetReferencePoint(float x, float y, float z)
{
    if (AllFinite({x, y, z}))
        m_reference = {x, y, z};
}

void COpenGL::GetReferencePoint(float point[3]) const
{
    point[0] = float(m_reference.x);
    point[1] = float(m_reference.y);
    point[2] = float(m_reference.z);
}

void COpenGL::SetLookDistance(double distance)
{
    if (std::isfinite(distance) && distance > 0)
        m_lookDistance = distance;
}

double COpenGL::GetLookDistance() const
{
    return EyeDistance();
}

void COpenGL::SetLookRotations(float aboutX, float aboutY, float aboutZ)
{
    if (!AllFinite({aboutX, aboutY, aboutZ}))
        return;
    m_rotations[0] = aboutX;
    m_rotations[1] = aboutY;
    m_rotations[2] = aboutZ;
}

void COpenGL::GetLookRotations(float rotations[3]) const
{
    for (int i = 0; i < 3; ++i)
        rotations[i] = float(m_rotations[i]);
}

Vec3 COpenGL::EyeOffset() const
{
    auto toWorld = Rotations().Inverse();
    // The eye sits along the view's +Z axis turned into world axes; without an inverse the
    // unturned axis is used.
    return toWorld ? toWorld->TransformDirection({0, 0, EyeDistance()}) : Vec3{0, 0, EyeDistance()};
}

void COpenGL::GetEyePoint(float point[3]) const
{
    const Vec3 offset = EyeOffset();
    point[0] = float(m_reference.x + offset.x);
    point[1] = float(m_reference.y + offset.y);
    point[2] = float(m_reference.z + offset.z);
}

void COpenGL::SetEyePoint(float x, float y, float z, int /*flag*/)
{
    if (!AllFinite({x, y, z}))
        return;
    // The eye lies along Rx(-a) Ry(-b) (0, 0, 1) = (-sin b, sin a cos b, cos a cos b) from the reference point;
    // the rotation about Z, applied last, only turns the picture about the line of sight.
    const Vec3 toEye{x - m_reference.x, y - m_reference.y, z - m_reference.z};
    const double distance = std::hypot(toEye.x, toEye.y, toEye.z);
    // An eye on the reference point gives no direction, so the call is ignored.
    if (!(distance > 0))
        return;
    const Vec3 u{toEye.x / distance, toEye.y / distance, toEye.z / distance};
    // By the formula above u.x is -sin b, so b is -asin(u.x), clamped against rounding: an eye
    // straight along +X gives -90 degrees.
    m_rotations[1] = -std::asin(std::clamp(u.x, -1.0, 1.0)) * 180 / std::numbers::pi;
    // Looking straight along X leaves the angle about X undefined, so it keeps its old value; the
    // rotation about Z is never changed here.
    if (std::hypot(u.y, u.z) > 1e-12)
        m_rotations[0] = std::atan2(u.y, u.z) * 180 / std::numbers::pi;
    m_lookDistance = distance;
}

// ---- fit and zoom ----

void COpenGL::SetFitAllInfo(float xLow, float xHigh, float yLow, float yHigh, float zLow, float zHigh)
{
    if (!AllFinite({xLow, xHigh, yLow, yHigh, zLow, zHigh}))
        return;
    // Each axis is sorted, so low and high may come in either order.
    m_fitBox = Box{{std::min(xLow, xHigh), std::min(yLow, yHigh), std::min(zLow, zHigh)},
                   {std::max(xLow, xHigh), std::max(yLow, yHigh), std::max(zLow, zHigh)}};
}

void COpenGL::SetFitAllInfo(const float box[6])
{
    SetFitAllInfo(box[0], box[1], box[2], box[3], box[4], box[5]);
}

void COpenGL::FitAll()
{
    if (m_fitBox)
        Frame(*m_fitBox);
}

void COpenGL::SetFitSelectedInfo(float xLow, float xHigh, float yLow, float yHigh, float zLow, float zHigh)
{
    if (!AllFinite({xLow, xHigh, yLow, yHigh, zLow, zHigh}))
        return;
    m_selectedBox = Box{{std::min(xLow, xHigh), std::min(yLow, yHigh), std::min(zLow, zHigh)},
                        {std::max(xLow, xHigh), std::max(yLow, yHigh), std::max(zLow, zHigh)}};
}

void COpenGL::FitSelected()
{
    if (m_selectedBox)
        Frame(*m_selectedBox);
}

void COpenGL::Frame(const Box& box)
{
    Vec3 centre{(box.low[0] + box.high[0]) / 2, (box.low[1] + box.high[1]) / 2, (box.low[2] + box.high[2]) / 2};
    // The box's half extents along the view's axes, from its eight corners turned as the view turns them.
    ViewMatrix turn = Rotations();
    double half[3] = {0, 0, 0};
    double radius = 0;
    for (int corner = 0; corner < 8; ++corner) {
        // Bits 0, 1 and 2 of the corner index pick the high or low side along X, Y and Z, covering
        // all eight corners.
        Vec3 offset{(corner & 1 ? box.high[0] : box.low[0]) - centre.x,
                    (corner & 2 ? box.high[1] : box.low[1]) - centre.y,
                    (corner & 4 ? box.high[2] : box.low[2]) - centre.z};
        Vec3 v = turn.TransformDirection(offset);
        half[0] = std::max(half[0], std::fabs(v.x));
        half[1] = std::max(half[1], std::fabs(v.y));
        radius = std::max(radius, std::hypot(v.x, v.y, v.z));
    }
    m_reference = centre;
    if (half[0] <= 0 && half[1] <= 0)
        half[0] = half[1] = 1;  // a point: show a unit around it
    m_wantedHalfWidth = half[0] / kFitShare;
    m_wantedHalfHeight = half[1] / kFitShare;
    // The radius is at least 1; the look distance becomes three radii, and clearing the set clip
    // distances lets near and far be derived from this radius.
    m_sceneRadius = std::max(radius, 1.0);
    m_lookDistance = 3 * m_sceneRadius;
    m_nearClip.reset();
    m_farClip.reset();
}

void COpenGL::ZoomIn(double factor)
{
    if (!std::isfinite(factor) || factor <= 0)
        return;
    // Dividing shrinks the visible area: a factor of 2 halves both wanted extents.
    m_wantedHalfWidth /= factor;
    m_wantedHalfHeight /= factor;
}

void COpenGL::ZoomOut(double factor)
{
    // ZoomOut(2) is ZoomIn(0.5), which doubles the extents.
    if (std::isfinite(factor) && factor > 0)
        ZoomIn(1 / factor);
}

// ---- window and world ----

double COpenGL::Aspect() const
{
    return double(m_width) / m_height;
}

double COpenGL::ViewHalfHeight() const
{
    // Both wanted extents must fit: wanting 4 by 3 in a 2:1 window gives max(3, 4 / 2) = 3, so the
    // half width becomes 6. Zero, negative or non-finite results fall back to 1.
    double half = std::max(m_wantedHalfHeight, m_wantedHalfWidth / Aspect());
    return half > 0 && std::isfinite(half) ? half : 1.0;
}

double COpenGL::ViewHalfWidth() const
{
    return ViewHalfHeight() * Aspect();
}

double COpenGL::EyeDistance() const
{
    if (!m_perspective)
        return m_lookDistance;
    // In perspective the look distance is not used; the eye is placed so the view angle spans
    // ViewHalfHeight at the reference point. At 90 degrees the distance equals that half height.
    return ViewHalfHeight() / std::tan(m_viewAngle * std::numbers::pi / 360);
}

double COpenGL::PixelSize() const
{
    // World units per pixel, measured along the window's height.
    return 2 * ViewHalfHeight() / m_height;
}

ViewMatrix COpenGL::Rotations() const
{
    // X first, then Y, then Z: the X view (90, 270, 0) looks along X, the Y view (90, 0, 0) along Y.
    return ViewMatrix::Rotation(2, m_rotations[2]) * ViewMatrix::Rotation(1, m_rotations[1]) *
           ViewMatrix::Rotation(0, m_rotations[0]);
}

ViewMatrix COpenGL::ProjectionMatrix() const
{
    double nearZ = GetNearClippingDistance(), farZ = GetFarClippingDistance();
    // Far is pushed past near so the projection never has an empty or inverted depth range.
    if (farZ <= nearZ)
        farZ = nearZ + 1;
    if (m_perspective)
        return ViewMatrix::Perspective(m_viewAngle, Aspect(), std::max(nearZ, 1e-6), farZ);
    double hw = ViewHalfWidth(), hh = ViewHalfHeight();
    return ViewMatrix::Ortho(-hw, hw, -hh, hh, nearZ, farZ);
}

ViewMatrix COpenGL::ModelViewMatrix() const
{
    // The reference point moves to the origin, is turned, then is pushed EyeDistance down -Z, so
    // the eye sits at the origin looking along -Z.
    return ViewMatrix::Translation(0, 0, -EyeDistance()) * Rotations() *
           ViewMatrix::Translation(-m_reference.x, -m_reference.y, -m_reference.z);
}

bool COpenGL::GetWindowPointWorldCoordinates(double x, double y, float world[3]) const
{
    auto inverse = (ProjectionMatrix() * ModelViewMatrix()).Inverse();
    if (!inverse)
        return false;
    // Window coordinates become normalized ones, with y 0 at the bottom of the view.
    double ndcX = 2 * x / m_width - 1, ndcY = 2 * y / m_height - 1;
    auto nearPoint = inverse->TransformPoint({ndcX, ndcY, -1});
    auto farPoint = inverse->TransformPoint({ndcX, ndcY, 1});
    if (!nearPoint || !farPoint)
        return false;
    Vec3 d{farPoint->x - nearPoint->x, farPoint->y - nearPoint->y, farPoint->z - nearPoint->z};
    double length = std::hypot(d.x, d.y, d.z);
    if (!(length > 0))
        return false;
    // A ray almost parallel to the z = 0 plane has no usable crossing, so the point on the ray
    // nearest the reference point is returned.
    if (std::fabs(d.z) < 1e-9 * length) {
        // Edge on: the plane through the reference point that faces the eye.
        double t = ((m_reference.x - nearPoint->x) * d.x + (m_reference.y - nearPoint->y) * d.y +
                    (m_reference.z - nearPoint->z) * d.z) /
                   (length * length);
        world[0] = float(nearPoint->x + t * d.x);
        world[1] = float(nearPoint->y + t * d.y);
        world[2] = float(nearPoint->z + t * d.z);
        return true;
    }
    // Otherwise the ray meets the z = 0 plane at this t, and z is written as exactly 0.
    double t = -nearPoint->z / d.z;
    world[0] = float(nearPoint->x + t * d.x);
    world[1] = float(nearPoint->y + t * d.y);
    world[2] = 0;
    return true;
}

std::optional<Vec3> COpenGL::GetWorldPointWindowCoordinates(double x, double y, double z) const
{
    auto eye = ModelViewMatrix().TransformPoint({x, y, z});
    // In perspective, points at or behind the eye plane have no window position.
    if (!eye || (m_perspective && eye->z >= 0))
        return std::nullopt;
    auto ndc = ProjectionMatrix().TransformPoint(*eye);
    if (!ndc)
        return std::nullopt;
    // Normalized coordinates become pixels and a depth from 0 to 1: x 0 in an 800-pixel window
    // gives 400.
    return Vec3{(ndc->x + 1) / 2 * m_width, (ndc->y + 1) / 2 * m_height, (ndc->z + 1) / 2};
}

// ---- drawing ----

void COpenGL::DrawBegin(int /*flags*/)
{
    if (!m_surface || !m_surface->MakeCurrent())
        return;
    glViewport(0, 0, m_width, m_height);
    glClearColor(m_background[0], m_background[1], m_background[2], 1.0f);
    glClearDepth(m_clearDepth);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Depth testing and lighting are set again each frame from the stored flags.
    if (m_depthTest)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
    if (m_lighting)
        glEnable(GL_LIGHTING);
    else
        glDisable(GL_LIGHTING);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixd(ProjectionMatrix().Data());
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixd(ModelViewMatrix().Data());
}

void COpenGL::DrawEnd(int /*flags*/)
{
    // Unlike DrawBegin this does not make the context current; it relies on the one DrawBegin made
    // current.
    if (!m_surface)
        return;
    glFlush();
    m_surface->SwapBuffers();
}

}  // namespace orbicam
