/*
 * Records the log file's size at construction, then later reads from that offset to the end of the
 * file, dropping each CR.
 */
#include "LogTail.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>

LogTail::LogTail(std::string path) : m_path(std::move(path))
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(m_path, error);
    // A missing or unreadable file counts as empty, so everything found later is new.
    m_start = error ? 0 : size;
}

std::string LogTail::Text() const
{
    std::ifstream file(m_path, std::ios::binary);
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(m_path, error);
    if (!file || error)
        return {};
    // A log emptied meanwhile holds only this conversion's entries.
    file.seekg(static_cast<std::streamoff>(size >= m_start ? m_start : 0));
    std::string text;
    for (std::istreambuf_iterator<char> at(file), end; at != end; ++at) {
        if (*at != '\r')
            text += *at;
    }
    return text;
}
