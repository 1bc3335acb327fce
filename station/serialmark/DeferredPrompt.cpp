/*
 * Messages are queued and answered IDOK at once; ShowHeld empties the queue before replaying it,
 * so messages arriving meanwhile wait for the next call.
 */
#include "DeferredPrompt.h"

namespace serialmark {

int DeferredPrompt::MessageBox(const std::string& text, const std::string& caption, unsigned style)
{
    m_held.push_back({text, caption, style});
    return platform::IDOK;
}

void DeferredPrompt::ShowHeld(platform::IPrompt& prompt)
{
    std::vector<Held> held;
    held.swap(m_held);
    for (const Held& message : held) {
        prompt.MessageBox(message.text, message.caption, message.style);
    }
}

}  // namespace serialmark
