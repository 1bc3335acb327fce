/*
 * Keeps, per thread, the last store failure as a sentence and its problem kind, and passes each
 * report to one process-wide handler. Report records both thread-locals, then calls the handler;
 * SetHandler can replace it from any thread while reports go on.
 */
#include "StoreFailures.h"

#include <memory>
#include <mutex>
#include <utility>

namespace platform::storefailures {

namespace {

thread_local std::string lastFailure;
thread_local RegStoreProblem lastProblem = RegStoreProblem::None;

std::mutex handlerMutex;
std::shared_ptr<const RegStoreFailureHandler> handler;   // replaced whole, so a call in progress keeps its copy

std::string HiveNameOf(const std::string& path)
{
    // Takes the name after the last slash (the whole path when there is none) and drops its last
    // extension, e.g. "/r/user.hive" gives "user".
    std::string name = path.substr(path.find_last_of('/') + 1);
    const auto dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace

std::string Sentence(const std::string& path, const std::string& state)
{
    // With path "/r/user.hive" and state "is damaged" this reads "The registry store of user
    // (/r/user.hive) is damaged."
    return "The registry store of " + HiveNameOf(path) + " (" + path + ") " + state + ".";
}

void ClearLast()
{
    lastFailure.clear();
    lastProblem = RegStoreProblem::None;
}

RegStoreProblem ProblemOf(LONG result)
{
    switch (result) {
    case ERROR_SUCCESS:
        return RegStoreProblem::None;
    case ERROR_BADDB:
        return RegStoreProblem::Damaged;
    case ERROR_DISK_FULL:
        return RegStoreProblem::NoSpace;
    case ERROR_WRITE_PROTECT:
        return RegStoreProblem::ReadOnly;
    case ERROR_ACCESS_DENIED:
        return RegStoreProblem::NoPermission;
    case ERROR_BUSY:
        return RegStoreProblem::Locked;
    // Any other failure code counts as Unusable.
    default:
        return RegStoreProblem::Unusable;
    }
}

void Report(const std::string& sentence, LONG result)
{
    lastFailure = sentence;
    lastProblem = ProblemOf(result);
    const RegStoreProblem problem = lastProblem;
    std::shared_ptr<const RegStoreFailureHandler> current;
    {
        std::lock_guard<std::mutex> lock(handlerMutex);
        current = handler;
    }
    // The handler runs outside the lock, so it may itself call SetHandler without deadlock, and a
    // slow handler does not hold up a replacement.
    if (current && *current) {
        (*current)(sentence, problem);
    }
}

std::string Last() { return lastFailure; }

RegStoreProblem LastProblem() { return lastProblem; }

void SetHandler(RegStoreFailureHandler replacement)
{
    // An empty function is stored as no handler at all.
    auto next = replacement ? std::make_shared<const RegStoreFailureHandler>(std::move(replacement)) : nullptr;
    std::lock_guard<std::mutex> lock(handlerMutex);
    handler = std::move(next);
}

}  // namespace platform::storefailures
