#include "CLineBuffer.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

namespace platform::gl {

bool CLineBuffer::Upload(const std::vector<float>& vertices)
{
    if (m_buffer == 0)
        glGenBuffers(1, &m_buffer);
    if (m_buffer == 0) {
        m_vertexCount = 0;
        return false;
    }
    glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)),
                 vertices.empty() ? nullptr : vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // A buffer the driver could not hold draws nothing rather than reading past its end.
    m_vertexCount = glGetError() == GL_NO_ERROR ? vertices.size() / 3 / 2 * 2 : 0;
    return m_vertexCount == vertices.size() / 3 / 2 * 2;
}

void CLineBuffer::Draw() const
{
    if (m_buffer == 0 || m_vertexCount == 0)
        return;
    glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, nullptr);
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(m_vertexCount));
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
}

}  // namespace platform::gl
