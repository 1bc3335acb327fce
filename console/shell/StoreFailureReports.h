#pragma once
// The registry store failures that the console has to show, each once: a damaged or locked store makes every
// later read and write fail alike, and the user is told once what is wrong, not at every value. Sentences come
// from any thread (the registry's failure handler runs where the failing call ran); the user-interface thread
// takes those waiting and shows them.

#include "Registry.h"

#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace ZEL {

class StoreFailureReports {
public:
    struct Failure {
        std::string sentence;
        platform::RegStoreProblem problem = platform::RegStoreProblem::Unusable;
    };

    // The whole text of the box for a failure: the sentence and what it means for the console. Only a store found
    // damaged is said to wait for repair or removal; a store that is whole but cannot be written (a full disk, a
    // read-only file system, a missing permission) or is locked is said not to be removed. atStart: the store
    // could not be opened when the console started.
    static std::string BoxText(const Failure& failure, bool atStart);

    // From any thread: keeps a sentence met for the first time until it is taken; true when it was new.
    bool Keep(const std::string& sentence, platform::RegStoreProblem problem);
    // The kept failures not taken yet, in the order they were met.
    std::vector<Failure> TakeWaiting();
    // For a sentence shown at once: true when it was not shown before; it no longer waits.
    bool MarkShown(const std::string& sentence);

private:
    std::mutex m_mutex;
    std::set<std::string> m_met;
    std::vector<Failure> m_waiting;
};

}  // namespace ZEL
