/*
 * Searches every serial port for a controller on a worker thread. Start launches Run, which lists
 * the ports and hands each to SearchPort. SearchPort walks DetectionTries until the link's echo
 * test answers, and Finish reports the outcome. The atomics m_stop and m_done are shared between
 * the user-interface thread and the worker; a stop silences every later report, including Finish.
 */
#include "ControllerDetector.h"

#include "MotionpanelStrings.h"

namespace motionpanel {

const std::vector<DetectionTry>& DetectionTries()
{
    // A function-local static is built once, on first use, even when threads race. Parity 2 is
    // even and 0 is none; 9600 comes first, then each higher rate with even parity before none.
    static const std::vector<DetectionTry> tries{
        {9600, 0, "Testing 9600 (None)..."},  {19200, 2, "Testing 19.2 (Even)..."},
        {19200, 0, "Testing 19.2 (None)..."}, {38400, 2, "Testing 38.4 (Even)..."},
        {38400, 0, "Testing 38.4 (None)..."}, {57600, 2, "Testing 57.6 (Even)..."},
        {57600, 0, "Testing 57.6 (None)..."},
    };
    return tries;
}

ControllerDetector::ControllerDetector(PortLister ports, LinkFactory links, DetectorView view)
    : m_ports(std::move(ports)), m_links(std::move(links)), m_view(std::move(view))
{
}

ControllerDetector::~ControllerDetector()
{
    // Stopping before joining lets a running search end at its next check rather than running
    // through every try.
    RequestStop();
    Join();
}

void ControllerDetector::Start()
{
    // Assigning to a still-joinable std::thread would terminate the program, so the previous
    // worker is waited for first.
    Join();
    // The flags are cleared here, before the worker exists: a stop asked for at once is then not lost.
    m_stop = 0;
    m_done = 0;
    m_worker = std::thread([this] { Run(); });
}

void ControllerDetector::Join()
{
    if (m_worker.joinable())
        m_worker.join();
}

void ControllerDetector::Run()
{
    // Cleared here too, for when Run is called directly on the calling thread without Start.
    m_done = 0;
    std::unique_ptr<station::MotionpanelControllerLink> link = m_links();
    if (m_view.waitCursor)
        m_view.waitCursor(true);
    int found = 0;
    const std::optional<std::vector<std::string>> ports = m_ports();
    if (!ports) {
        if (!Stopped())
            m_view.showError(kNoPortListText, kNoPortListCaption);
    } else {
        for (const std::string& port : *ports)
            if (!SearchPort(*link, port, found))
                break;
    }
    if (!Stopped())
        Finish(found);
    if (m_view.waitCursor)
        m_view.waitCursor(false);
    // The link is released before m_done is set, so Done() implies the link is closed.
    link.reset();
    m_done = 1;
}

bool ControllerDetector::SearchPort(station::MotionpanelControllerLink& link, const std::string& port, int& found)
{
    if (Stopped())
        return false;
    m_view.setPortText("Communications Port (" + port + ")");
    for (const DetectionTry& attempt : DetectionTries()) {
        if (Stopped())
            return false;
        m_view.setStatusText(attempt.status);
        // The echo test can block for a while; the check after it drops an answer that arrives
        // once a stop was asked for.
        const bool answered = link.EchoTest(port, attempt.baud, attempt.parity);
        if (Stopped())
            return false;
        if (answered) {
            m_view.addFound(FoundController{port, attempt.baud, attempt.parity});
            ++found;
            break;
        }
    }
    // The link is closed after every port, whether or not anything answered.
    link.Close();
    return true;
}

void ControllerDetector::Finish(int found)
{
    m_view.setPortText("");
    m_view.setStatusText("Testing Complete!");
    m_view.showResult(*LoadString(found > 0 ? IDS_DETECTED : IDS_NOT_DETECTED));
    m_view.enableBackAndFinish();
}

}  // namespace motionpanel
