#pragma once
// A C stream that writes into memory, for writers that take a FILE*: the bytes can then go to their file in
// one checked step.

#include <cstdio>
#include <string_view>

class MemoryStream {
public:
    MemoryStream();
    ~MemoryStream();
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;

    // Null when the stream could not be made.
    std::FILE* File() const { return m_file; }
    // Flushes and closes the stream; its bytes stay readable. False when the stream failed.
    bool Close();
    std::string_view Bytes() const;

private:
    char* m_data = nullptr;
    std::size_t m_size = 0;
    std::FILE* m_file = nullptr;
};
