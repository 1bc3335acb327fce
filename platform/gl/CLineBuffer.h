#pragma once
// Lines kept in an OpenGL vertex buffer: pairs of vertices of three floats, uploaded once and drawn with one
// call, so that a frame of a million segments costs the rasteriser's time and nothing of the driver's per vertex.
// Made, drawn and released in the context that is current; the owner releases it while that context is current.

#include <cstddef>
#include <vector>

namespace platform::gl {

class CLineBuffer {
public:
    CLineBuffer() = default;
    ~CLineBuffer() = default;  // the buffer belongs to a context: Release() frees it there
    CLineBuffer(const CLineBuffer&) = delete;
    CLineBuffer& operator=(const CLineBuffer&) = delete;

    // Replaces the lines: x, y, z of each vertex, two vertices a line. False when the context gives no buffer.
    bool Upload(const std::vector<float>& vertices);
    // Draws the lines in the current colour; nothing when there are none.
    void Draw() const;
    void Release();
    // Forgets the buffer without freeing it (its context is gone).
    void Abandon();

    std::size_t LineCount() const { return m_vertexCount / 2; }

private:
    unsigned m_buffer = 0;
    std::size_t m_vertexCount = 0;
};

}  // namespace platform::gl
