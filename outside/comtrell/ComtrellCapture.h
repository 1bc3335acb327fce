#pragma once
// One capture file of the link (input or output): the bytes as they travel, appended as they go. A new
// capture truncates its file. Thread-safe: the comms thread writes while the host starts and stops captures.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

class ComtrellCapture {
public:
    ComtrellCapture() = default;
    ~ComtrellCapture();
    ComtrellCapture(const ComtrellCapture&) = delete;
    ComtrellCapture& operator=(const ComtrellCapture&) = delete;

    // Starts capturing into the file (an empty path stops). Throws ComtrellError when it cannot be opened;
    // the previous capture has stopped then.
    void Start(const std::string& path);
    void Stop();
    bool IsOn() const;
    void Write(const void* bytes, std::size_t count);

private:
    mutable std::mutex m_mutex;
    std::FILE* m_file = nullptr;
};
