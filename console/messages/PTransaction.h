#pragma once
// One transaction: a message to send and the message being received, tracked to a final state.
// Records live in their controller's table and are touched only under its transaction lock.

#include "IMessagePoster.h"
#include "NCCPMessage.h"
#include "PTransactionWaiter.h"

#include <cstddef>
#include <memory>

namespace ZEL {

enum TransactionState : int {
    kTransactionDone = 0,
    kTransactionUnknown = 1,
    kTransactionLinkLost = 2,
    kTransactionCancelled = 3,
    kTransactionAborted = 4,
    kTransactionTimedOut = 5,
    kTransactionQueued = 6,
    kTransactionSending = 7,
    kTransactionAwaitingReply = 8,
    kTransactionReceiving = 9,
    kTransactionRefused = 10,
};

// Wait modes: until final, until sending has begun, until the request is completely sent.
enum TransactionWaitMode : int { kWaitFinal = 0, kWaitSending = 1, kWaitSent = 2 };

class PTransaction {
public:
    static constexpr int kControllerIdBit = 0x8000;

    static bool IsFinal(int state) { return state <= kTransactionTimedOut || state == kTransactionRefused; }
    static bool IsFailure(int state);
    // Whether a waiter in the given mode is released by entering the state.
    static bool StateWakes(int state, int waitMode);

    bool IsFinal() const { return IsFinal(state); }
    bool IsControllerIssued() const { return (id & kControllerIdBit) != 0; }
    // The first chunk has gone and every byte of the request with it.
    bool IsCompletelySent() const { return state != kTransactionQueued && request.Remaining() == 0; }
    bool IsRemovable() const;
    void SetWaiter(std::shared_ptr<PTransactionWaiter> waiter, std::size_t slot, int mode);

    int id = 0;
    NCCPMessage request;
    NCCPMessage received;
    bool hasReceived = false;
    bool wantsReply = false;
    bool removeWhenFinal = false;
    bool abortRequested = false;
    bool peerWantsReply = false;
    bool sendId = false;
    // Filed by the table for a message the controller started: nobody holds its id until the main
    // window is told that it is complete.
    bool controllerStarted = false;
    platform::PostTargetId ownerWindow = platform::kNoPostTarget;
    std::shared_ptr<PTransactionWaiter> waiter;
    std::size_t waiterSlot = 0;
    int waitMode = kWaitFinal;
    int state = kTransactionUnknown;
    int priority = 1;
    bool inPayload = false;
};

}  // namespace ZEL
