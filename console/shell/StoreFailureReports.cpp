/*
 * Collects registry store failures from any thread so that each distinct sentence is shown once,
 * and composes the box text for one. Keep records a new sentence in both the met set and the
 * waiting list under one mutex; TakeWaiting hands the waiting list to the interface thread and
 * empties it; MarkShown drops a sentence shown at once from the list, or records it as met.
 */
#include "StoreFailureReports.h"

#include <algorithm>
#include <utility>

namespace ZEL {

std::string StoreFailureReports::BoxText(const Failure& failure, bool atStart)
{
    using platform::RegStoreProblem;
    const std::string kept = atStart ? "PanelDeck runs without the settings, users and panels kept there"
                                     : "PanelDeck cannot read or keep the settings, users and panels kept there";
    std::string until;
    switch (failure.problem) {
    case RegStoreProblem::Damaged:
        // A damaged store is the only case that invites repair or removal, so it gets no warning
        // against removing it.
        return failure.sentence + "\n\n" + kept + " until the store is repaired or removed.";
    case RegStoreProblem::NoSpace:
        until = " until the disk has room again";
        break;
    case RegStoreProblem::ReadOnly:
        until = " until its file system can be written again";
        break;
    case RegStoreProblem::NoPermission:
        until = " until you may read and write the store again";
        break;
    case RegStoreProblem::Locked:
        until = " until the other program lets go of the store";
        break;
    default:
        // Problems without a case here, the default Unusable among them, get a general ending and
        // no removal warning.
        return failure.sentence + "\n\n" + kept + " until this is put right.";
    }
    return failure.sentence + "\n\n" + kept + until + ". The store itself is not damaged: do not remove it.";
}

bool StoreFailureReports::Keep(const std::string& sentence, platform::RegStoreProblem problem)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_met.insert(sentence).second)
        return false;
    m_waiting.push_back(Failure{sentence, problem});
    return true;
}

std::vector<StoreFailureReports::Failure> StoreFailureReports::TakeWaiting()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return std::exchange(m_waiting, {});
}

bool StoreFailureReports::MarkShown(const std::string& sentence)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto waiting = std::find_if(m_waiting.begin(), m_waiting.end(),
                                      [&sentence](const Failure& failure) { return failure.sentence == sentence; });
    if (waiting != m_waiting.end()) {
        m_waiting.erase(waiting);
        return true;
    }
    // A sentence not waiting is new only the first time: a second MarkShown, or one after Keep and
    // TakeWaiting, gives false.
    return m_met.insert(sentence).second;
}

}  // namespace ZEL
