#pragma once
// A prompt that holds the messages shown through it and shows them later through another prompt. The Log of a
// job file is written under a lock that other stations wait for: nothing may wait for an operator's click while
// it is held, so the messages of that moment are shown once the lock is let go. Only messages with an OK button
// are held; a question is never asked through it.

#include "IPrompt.h"

#include <string>
#include <vector>

namespace serialmark {

class DeferredPrompt final : public platform::IPrompt {
public:
    int MessageBox(const std::string& text, const std::string& caption, unsigned style) override;
    // Shows the held messages through `prompt` in their order and forgets them.
    void ShowHeld(platform::IPrompt& prompt);

private:
    struct Held {
        std::string text;
        std::string caption;
        unsigned style;
    };
    std::vector<Held> m_held;
};

}  // namespace serialmark
