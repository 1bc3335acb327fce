/*
 * Wraps one capture file behind a mutex: Start replaces any open file, Stop closes it, and Write
 * appends and flushes each chunk under the lock that the host's Start and Stop also take.
 */
#include "ComtrellCapture.h"

#include "ComtrellError.h"

#include <cerrno>
#include <cstring>

ComtrellCapture::~ComtrellCapture() {
    Stop();
}

void ComtrellCapture::Start(const std::string& path) {
    // Stopping first means that a failed open, or an empty path, leaves no capture running.
    Stop();
    if (path.empty()) return;
    // The open happens outside the lock, so it does not hold up the comms thread's writes.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        throw ComtrellError(comtrell::kErrCapture,
                            "Could not open capture file " + path + ": " + std::strerror(errno));
    }
    std::lock_guard lock(m_mutex);
    m_file = file;
}

void ComtrellCapture::Stop() {
    std::lock_guard lock(m_mutex);
    if (m_file != nullptr) std::fclose(m_file);
    m_file = nullptr;
}

bool ComtrellCapture::IsOn() const {
    std::lock_guard lock(m_mutex);
    return m_file != nullptr;
}

void ComtrellCapture::Write(const void* bytes, std::size_t count) {
    std::lock_guard lock(m_mutex);
    if (m_file == nullptr || count == 0) return;
    std::fwrite(bytes, 1, count, m_file);
    std::fflush(m_file);   // a reader sees the capture as it grows
}
