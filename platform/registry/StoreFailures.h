#pragma once
// How a registry call that failed because of its store (a hive file that is damaged, locked by another program,
// not writable, out of space) says so: a sentence that names the hive, its file and what is wrong. The last such
// sentence of each thread is kept for the caller that got the failed result code (RegLastStoreFailure), and a
// handler that a program sets hears of every one (RegSetStoreFailureHandler), so that a program whose settings
// pass through layers that answer only true or false still learns why. Internal to platform_registry.

#include <string>

#include "Registry.h"

namespace platform::storefailures {

// "The registry store of HKEY_CURRENT_USER (/home/op/.config/cncsuite/registry/HKEY_CURRENT_USER.db) " + state
// + ".": the hive is named by the file's name.
std::string Sentence(const std::string& path, const std::string& state);

// Forgets this thread's last failure: every registry call starts so.
void ClearLast();
// The kind of failure a store's result code names (Registry.h).
RegStoreProblem ProblemOf(LONG result);

// Keeps the sentence and the kind of the failure (by the failed call's result code) as this thread's last failure
// and hands them to the handler, if one is set. Called with no lock of the registry held: the handler may use the
// registry.
void Report(const std::string& sentence, LONG result);
std::string Last();
RegStoreProblem LastProblem();

void SetHandler(RegStoreFailureHandler handler);

}  // namespace platform::storefailures
