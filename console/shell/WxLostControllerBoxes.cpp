/*
 * Keeps one modeless error dialog per controller id in m_boxes. Show adds a box and displays it.
 * Close removes a box and destroys it, whether the owner calls it or the box's OK button or close
 * box does.
 */
#include "WxLostControllerBoxes.h"

#include "ConsoleCaption.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

namespace ZEL {

WxLostControllerBoxes::WxLostControllerBoxes(wxWindow& parent) : m_parent(parent) {}

WxLostControllerBoxes::~WxLostControllerBoxes()
{
    // The boxes' handlers capture this, so every box is destroyed before the object goes.
    CloseAll();
}

void WxLostControllerBoxes::Show(std::intptr_t controllerId, const std::string& text)
{
    if (BoxOf(controllerId))
        return;   // still open from this loss or an earlier one: one box a controller
    auto* box = new wxDialog(&m_parent, wxID_ANY, kConsoleCaption, wxDefaultPosition, wxDefaultSize,
                             wxDEFAULT_DIALOG_STYLE);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticBitmap(box, wxID_ANY, wxArtProvider::GetBitmap(wxART_ERROR, wxART_MESSAGE_BOX)), 0,
             wxALL, 10);
    // Controller names are the controllers' own Windows-1252 text.
    row->Add(new wxStaticText(box, wxID_ANY, wxString(text.c_str(), wxCSConv(wxFONTENCODING_CP1252))), 1,
             wxALL | wxALIGN_CENTER_VERTICAL, 10);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(row, 1, wxEXPAND);
    column->Add(new wxButton(box, wxID_OK, "OK"), 0, wxALIGN_CENTER | wxBOTTOM, 10);
    box->SetSizerAndFit(column);
    // Both OK and the title-bar close go through Close, so the map entry leaves with the window;
    // the close event is not skipped, so wx runs no default close of its own.
    box->Bind(wxEVT_BUTTON, [this, controllerId](wxCommandEvent&) { Close(controllerId); }, wxID_OK);
    box->Bind(wxEVT_CLOSE_WINDOW, [this, controllerId](wxCloseEvent&) { Close(controllerId); });
    m_boxes[controllerId] = box;
    box->Show();
}

void WxLostControllerBoxes::Close(std::intptr_t controllerId)
{
    const auto it = m_boxes.find(controllerId);
    if (it == m_boxes.end())
        return;
    wxDialog* box = it->second;
    // The entry is erased before Destroy, so the map never holds a destroyed dialog and a second
    // Close for the id returns at once.
    m_boxes.erase(it);
    box->Destroy();
}

void WxLostControllerBoxes::CloseAll()
{
    // Close erases the entry, so the loop takes the first entry afresh each time instead of
    // iterating.
    while (!m_boxes.empty())
        Close(m_boxes.begin()->first);
}

wxDialog* WxLostControllerBoxes::BoxOf(std::intptr_t controllerId) const
{
    const auto it = m_boxes.find(controllerId);
    return it == m_boxes.end() ? nullptr : it->second;
}

}  // namespace ZEL
