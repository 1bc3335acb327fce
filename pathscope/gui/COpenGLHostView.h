#pragma once
// The base of the preview's OpenGL view: one orbicam::COpenGL (through the window layer) that takes the mouse,
// the keys and the size, plus two interaction modes of the view's own, pick (69) and distance (70), whose clicks
// never reach the camera. The camera is reached through OpenGL(). The free functions draw the preview's marker
// points, segments and cones in the colour words of the profile (red in the low byte).

#include "COpenGLWnd.h"

#include <cstdint>

class COpenGLHostView : public platform::COpenGLWnd {
public:
    static constexpr int kPickMode = 69;
    static constexpr int kDistanceMode = 70;

    COpenGLHostView(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                    const wxSize& size = wxDefaultSize);

    // Id -1 (nothing picked) clears the manipulated object and the fit-selected box; other ids do nothing here.
    virtual void OnSelectObject(int objectId);
    // 69 and 70 are the view's own; any other mode is the camera's (1 zoom, 2 pan, 3 rotate).
    virtual void SetInteractionMode(int mode);
    virtual int GetInteractionMode() const;

    // Key events in the desktop's terms: virtual key number, repeat count, flags. Both reach the camera.
    virtual void KeyDown(unsigned key, unsigned repeat, unsigned flags);
    virtual void KeyUp(unsigned key, unsigned repeat, unsigned flags);

protected:
    void CreateScene() override;
    void OnKeyDown(wxKeyEvent& event) override;
    void OnKeyUp(wxKeyEvent& event) override;
    void OnLeftDown(wxMouseEvent& event) override;
    void OnLeftUp(wxMouseEvent& event) override;
    void OnMotion(wxMouseEvent& event) override;
    bool InOwnMode() const { return m_pickMode || m_distanceMode; }

private:
    bool m_pickMode = false;
    bool m_distanceMode = false;
};

// The colour rule of the preview's points and lines: each channel plus 128, taken as a signed byte, so that 128 to
// 255 map onto none to full intensity and lower values give none.
void SetPreviewColor(std::uint32_t colorWord);
// A point of size 4; drawn in 2-D when its z is exactly 0.
void DrawMarkerPoint(std::uint32_t colorWord, const double point[3]);
// One line; drawn in 2-D when both z values are exactly 0.
void DrawSegment(std::uint32_t colorWord, const double from[3], const double to[3]);
// The two vertices of a segment by the same 2-D rule, for callers that draw many between one glBegin and glEnd.
void SegmentVertices(const double from[3], const double to[3]);
// A filled cone along +Z from the current origin: the base radius, top radius 0, 15 slices, 10 stacks.
void DrawCone(double radius, double height);
