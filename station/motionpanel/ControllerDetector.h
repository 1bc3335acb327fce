#pragma once
// Looks for controllers on every serial port: each port is tried at seven settings in a fixed order until the
// link's echo test answers, and every port that answers is reported as found. It runs on a worker thread of
// its own and tells what it does through the view's callbacks, which run on that thread (a window turns them
// into calls on its own thread). The user-interface thread asks it to stop; the flag is looked at after every
// try and before every report, and once it is set nothing more is reported. Done() turns true when the worker
// has finished, its link closed.

#include "CControllerLink.h"
#include "FoundController.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace motionpanel {

struct DetectionTry {
    int baud;
    int parity;
    const char* status;
};
// The settings in the order they are tried.
const std::vector<DetectionTry>& DetectionTries();

struct DetectorView {
    std::function<void(const std::string&)> setPortText;     // "Checking:"
    std::function<void(const std::string&)> setStatusText;   // "Status:"
    std::function<void(const FoundController&)> addFound;
    std::function<void(const std::string&)> showResult;      // the text under the list, shown at the end
    std::function<void()> enableBackAndFinish;
    std::function<void(bool waiting)> waitCursor;
    // A message box titled caption (the port list could not be read).
    std::function<void(const std::string& text, const std::string& caption)> showError;
};

class ControllerDetector {
public:
    // The serial port names; nothing when they cannot be listed.
    using PortLister = std::function<std::optional<std::vector<std::string>>()>;
    using LinkFactory = std::function<std::unique_ptr<station::MotionpanelControllerLink>()>;

    static constexpr const char* kNoPortListText =
        "Registry Entry \\HKEY_LOCAL_MACHINE\\HARDWARE\\DEVICEMAP\\SERIALCOMM unavailable!";
    static constexpr const char* kNoPortListCaption = "ERROR";

    ControllerDetector(PortLister ports, LinkFactory links, DetectorView view);
    ~ControllerDetector();
    ControllerDetector(const ControllerDetector&) = delete;
    ControllerDetector& operator=(const ControllerDetector&) = delete;

    // Starts a search on the worker thread (after the previous one has ended).
    void Start();
    // The search itself, on the calling thread.
    void Run();
    void RequestStop() { m_stop = 1; }
    bool Done() const { return m_done != 0; }
    // Waits for the worker thread to end.
    void Join();

private:
    bool Stopped() const { return m_stop != 0; }
    // False when a stop was asked for before anything was found on the port.
    bool SearchPort(station::MotionpanelControllerLink& link, const std::string& port, int& found);
    void Finish(int found);

    PortLister m_ports;
    LinkFactory m_links;
    DetectorView m_view;
    std::atomic<int> m_stop{0};
    std::atomic<int> m_done{1};
    std::thread m_worker;
};

}  // namespace motionpanel
