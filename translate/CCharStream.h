#pragma once
// A read-only character stream over text the caller owns: the translators read the job text in place.

#include <string>

class CCharStream {
public:
    CCharStream(const char* text, long length) : m_text(text), m_length(length) {}

    // The next character (0..255), or -1 at the end of the text.
    int Get() { return m_position < m_length ? static_cast<unsigned char>(m_text[m_position++]) : -1; }
    int Peek() const { return m_position < m_length ? static_cast<unsigned char>(m_text[m_position]) : -1; }
    long Tell() const { return m_position; }
    // Clamped to the text.
    void Seek(long position) { m_position = position < 0 ? 0 : (position > m_length ? m_length : position); }
    bool AtEnd() const { return m_position >= m_length; }
    long Length() const { return m_length; }
    // The text itself, for a reader that scans ahead in place.
    const char* Text() const { return m_text; }
    // The characters from `from` up to `to`, both clamped to the text.
    std::string Slice(long from, long to) const
    {
        from = from < 0 ? 0 : (from > m_length ? m_length : from);
        to = to < from ? from : (to > m_length ? m_length : to);
        return std::string(m_text + from, static_cast<std::size_t>(to - from));
    }

private:
    const char* m_text;
    long m_length;
    long m_position = 0;
};
