#pragma once
// Runs a dialog modally with a script: each step runs inside the dialog's loop, one after the other, and a
// script that ends with the dialog still open cancels it, so no test is left waiting.

#include <wx/button.h>
#include <wx/dialog.h>

#include <functional>
#include <memory>
#include <vector>

inline int RunModalScript(wxDialog& dialog, std::vector<std::function<void()>> steps,
                          const std::function<int()>& showModal = {})
{
    auto next = std::make_shared<std::function<void(std::size_t)>>();
    *next = [&dialog, steps, next](std::size_t i) {
        if (i >= steps.size()) {
            if (dialog.IsModal())
                dialog.EndModal(wxID_CANCEL);
            return;
        }
        steps[i]();
        if (dialog.IsModal())
            dialog.CallAfter([next, i] { (*next)(i + 1); });
    };
    dialog.CallAfter([next] { (*next)(0); });
    const int result = showModal ? showModal() : dialog.ShowModal();
    *next = nullptr;
    return result;
}

// A click on a button as the button sends it.
inline void ClickButton(wxWindow& dialog, int id)
{
    wxWindow* button = dialog.FindWindow(id);
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
}
