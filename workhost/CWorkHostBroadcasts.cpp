/*
 * Creates one local socket server per broadcast message, and each server runs its handler through
 * the dispatcher. Start must be called before anything is heard. Start stops at the first server
 * that fails, so a failed sleep socket leaves the wakeup socket unopened. Broadcast is the sending
 * side and needs no instance.
 */
#include "CWorkHostBroadcasts.h"

#include <LocalSocketClient.h>

namespace {

platform::LocalSocketServer::Handler Answering(std::function<void()> handler)
{
    // Every request is answered with 0 after the handler runs; the handler has no way to pass back
    // a result.
    return [handler = std::move(handler)](const platform::LocalRequest&) {
        handler();
        return platform::LocalReply::Answer(0);
    };
}

}  // namespace

CWorkHostBroadcasts::CWorkHostBroadcasts(Dispatcher dispatcher, std::function<void()> onSleep,
                                         std::function<void()> onWakeup)
    : m_sleep(std::make_unique<platform::LocalSocketServer>(kSleepMessage, Answering(std::move(onSleep)), dispatcher)),
      m_wakeup(std::make_unique<platform::LocalSocketServer>(kWakeupMessage, Answering(std::move(onWakeup)), dispatcher))
{
}

bool CWorkHostBroadcasts::Start(std::string& error)
{
    if (!m_sleep->Start()) {
        error = m_sleep->LastError();
        return false;
    }
    if (!m_wakeup->Start()) {
        error = m_wakeup->LastError();
        return false;
    }
    return true;
}

int CWorkHostBroadcasts::Broadcast(const std::string& messageName)
{
    int answered = 0;
    platform::LocalRequest request;
    request.messageName = messageName;
    for (const auto& endpoint : platform::LocalSocketClient::FindEndpoints(messageName)) {
        const auto reply = platform::LocalSocketClient::Send(endpoint, request);
        // Only Handled replies are counted; endpoints that fail or give no reply are skipped
        // without error.
        if (reply && reply->status == platform::LocalReplyStatus::Handled)
            ++answered;
    }
    return answered;
}
