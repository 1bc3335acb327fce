/*
 * Builds the "Update Complete" box: a picture drawn in code beside the text, and an Ok button that
 * ends the modal loop with wxID_OK.
 */
#include "frmComplete.h"

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

namespace {

// Our own picture: a chip with a tick on it.
wxBitmap CompletePicture() {
    wxBitmap bitmap(64, 64);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetPen(wxPen(wxColour(60, 60, 60), 2));
    for (int i = 0; i < 4; ++i) {
        // Four pins on each of the top and bottom edges, 10 pixels apart, at x 16, 26, 36 and 46.
        dc.DrawLine(16 + i * 10, 4, 16 + i * 10, 12);
        dc.DrawLine(16 + i * 10, 52, 16 + i * 10, 60);
    }
    dc.SetBrush(wxBrush(wxColour(70, 70, 90)));
    dc.DrawRoundedRectangle(8, 12, 48, 40, 4);
    dc.SetPen(wxPen(wxColour(60, 200, 80), 6));
    dc.DrawLine(18, 32, 28, 42);
    dc.DrawLine(28, 42, 47, 21);
    // The bitmap is released from the memory DC before it is returned.
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

}  // namespace

frmComplete::frmComplete(wxWindow* parent) : wxDialog(parent, wxID_ANY, "Update Complete") {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticBitmap(this, wxID_ANY, CompletePicture()), 0, wxALL, 12);
    row->Add(new wxStaticText(this, wxID_ANY, "Update Complete"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 12);
    sizer->Add(row);
    auto* ok = new wxButton(this, wxID_OK, "Ok");
    ok->Bind(wxEVT_BUTTON, &frmComplete::btnOK_Click, this);
    sizer->Add(ok, 0, wxALIGN_CENTER | wxALL, 12);
    SetSizerAndFit(sizer);
    // Ok is the default button, so Enter closes the box.
    ok->SetDefault();
    CentreOnParent();
}
