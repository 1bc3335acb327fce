#pragma once
// The registry store failures that the console has to show, each once: a damaged or locked store makes every
// later read and write fail alike, and the user is told once what is wrong, not at every value. Sentences come
// from any thread (the registry's failure handler runs where the failing call ran); the user-interface thread
// takes those waiting and shows them.

#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace ZEL {

class StoreFailureReports {
public:
    // From any thread: keeps a sentence met for the first time until it is taken; true when it was new.
    bool Keep(const std::string& sentence);
    // The kept sentences not taken yet, in the order they were met.
    std::vector<std::string> TakeWaiting();
    // For a sentence shown at once: true when it was not shown before; it no longer waits.
    bool MarkShown(const std::string& sentence);

private:
    std::mutex m_mutex;
    std::set<std::string> m_met;
    std::vector<std::string> m_waiting;
};

}  // namespace ZEL
