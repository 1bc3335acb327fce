#pragma once
// A prompt for tests: answers each message box with the next scripted button and records what was
// shown. Once the script is used up it answers with the box's first button (OK or Yes), as pressing
// Enter would. Thread-safe, since core code may prompt from a worker thread.

#include "IPrompt.h"

#include <cstddef>
#include <deque>
#include <initializer_list>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

struct ShownMessageBox {
    std::string text;
    std::string caption;
    unsigned style = 0;
};

class ScriptedPrompt final : public IPrompt {
public:
    ScriptedPrompt() = default;
    explicit ScriptedPrompt(std::initializer_list<int> answers) : m_answers(answers) {}

    // Adds an answer at the end of the script.
    void Script(int answer);

    int MessageBox(const std::string& text, const std::string& caption, unsigned style) override;

    std::vector<ShownMessageBox> Shown() const;
    // The texts of the boxes shown, in order.
    std::vector<std::string> ShownTexts() const;
    // Scripted answers no message box has used yet.
    std::size_t UnusedAnswers() const;

private:
    mutable std::mutex m_mutex;
    std::deque<int> m_answers;
    std::vector<ShownMessageBox> m_shown;
};

}  // namespace platform
