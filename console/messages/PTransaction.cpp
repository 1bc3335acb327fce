/*
 * Classifies states as failures and by which wait modes they release, decides when the table may
 * drop a record, and attaches a waiter, setting its slot at once when a waiter is given and the
 * current state already releases its mode.
 */
#include "PTransaction.h"

namespace ZEL {

bool PTransaction::IsFailure(int state)
{
    return state == kTransactionUnknown || state == kTransactionLinkLost || state == kTransactionAborted ||
           state == kTransactionTimedOut || state == kTransactionRefused;
}

bool PTransaction::StateWakes(int state, int waitMode)
{
    switch (state) {
    case kTransactionQueued:
        return false;
    case kTransactionSending:
        return waitMode == kWaitSending;
    case kTransactionAwaitingReply:
        return waitMode == kWaitSending || waitMode == kWaitSent;
    case kTransactionReceiving:
        return waitMode != kWaitFinal;
    default:
        return true;
    }
}

bool PTransaction::IsRemovable() const
{
    if (!removeWhenFinal)
        return false;
    // A record that wants no reply is finished with once every request byte has left, before it
    // reaches any final state.
    return IsFinal() || (!wantsReply && IsCompletelySent());
}

void PTransaction::SetWaiter(std::shared_ptr<PTransactionWaiter> newWaiter, std::size_t slot, int mode)
{
    waiter = std::move(newWaiter);
    waiterSlot = slot;
    waitMode = mode;
    if (waiter && StateWakes(state, mode))
        waiter->Set(slot);
}

}  // namespace ZEL
