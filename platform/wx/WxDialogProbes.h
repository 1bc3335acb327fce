#pragma once
// What GUI tests do to a dialog as a user would: press one of its buttons, click an entry of a list or a radio
// button, and find the modal dialog that is up. Each sends the event the control itself would send, so the
// dialog's own handlers run.

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>

#include <string>

namespace platform {

inline void PressButton(wxWindow& dialog, int id)
{
    wxWindow* button = dialog.FindWindow(id);
    ASSERT_NE(button, nullptr) << id;
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(button);
    button->ProcessWindowEvent(event);
}

// The selection moves to the entry and the list tells its dialog.
inline void ChooseEntry(wxListBox& list, const std::string& entry)
{
    const int index = list.FindString(wxString::FromUTF8(entry), true);
    ASSERT_NE(index, wxNOT_FOUND) << entry;
    list.SetSelection(index);
    wxCommandEvent event(wxEVT_LISTBOX, list.GetId());
    event.SetEventObject(&list);
    event.SetInt(index);
    list.ProcessWindowEvent(event);
}

inline void SelectRadio(wxRadioButton& button)
{
    button.SetValue(true);
    wxCommandEvent event(wxEVT_RADIOBUTTON, button.GetId());
    event.SetEventObject(&button);
    event.SetInt(1);
    button.ProcessWindowEvent(event);
}

inline wxDialog* ModalDialog()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog && dialog->IsModal())
            return dialog;
    return nullptr;
}

}  // namespace platform
