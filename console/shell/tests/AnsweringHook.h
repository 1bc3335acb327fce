#pragma once
// Answers every modal dialog at once instead of showing it: `answer` may set the dialog up and gives its result.

#include <wx/dialog.h>
#include <wx/modalhook.h>

#include <functional>

namespace ZEL::test {

class AnsweringHook : public wxModalDialogHook {
public:
    explicit AnsweringHook(std::function<int(wxDialog&)> answer) : m_answer(std::move(answer)) { Register(); }
    ~AnsweringHook() override { Unregister(); }

    int shown = 0;

protected:
    int Enter(wxDialog* dialog) override
    {
        ++shown;
        return m_answer(*dialog);
    }
    void Exit(wxDialog*) override {}

private:
    std::function<int(wxDialog&)> m_answer;
};

}  // namespace ZEL::test
