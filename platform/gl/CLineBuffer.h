#pragma once
// Lines kept in an OpenGL vertex buffer: pairs of vertices of three floats, uploaded once and drawn with one
// call, so that a frame of a million segments costs the rasteriser's time and nothing of the driver's per vertex.
// Made, drawn and released in the context that is current; the owner releases it while that context is current.

#include <cstddef>
#include <functional>
#include <memory>

namespace platform::gl {

class CLineBuffer {
public:
    CLineBuffer() = default;
    ~CLineBuffer() = default;  // the buffer belongs to a context: Release() frees it there
    CLineBuffer(const CLineBuffer&) = delete;
    CLineBuffer& operator=(const CLineBuffer&) = delete;

    // Replaces the lines with `lineCount` lines that `write` puts from the address it is given (x, y, z of each
    // vertex, two vertices a line), straight into the buffer's storage. The storage stays for the next fill that fits in it, so that lines made
    // again for each new view cost neither a copy outside the buffer nor new memory. `write` may fill and draw
    // other buffers meanwhile (never this one). False (no lines) when the context gives no storage.
    bool Fill(std::size_t lineCount, const std::function<void(float*)>& write);
    // The same for lines whose number is known only once written: `write` is given room for `mostLines` and
    // answers how many it wrote (at most that many). They are written outside the buffer first, in memory kept
    // for the next such fill, and the buffer holds only what was written: the driver zeroes new storage whole,
    // and lines merged for the screen are often a small part of the most there could be.
    bool FillUpTo(std::size_t mostLines, const std::function<std::size_t(float*)>& write);
    // FillUpTo in its two steps, for lines made on another thread: WriteUpTo writes them outside the buffer and
    // calls no OpenGL (any thread, while nothing else uses this buffer); UploadWritten puts them into the buffer,
    // in the context. False where the memory or the storage could not be had: no lines.
    bool WriteUpTo(std::size_t mostLines, const std::function<std::size_t(float*)>& write);
    bool UploadWritten();
    // Draws the lines in the current colour; nothing when there are none.
    void Draw() const;
    // Draws `lineCount` of the lines from the `firstLine`-th (those that exist), so that a large buffer can be
    // drawn in pieces.
    void DrawRange(std::size_t firstLine, std::size_t lineCount) const;
    void Release();
    // Forgets the buffer without freeing it (its context is gone).
    void Abandon();

    std::size_t LineCount() const { return m_vertexCount / 2; }

private:
    bool Bind();

    unsigned m_buffer = 0;
    std::size_t m_vertexCount = 0;
    std::size_t m_storageBytes = 0;  // what the buffer's storage holds
    // FillUpTo's lines before they go to the buffer; left uninitialised, so that the pages never written cost
    // nothing.
    std::unique_ptr<float[]> m_written;
    std::size_t m_writtenRoom = 0;  // in lines
    std::size_t m_writtenLines = 0;
    bool m_writeFailed = false;
};

}  // namespace platform::gl
