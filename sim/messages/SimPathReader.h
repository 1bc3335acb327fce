#pragma once
// Reads the tool paths of jobs beside the line: the translators take a while over a large job, and a
// controller's link goes on answering the master's polls while its planner reads a program. Each reading
// runs on the reader's own thread, in the order the jobs came, and hands its path on when it is done.

#include "SimJobPath.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace sim {

class SimPathReader {
public:
    using PathDone = std::function<void(const SimJobPath& path)>;

    SimPathReader() = default;
    // Waits for a reading under way; readings not begun are dropped.
    ~SimPathReader();
    SimPathReader(const SimPathReader&) = delete;
    SimPathReader& operator=(const SimPathReader&) = delete;

    // Reads the job's path (SimJobPath::Read) on the reader's thread, then calls done there.
    void Read(int typeCode, std::string text, PathDone done);

private:
    struct Reading {
        int typeCode = 0;
        std::string text;
        PathDone done;
    };

    void Run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Reading> m_readings;
    bool m_stopping = false;
    std::thread m_thread;   // started with the first reading
};

}  // namespace sim
