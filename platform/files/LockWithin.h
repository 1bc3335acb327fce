#pragma once
// Waits for a lock that other programs may hold, but only so long: a lock kept without end must not stall a save
// or a read without end. The system has no lock that waits a given time, so the lock is tried again with growing,
// short pauses (short, so that a waiter is not passed over again and again by others that take the lock the
// moment it is free).

#include <chrono>
#include <functional>

enum class LockOutcome {
    kHeld,         // the lock is the caller's
    kBusy,         // another holder kept it for longer than the patience
    kUnsupported,  // the file system has no such locks: the caller goes on unlocked
};

// `tryOnce` tries the lock without waiting: 0 when it was taken, otherwise the system's error number (EWOULDBLOCK,
// EAGAIN or EACCES while another holds it, EINTR to try again at once).
LockOutcome LockWithin(std::chrono::milliseconds patience, const std::function<int()>& tryOnce);
