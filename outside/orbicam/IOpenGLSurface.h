#pragma once
// What COpenGL needs of the window it draws: the window layer (wx, or a test) fills it in.

namespace orbicam {

class IOpenGLSurface {
public:
    virtual ~IOpenGLSurface() = default;

    // Makes the window's OpenGL context current on the calling thread; false when there is none.
    virtual bool MakeCurrent() = 0;
    virtual void SwapBuffers() = 0;
    // The client area in pixels.
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // Asks for a repaint of the whole window.
    virtual void Invalidate() = 0;
};

}  // namespace orbicam
