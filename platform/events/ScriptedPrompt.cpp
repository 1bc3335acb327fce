/*
 * Answers message boxes from a queue of scripted buttons and records each box, all under one mutex
 * so that worker threads may prompt too.
 */
#include "ScriptedPrompt.h"

namespace platform {

namespace {

int FirstButton(unsigned style)
{
    // Example: MB_YESNOCANCEL | MB_ICONQUESTION masks to MB_YESNOCANCEL and gives IDYES; every
    // other button set gives IDOK.
    const unsigned buttons = style & MB_TYPEMASK;
    return buttons == MB_YESNO || buttons == MB_YESNOCANCEL ? IDYES : IDOK;
}

}  // namespace

void ScriptedPrompt::Script(int answer)
{
    std::lock_guard lock(m_mutex);
    m_answers.push_back(answer);
}

int ScriptedPrompt::MessageBox(const std::string& text, const std::string& caption, unsigned style)
{
    std::lock_guard lock(m_mutex);
    // The box is recorded before it is answered, so unscripted boxes also appear in Shown.
    m_shown.push_back({text, caption, style});
    if (m_answers.empty())
        return FirstButton(style);
    const int answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

std::vector<ShownMessageBox> ScriptedPrompt::Shown() const
{
    std::lock_guard lock(m_mutex);
    // A copy is returned under the lock, so the caller can read it while other threads go on
    // prompting.
    return m_shown;
}

std::vector<std::string> ScriptedPrompt::ShownTexts() const
{
    std::lock_guard lock(m_mutex);
    std::vector<std::string> texts;
    for (const ShownMessageBox& shown : m_shown)
        texts.push_back(shown.text);
    return texts;
}

std::size_t ScriptedPrompt::UnusedAnswers() const
{
    std::lock_guard lock(m_mutex);
    return m_answers.size();
}

}  // namespace platform
