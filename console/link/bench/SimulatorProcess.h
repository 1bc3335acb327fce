#pragma once
// The simulated controller as a separate process (kelvanesim), so that the benchmark's own CPU time
// is the master station's alone.

#include <string>
#include <sys/types.h>
#include <vector>

namespace bench {

class SimulatorProcess {
public:
    SimulatorProcess() = default;
    ~SimulatorProcess();
    SimulatorProcess(const SimulatorProcess&) = delete;
    SimulatorProcess& operator=(const SimulatorProcess&) = delete;

    // Starts the program with the arguments and reads the device path it prints; false with a reason.
    bool Start(const std::string& program, const std::vector<std::string>& arguments, std::string& error);
    // Ends it with SIGTERM and waits for it.
    void Stop();

    const std::string& DevicePath() const { return m_devicePath; }

private:
    bool ReadDevicePath(int fd, std::string& error);

    pid_t m_pid = -1;
    std::string m_devicePath;
};

}  // namespace bench
