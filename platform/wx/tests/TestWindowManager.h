#pragma once
// A window manager (openbox) on the tests' X screen for as long as this lives. The plain test screen has
// none, yet some of wx's ways only show under one: wx shows a window late, once the manager has told the
// size of its frame. Ready() holds once the manager says it answers such requests.

#include <sys/types.h>

namespace platform {

class TestWindowManager {
public:
    TestWindowManager();
    ~TestWindowManager();
    TestWindowManager(const TestWindowManager&) = delete;
    TestWindowManager& operator=(const TestWindowManager&) = delete;

    bool Ready() const { return m_ready; }

private:
    pid_t m_process = -1;
    bool m_ready = false;
};

}  // namespace platform
