/*
 * Puts line segments into one OpenGL array buffer and draws them. Fill maps the buffer and lets a
 * callback write vertices straight into it, or into a copied vector when mapping fails. FillUpTo,
 * or WriteUpTo followed by UploadWritten, first writes into reusable host memory and uploads only
 * the lines actually written. Every fill passes through Bind, which zeroes the vertex count, so a
 * fill that fails leaves nothing to draw.
 */
#include "CLineBuffer.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <new>
#include <vector>

namespace platform::gl {

namespace {

constexpr std::size_t kFloatsPerLine = 6;

}  // namespace

bool CLineBuffer::Bind()
{
    if (m_buffer == 0)
        glGenBuffers(1, &m_buffer);
    m_vertexCount = 0;
    if (m_buffer == 0)
        return false;
    glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
    return true;
}

bool CLineBuffer::FillUpTo(std::size_t mostLines, const std::function<std::size_t(float*)>& write)
{
    return WriteUpTo(mostLines, write) && UploadWritten();
}

bool CLineBuffer::WriteUpTo(std::size_t mostLines, const std::function<std::size_t(float*)>& write)
{
    m_writtenLines = 0;
    m_writeFailed = false;
    // Host memory only grows: room for 1000 lines followed by a request for 400 keeps the
    // 1000-line allocation.
    if (mostLines > m_writtenRoom) {
        m_written.reset(new (std::nothrow) float[mostLines * kFloatsPerLine]);
        m_writtenRoom = m_written ? mostLines : 0;
        // A failed allocation sets m_writeFailed, so a later UploadWritten also reports false and
        // clears the lines.
        if (!m_written) {
            m_writeFailed = true;
            m_vertexCount = 0;  // nothing drawn rather than stale lines
            return false;
        }
    }
    // The callback's answer is clamped so that a larger count can never make UploadWritten copy
    // past the host memory.
    m_writtenLines = std::min(write(m_written.get()), mostLines);
    return true;
}

bool CLineBuffer::UploadWritten()
{
    if (m_writeFailed) {
        m_vertexCount = 0;
        return false;
    }
    const std::size_t lineCount = m_writtenLines;
    return Fill(lineCount, [&](float* out) { std::copy_n(m_written.get(), lineCount * kFloatsPerLine, out); });
}

bool CLineBuffer::Fill(std::size_t lineCount, const std::function<void(float*)>& write)
{
    if (!Bind())
        return false;
    const std::size_t floats = lineCount * kFloatsPerLine;
    const std::size_t bytes = floats * sizeof(float);
    // New storage only when the lines outgrow it, or when they would leave most of it unused.
    if (bytes > m_storageBytes || bytes < m_storageBytes / 4) {
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), nullptr, GL_DYNAMIC_DRAW);
        // A buffer the driver could not hold draws nothing rather than reading past its end.
        m_storageBytes = glGetError() == GL_NO_ERROR ? bytes : 0;
    }
    bool filled = false;
    // An empty fill succeeds without mapping anything, and the vertex count becomes 0.
    if (bytes == 0) {
        filled = true;
    } else if (m_storageBytes >= bytes) {
        void* storage = glMapBufferRange(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), GL_MAP_WRITE_BIT);
        if (storage != nullptr) {
            write(static_cast<float*>(storage));
            glBindBuffer(GL_ARRAY_BUFFER, m_buffer);  // `write` may have drawn from other buffers
            filled = glUnmapBuffer(GL_ARRAY_BUFFER) == GL_TRUE;
        } else {
            // A context that cannot map the buffer takes the lines as a copy.
            std::vector<float> lines(floats);
            write(lines.data());
            glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
            glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), lines.data());
            filled = true;
        }
        // A GL error from the map, the write or the upload turns the fill into no lines.
        filled = glGetError() == GL_NO_ERROR && filled;
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    m_vertexCount = filled ? lineCount * 2 : 0;
    return filled;
}

void CLineBuffer::Draw() const
{
    DrawRange(0, LineCount());
}

void CLineBuffer::DrawRange(std::size_t firstLine, std::size_t lineCount) const
{
    const std::size_t lines = LineCount();
    if (m_buffer == 0 || firstLine >= lines)
        return;
    lineCount = std::min(lineCount, lines - firstLine);
    glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
    glEnableClientState(GL_VERTEX_ARRAY);
    // The null pointer is offset 0 into the bound buffer, with the vertices packed as three floats
    // each.
    glVertexPointer(3, GL_FLOAT, 0, nullptr);
    glDrawArrays(GL_LINES, static_cast<GLint>(firstLine * 2), static_cast<GLsizei>(lineCount * 2));
    glDisableClientState(GL_VERTEX_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void CLineBuffer::Release()
{
    if (m_buffer != 0)
        glDeleteBuffers(1, &m_buffer);
    Abandon();
}

void CLineBuffer::Abandon()
{
    m_buffer = 0;
    m_vertexCount = 0;
    m_storageBytes = 0;
    m_written.reset();
    m_writtenRoom = 0;
    m_writtenLines = 0;
}

}  // namespace platform::gl
