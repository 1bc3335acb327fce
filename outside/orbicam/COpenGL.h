#pragma once
// The camera and OpenGL state of one window: projection (orthographic or perspective), a camera orbiting a
// reference point, the fit-all box, zoom, and mouse and key interaction (1 zoom, 2 pan, 3 rotate). The
// matrices are computed here, not read back from OpenGL, so window-to-world conversions work without a
// context. Only Attach, DrawBegin, DrawEnd and the context calls touch OpenGL. docs/orbicam.md describes
// the camera model, the fit margin, the mouse and the keys.

#include "IOpenGLSurface.h"
#include "ViewMatrix.h"

#include <cstdint>
#include <optional>

namespace orbicam {

// Key codes of the key operations (the desktop's virtual key numbers).
namespace Keys {
constexpr unsigned kShift = 0x10;
constexpr unsigned kHome = 0x24;
constexpr unsigned kLeft = 0x25;
constexpr unsigned kUp = 0x26;
constexpr unsigned kRight = 0x27;
constexpr unsigned kDown = 0x28;
constexpr unsigned kAdd = 0x6B;
constexpr unsigned kSubtract = 0x6D;
}  // namespace Keys

// A point of the window's client area in pixels, counted from the top left as mouse events give it.
struct ClientPoint {
    int x = 0;
    int y = 0;
};

class COpenGL {
public:
    static constexpr int kZoomMode = 1;
    static constexpr int kPanMode = 2;
    static constexpr int kRotateMode = 3;
    // The share of the window's width and height that FitAll gives the box; the rest is margin.
    static constexpr double kFitShare = 0.9;

    COpenGL();
    virtual ~COpenGL();
    COpenGL(const COpenGL&) = delete;
    COpenGL& operator=(const COpenGL&) = delete;

    // ---- window events (the window layer routes them here) ----
    // Binds the window; makes its context current and sets the context defaults. Negative when the
    // surface has no context (the window layer then does not create the window).
    virtual int Attach(IOpenGLSurface* surface, int flags);
    virtual void Release();
    virtual void OnKeyDown(unsigned key, unsigned repeat, unsigned flags);
    virtual void OnKeyUp(unsigned key, unsigned repeat, unsigned flags);
    virtual void OnLButtonDown(unsigned flags, const ClientPoint* point);
    virtual void OnLButtonUp(unsigned flags, const ClientPoint* point);
    virtual void OnMouseMove(unsigned flags, const ClientPoint* point);
    virtual void OnSize(unsigned type, int width, int height);

    // ---- context ----
    bool wglMakeCurrent();
    void SetOpenGLContextDefaults();
    void SetClearValue(double depth) { m_clearDepth = depth; }
    double GetClearValue() const { return m_clearDepth; }
    void SetDepthTestMode(int on) { m_depthTest = on != 0; }
    int GetDepthTestMode() const { return m_depthTest ? 1 : 0; }
    void SetLightingMode(int on) { m_lighting = on != 0; }
    int GetLightingMode() const { return m_lighting ? 1 : 0; }
    // A colour word as the desktop writes it: red in the low byte, then green, then blue.
    void SetBackgroundColor(std::uint32_t colorWord);
    void SetBackgroundColor(float red, float green, float blue);
    void GetBackgroundColor(float rgb[3]) const;
    // 0: a resize keeps the visible area (the box stays in view); 1: it keeps the scale.
    void SetWindowResizingMode(int mode) { m_resizingMode = mode; }
    int GetWindowResizingMode() const { return m_resizingMode; }

    // ---- projection ----
    void SetOrthoProjection();
    void SetPerspectiveProjection();
    bool IsOrthoProjection() const { return !m_perspective; }
    bool IsPerspectiveProjection() const { return m_perspective; }
    void SetViewAngle(double degrees);
    double GetViewAngle() const { return m_viewAngle; }
    // Explicit clipping distances from the eye; FitAll replaces them with ones that hold the box.
    void SetNearClippingDistance(double distance);
    double GetNearClippingDistance() const;
    void SetFarClippingDistance(double distance);
    double GetFarClippingDistance() const;
    void UpdateViewProjection();

