#pragma once
// The lock that keeps the readers of a settings file away from it while a save writes it in place (half old,
// half new), so that no reader takes values that never stood together. It is a pair of byte-range locks of the
// open file (open file description locks, which hold between threads as between programs), released when the
// descriptor is closed:
// - a gate: a save holds it exclusively from the start; a reader takes it shared only for a moment, so that a
//   waiting save keeps new readers out and is not starved by readers one after the other;
// - the contents: a save holds them exclusively while it writes, a reader shared while it reads.
// A file system without such locks is read and written unlocked, as before there was a lock.

#include "LockWithin.h"

#include <chrono>

class FileContentLock {
public:
    // Waits for a save writing the file in place, then holds the file's contents for reading.
    static LockOutcome ForReading(int fd, std::chrono::milliseconds patience);
    // Keeps new readers out, waits for those reading, then holds the file for writing.
    static LockOutcome ForWriting(int fd, std::chrono::milliseconds patience);
};
