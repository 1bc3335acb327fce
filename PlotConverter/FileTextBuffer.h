#pragma once
// Zero-filled memory of its own for a file's text read whole, asked of the kernel directly rather than of the
// heap: the kernel may back it with huge pages, so a plot of tens of megabytes is read with a few dozen page
// faults instead of one every 4 KiB, and there is no zero-fill of its own before the read. The text already
// parsed can be given back while the rest is read.

#include <cstddef>

class FileTextBuffer {
public:
    FileTextBuffer() = default;
    ~FileTextBuffer();
    FileTextBuffer(const FileTextBuffer&) = delete;
    FileTextBuffer& operator=(const FileTextBuffer&) = delete;

    // Replaces the buffer by one of `size` zero bytes; false when the memory cannot be had.
    bool Allocate(std::size_t size);
    char* data() const { return m_data; }
    std::size_t size() const { return m_size; }
    // Gives back the memory of the whole huge pages before the place that are not given back yet; the text
    // there must not be read again.
    void ReleaseBefore(const char* place);

private:
    void Free();

    char* m_data = nullptr;
    char* m_releasedUpTo = nullptr;
    std::size_t m_size = 0;
};
