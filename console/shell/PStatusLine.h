#pragma once
// What the main window's message pane says of the controllers: per controller the news of its job (a run
// finished, a job cut off by a lost link) and the news of its link (lost and waited for, connected again).
// A job's news stays until that controller gets a job again or its news is cleared, whatever its link or
// another controller says meanwhile. The jobs' news comes first on the line, each controller's in the order
// the controllers were first heard of, and the links' news after it: a lost controller's long words never push
// another's job off a narrow status bar. The whole stays readable in the bar's tip, one news a line. Texts are kept as they are shown (UTF-8): a job's name as the user
// wrote it; what the link configuration and the controller directory say comes in Windows-1252 and is turned
// into UTF-8 as it arrives.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ZEL {

class NController;
class NRealKelvane;

class PStatusLine {
public:
    // The controller of a posted notice; null when it has gone since.
    using FindController = std::function<NRealKelvane*(std::intptr_t controllerId)>;
    // How many controllers the console is configured with: with more than one, the job news names its controller.
    using CountControllers = std::function<std::size_t()>;
    static constexpr const char* kReady = "Ready";
    static constexpr const char* kSeparator = "   |   ";

    explicit PStatusLine(FindController find = {}, CountControllers count = {});

    // The notices of the job side (WM_JOB_ABORTED, WM_JOB_FINISHED), handed on to it as the main window does:
    // a job the lost link cut off is named as cut off, a run the controller reports done as finished, a transfer
    // from before this console started as cleared.
    void OnJobAborted(std::uintptr_t jobNumber, std::intptr_t controllerId);
    void OnJobFinished(std::uintptr_t jobNumber, std::intptr_t controllerId);
    // The controller directory's news of a link (Windows-1252).
    void OnLinkNews(const NController& controller, const std::string& text, bool waiting);
    // Looked at in idle time: a job's news goes once that controller has a job in transit again.
    // True when some news went.
    bool ClearJobNewsOnceAJobRuns();

    // controllerName: empty where only one controller is configured.
    static std::string FinishedText(const std::string& title, const std::string& controllerName = {});
    static std::string CutOffText(const std::string& title, const std::string& controllerName);
    // A transfer the console before this one left cut off, which the controller no longer holds; the title is
    // empty when only the controller's request for more of it told of it.
    static std::string ClearedBeforeStartText(const std::string& title, const std::string& controllerName);

    // The link's own words of a controller; waiting: lost and not answering yet.
    void SetLinkNews(std::intptr_t controller, std::string text, bool waiting);
    void SetJobNews(std::intptr_t controller, std::string text);
    void ClearJobNews(std::intptr_t controller);
    bool HasJobNews(std::intptr_t controller) const;
    std::vector<std::intptr_t> ControllersWithJobNews() const;

    // The whole line: every controller's job news, then the link news of each controller that is waited for
    // or has no job news; "Ready" when nobody has anything to say.
    std::string Text() const;
    // The same news one a line, for the status bar's tip; empty when nobody has anything to say.
    std::string ToolTip() const;

private:
    struct News {
        std::intptr_t controller = 0;
        std::string job;
        std::string link;
        bool waiting = false;
    };
    std::vector<std::string> Parts() const;
    News& Of(std::intptr_t controller);
    const News* Find(std::intptr_t controller) const;

    FindController m_find;
    CountControllers m_count;
    std::vector<News> m_news;
};

}  // namespace ZEL
