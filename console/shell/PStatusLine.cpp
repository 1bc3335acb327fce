/*
 * Holds per-controller job news and link news and composes them into the status line and its tip.
 * Job notices look up the controller and its PJobInTransit, turn the job's titles into texts, and
 * store them with SetJobNews; link news arrives through OnLinkNews. Entries live in m_news in the
 * order controllers were first heard of and are never removed, so that order holds for every later
 * line. Parts lists all job news first, then the link news that still shows.
 */
#include "PStatusLine.h"

#include "NRealKelvane.h"
#include "PJobInTransit.h"
#include "Windows1252.h"

#include <algorithm>
#include <optional>

namespace ZEL {

namespace {

std::string Joined(const std::vector<std::string>& parts, const char* separator)
{
    std::string text;
    for (const std::string& part : parts) {
        // The separator goes only between parts, never before the first one.
        if (!text.empty())
            text += separator;
        text += part;
    }
    return text;
}

}  // namespace

// Either function may be empty; every use checks it first.
PStatusLine::PStatusLine(FindController find, CountControllers count) : m_find(std::move(find)), m_count(std::move(count))
{
}

void PStatusLine::OnJobAborted(std::uintptr_t jobNumber, std::intptr_t controllerId)
{
    NRealKelvane* controller = m_find ? m_find(controllerId) : nullptr;
    // A controller gone since the notice was posted leaves the line unchanged.
    if (!controller)
        return;
    std::string cutOff;
    std::optional<std::string> cleared;
    // Both titles are read before OnAbortNotice hands the notice on to the job.
    if (const std::shared_ptr<PJobInTransit> job = PJobInTransit::Of(*controller)) {
        cutOff = job->CutOffTitle(jobNumber);
        cleared = job->ClearedBeforeStartTitle(jobNumber);
        job->OnAbortNotice(jobNumber);
    }
    // Earlier job news goes even when neither title is set and no new news follows.
    ClearJobNews(controllerId);
    // A job the lost link cut off is not left looking as if it were still on its way; the line stays until
    // that controller gets a job again, whatever its link says meanwhile.
    const std::string controllerName = Windows1252ToUtf8(controller->GetName());
    // A cut-off title wins over a cleared one; a cleared title that is empty still gives news, the
    // wording without a name.
    if (!cutOff.empty())
        SetJobNews(controllerId, CutOffText(cutOff, controllerName));
    else if (cleared)
        SetJobNews(controllerId, ClearedBeforeStartText(*cleared, controllerName));
}

void PStatusLine::OnJobFinished(std::uintptr_t jobNumber, std::intptr_t controllerId)
{
    NRealKelvane* controller = m_find ? m_find(controllerId) : nullptr;
    const std::shared_ptr<PJobInTransit> job = controller ? PJobInTransit::Of(*controller) : nullptr;
    const std::string title = job ? job->FinishedTitle(jobNumber) : std::string();
    // No controller, no job, or no title: the notice changes nothing.
    if (title.empty())
        return;
    // With several machines, "Job flansch.ngm finished" twice would not say which one is free.
    const bool several = m_count && m_count() > 1;
    SetJobNews(controllerId, FinishedText(title, several ? Windows1252ToUtf8(controller->GetName()) : std::string()));
}

void PStatusLine::OnLinkNews(const NController& controller, const std::string& text, bool waiting)
{
    SetLinkNews(controller.GetId(), Windows1252ToUtf8(text), waiting);
}

bool PStatusLine::ClearJobNewsOnceAJobRuns()
{
    bool cleared = false;
    // The controllers are gathered into a vector first, so clearing news inside the loop does not
    // disturb it.
    for (const std::intptr_t controllerId : ControllersWithJobNews()) {
        NRealKelvane* controller = m_find ? m_find(controllerId) : nullptr;
        const std::shared_ptr<PJobInTransit> job = controller ? PJobInTransit::Of(*controller) : nullptr;
        // News also goes when the controller or its job object no longer exists.
        if (!job || job->GetProgress().inTransit) {
            ClearJobNews(controllerId);
            cleared = true;
        }
    }
    return cleared;
}

std::string PStatusLine::FinishedText(const std::string& title, const std::string& controllerName)
{
    // An empty name gives the one-controller wording.
    if (!controllerName.empty())
        return "Job " + title + " finished on " + controllerName;
    return "Job " + title + " finished";
}

std::string PStatusLine::CutOffText(const std::string& title, const std::string& controllerName)
{
    return "Job " + title + " cut off: the link to " + controllerName + " was lost";
}

std::string PStatusLine::ClearedBeforeStartText(const std::string& title, const std::string& controllerName)
{
    // An empty title switches to the wording that names no job.
    if (title.empty())
        return "A job cut off before this console started was cleared on " + controllerName;
    return "Job " + title + ", cut off before this console started, was cleared on " + controllerName;
}

PStatusLine::News& PStatusLine::Of(std::intptr_t controller)
{
    // An unknown controller gets a new empty entry at the end, fixing its place in the line.
    auto it = std::find_if(m_news.begin(), m_news.end(), [controller](const News& n) { return n.controller == controller; });
    if (it != m_news.end())
        return *it;
    m_news.push_back(News{controller, {}, {}, false});
    return m_news.back();
}

const PStatusLine::News* PStatusLine::Find(std::intptr_t controller) const
{
    auto it = std::find_if(m_news.begin(), m_news.end(), [controller](const News& n) { return n.controller == controller; });
    // Unlike Of, a lookup here never adds an entry.
    return it == m_news.end() ? nullptr : &*it;
}

void PStatusLine::SetLinkNews(std::intptr_t controller, std::string text, bool waiting)
{
    News& news = Of(controller);
    news.link = std::move(text);
    news.waiting = waiting;
}

void PStatusLine::SetJobNews(std::intptr_t controller, std::string text)
{
    Of(controller).job = std::move(text);
}

void PStatusLine::ClearJobNews(std::intptr_t controller)
{
    // Find is checked first, so clearing news of an unknown controller adds no entry.
    if (const News* news = Find(controller); news && !news->job.empty())
        Of(controller).job.clear();
}

bool PStatusLine::HasJobNews(std::intptr_t controller) const
{
    const News* news = Find(controller);
    // A controller with no entry has no news.
    return news && !news->job.empty();
}

std::vector<std::intptr_t> PStatusLine::ControllersWithJobNews() const
{
    std::vector<std::intptr_t> controllers;
    for (const News& news : m_news)
        if (!news.job.empty())
            controllers.push_back(news.controller);
    return controllers;
}

std::vector<std::string> PStatusLine::Parts() const
{
    std::vector<std::string> parts;
    // Job news of every controller goes ahead of any link news.
    for (const News& news : m_news)
        if (!news.job.empty())
            parts.push_back(news.job);
    // Example: A holds job news and unwaited link news, B waited link news only; the parts are A's
    // job news, then B's link news.
    for (const News& news : m_news)
        if (!news.link.empty() && (news.waiting || news.job.empty()))
            parts.push_back(news.link);
    return parts;
}

std::string PStatusLine::Text() const
{
    const std::string text = Joined(Parts(), kSeparator);
    // An empty line shows "Ready" instead of nothing.
    return text.empty() ? kReady : text;
}

std::string PStatusLine::ToolTip() const
{
    // Unlike Text, an empty tip stays empty.
    return Joined(Parts(), "\n");
}

}  // namespace ZEL