    // ---- camera ----
    void SetReferencePoint(float x, float y, float z);
    void GetReferencePoint(float point[3]) const;
    // The eye's distance from the reference point (orthographic projection; a perspective view derives it
    // from the zoom and the view angle).
    void SetLookDistance(double distance);
    double GetLookDistance() const;
    // Rotations of the scene about the X, Y and Z axes, in degrees, applied X first.
    void SetLookRotations(float aboutX, float aboutY, float aboutZ);
    void GetLookRotations(float rotations[3]) const;
    // The eye: the reference point plus the look distance toward the viewer.
    void GetEyePoint(float point[3]) const;
    // Moves the eye about the reference point: the look distance becomes the distance between them and the
    // rotations about X and Y turn to look from the eye (the one about Z is kept). An eye on the reference
    // point is ignored. The flag is accepted for the callers' sake.
    void SetEyePoint(float x, float y, float z, int flag = 1);

    // ---- fit and zoom ----
    void SetFitAllInfo(float xLow, float xHigh, float yLow, float yHigh, float zLow, float zHigh);
    void SetFitAllInfo(const float box[6]);  // the same order
    void UnsetFitAllInfo() { m_fitBox.reset(); }
    bool IsFitAllInfo() const { return m_fitBox.has_value(); }
    // Centres the box and scales it to kFitShare of the window's width or height, whichever is tighter.
    void FitAll();
    // The selection's box; FitSelected frames it as FitAll frames the whole.
    void SetFitSelectedInfo(float xLow, float xHigh, float yLow, float yHigh, float zLow, float zHigh);
    void UnsetFitSelectedInfo() { m_selectedBox.reset(); }
    bool IsFitSelectedInfo() const { return m_selectedBox.has_value(); }
    void FitSelected();
    void ZoomIn(double factor = 1.25);
    void ZoomOut(double factor = 1.25);

    // ---- interaction ----
    void SetInteractionMode(int mode) { m_mode = mode; }
    int GetInteractionMode() const { return m_mode; }
    // The object that drags would move; -1 is none. Picking does not go beyond none here.
    void SetManipulatedObject(int objectId) { m_manipulatedObject = objectId; }
    int GetManipulatedObject() const { return m_manipulatedObject; }

    // ---- window and world ----
    // The world point on the plane z = 0 under window point (x, y), counted in pixels from the bottom left
    // as OpenGL counts them. When the line of sight runs along that plane, the point on the plane through the
    // reference point that faces the eye instead, so that the coordinates stay finite. False (and the result
    // untouched) only when the camera has no inverse.
    bool GetWindowPointWorldCoordinates(double x, double y, float world[3]) const;
    // The window point (from the bottom left) where a world point appears; nothing behind a perspective eye.
    std::optional<Vec3> GetWorldPointWindowCoordinates(double x, double y, double z) const;
    ViewMatrix ProjectionMatrix() const;
    ViewMatrix ModelViewMatrix() const;
    int WindowWidth() const { return m_width; }
    int WindowHeight() const { return m_height; }
    // World units per pixel at the reference point.
    double WorldUnitsPerPixel() const { return PixelSize(); }

    // ---- drawing ----
    // Makes the context current, sets the viewport, clears, loads the projection and modelview matrices.
    void DrawBegin(int flags);
    // Flushes and swaps the buffers.
    void DrawEnd(int flags);

private:
    double Aspect() const;
    double ViewHalfHeight() const;
    double ViewHalfWidth() const;
    double EyeDistance() const;
    ViewMatrix Rotations() const;
    double PixelSize() const;  // world units per pixel at the reference point
    void PanByPixels(double dx, double dy);
    void ApplyDrag(const ClientPoint& point);
    Vec3 EyeOffset() const;  // from the reference point to the eye, in world axes

    IOpenGLSurface* m_surface = nullptr;
    int m_width = 1;
    int m_height = 1;

    bool m_depthTest = false;
    bool m_lighting = false;
    double m_clearDepth = 1.0;
    float m_background[3] = {0, 0, 0};
    int m_resizingMode = 0;

    bool m_perspective = false;
    double m_viewAngle = 30.0;
    // The half extents the view must show; the window's shape widens one of them.
    double m_wantedHalfWidth = 1.0;
    double m_wantedHalfHeight = 1.0;
    Vec3 m_reference{};
    double m_lookDistance = 10.0;
    double m_rotations[3] = {0, 0, 0};
    double m_sceneRadius = 100.0;  // sets the derived clipping distances
    std::optional<double> m_nearClip;
    std::optional<double> m_farClip;

    struct Box {
        double low[3];
        double high[3];
    };
    void Frame(const Box& box);  // centres and scales the view on the box
    std::optional<Box> m_fitBox;
    std::optional<Box> m_selectedBox;
    int m_manipulatedObject = -1;

    int m_mode = kZoomMode;
    std::optional<ClientPoint> m_dragFrom;
};

}  // namespace orbicam
