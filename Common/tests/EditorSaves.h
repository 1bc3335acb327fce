#pragma once
// A text editor saving a file again and again as vim and nano save it: the file is emptied, then written, in
// place, with the editor's moment between the two, then left alone a little before the next save. Runs on a
// thread of its own until it is stopped or destroyed; the versions are written in turn. It notes how long each
// save left the file empty: on a loaded machine the editor itself may be held up between the two steps, and a
// file empty for longer than a reader's settle time is empty for that reader.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class EditorSaves {
public:
    EditorSaves(std::string path, std::vector<std::string> versions,
                std::chrono::microseconds emptyFor = std::chrono::microseconds(1500),
                std::chrono::microseconds idle = std::chrono::milliseconds(3))
        : m_path(std::move(path)), m_versions(std::move(versions)), m_emptyFor(emptyFor), m_idle(idle),
          m_thread([this] { Run(); })
    {
    }
    ~EditorSaves() { Stop(); }
    EditorSaves(const EditorSaves&) = delete;
    EditorSaves& operator=(const EditorSaves&) = delete;

    void Stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    int Saves() const { return m_saves; }
    using Clock = std::chrono::steady_clock;
    // The longest time a save that overlaps the span kept the file empty.
    std::chrono::milliseconds LongestEmptyBetween(Clock::time_point from, Clock::time_point to) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Clock::duration longest{};
        for (const auto& [emptied, written] : m_empty)
            if (emptied <= to && written >= from)
                longest = std::max(longest, written - emptied);
        return std::chrono::duration_cast<std::chrono::milliseconds>(longest);
    }
    // Whether a save failed to write (the test then knows its file was not the editor's).
    bool Failed() const { return m_failed; }

private:
    void Run()
    {
        for (std::size_t n = 0; !m_stop; ++n) {
            const auto emptied = Clock::now();
            const int fd = ::open(m_path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
            if (fd < 0) {
                m_failed = true;
                return;
            }
            std::this_thread::sleep_for(m_emptyFor);
            const std::string& text = m_versions[n % m_versions.size()];
            if (::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
                m_failed = true;
            const auto written = Clock::now();
            ::close(fd);
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_empty.emplace_back(emptied, written);
            }
            ++m_saves;
            std::this_thread::sleep_for(m_idle);
        }
    }

    std::string m_path;
    std::vector<std::string> m_versions;
    std::chrono::microseconds m_emptyFor;
    std::chrono::microseconds m_idle;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_saves{0};
    std::atomic<bool> m_failed{false};
    mutable std::mutex m_mutex;
    std::vector<std::pair<Clock::time_point, Clock::time_point>> m_empty;
    std::thread m_thread;
};
