/*
 * Builds the Serial Port page: a connections tree above an Enabled check box, a baud rate list and
 * two buttons, all laid out with box sizers. The constructor lays out the controls first and then
 * fills the tree. The tree uses two image lists made from squares drawn here: item images for the
 * port and address rows, and state images for the port rows. The controls get no handlers, and
 * nothing is read back.
 */
#include "NPortSettingsDlg.h"

#include "NSizedComboBox.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcmemory.h>
#include <wx/imaglist.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/treectrl.h>

namespace ZEL {

namespace {

constexpr int kImageSide = 16;

// A small image of our own: a framed square in a colour, on white.
wxBitmap SquareImage(const wxColour& fill)
{
    wxBitmap bitmap(kImageSide, kImageSide);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(wxBrush(fill));
    // The frame is inset 2 pixels on every side, so at 16 pixels the square covers pixels 2 to 13
    // and leaves a white border.
    dc.DrawRectangle(2, 2, kImageSide - 4, kImageSide - 4);
    // Selecting the null bitmap detaches the bitmap from the memory DC, so the drawing is finished
    // before the bitmap is returned.
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

// Image 0 a port; images 1 to 8 the controller addresses 0 to 7.
wxImageList* ItemImages()
{
    auto* images = new wxImageList(kImageSide, kImageSide, true);
    images->Add(SquareImage(wxColour(128, 128, 128)), *wxWHITE);
    // Address n gets red 40 + 25n and blue 200 - 15n, so address 0 is (40, 90, 200) and address 7
    // is (215, 90, 95). Its image index is n + 1.
    for (int address = 0; address < 8; ++address)
        images->Add(SquareImage(wxColour(40 + address * 25, 90, 200 - address * 15)), *wxWHITE);
    return images;
}

wxImageList* StateImages()
{
    auto* images = new wxImageList(kImageSide, kImageSide, true);
    // State image 0 is plain white and state image 1 is green. FillTree gives every port row state
    // 1.
    images->Add(SquareImage(*wxWHITE), *wxWHITE);
    images->Add(SquareImage(wxColour(0, 160, 0)), *wxWHITE);
    return images;
}

}  // namespace

NPortSettingsDlg::NPortSettingsDlg(wxWindow* parent) : wxPanel(parent, wxID_ANY)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY, "&Connections:"), 0, wxLEFT | wxTOP, 8);
    // Because of wxTR_HIDE_ROOT, the root that FillTree adds stays hidden and the ports appear as
    // top-level rows. wxTR_SINGLE allows one selected row at a time.
    m_tree = new wxTreeCtrl(this, kConnections, wxDefaultPosition, wxSize(320, 200),
                            wxTR_DEFAULT_STYLE | wxTR_HIDE_ROOT | wxTR_SINGLE);
    top->Add(m_tree, 1, wxEXPAND | wxALL, 8);
    auto* settings = new wxBoxSizer(wxHORIZONTAL);
    settings->Add(new wxCheckBox(this, kEnabled, "&Enabled"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 12);
    settings->Add(new wxStaticText(this, wxID_ANY, "&Baudrate:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    auto* baud = new NSizedComboBox(this, kBaudRate);
    for (const char* rate : {"9600", "19200", "38400", "57600", "115200"})
        baud->Append(rate);
    settings->Add(baud, 0, wxALIGN_CENTER_VERTICAL);
    top->Add(settings, 0, wxLEFT | wxRIGHT, 8);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, kAutoDetect, "&Auto Detect..."), 0, wxRIGHT, 8);
    buttons->Add(new wxButton(this, kAutoDisable, "Auto &Disable"));
    top->Add(buttons, 0, wxALL, 8);
    SetSizerAndFit(top);
    FillTree();
}

void NPortSettingsDlg::FillTree()
{
    // Assign hands both lists to the tree, which deletes them later. This is why the helpers can
    // allocate them with new and keep no pointer.
    m_tree->AssignImageList(ItemImages());
    m_tree->AssignStateImageList(StateImages());
    const wxTreeItemId root = m_tree->AddRoot("Connections");
    // There are nine ports with eight addresses each, so the tree holds 9 port rows and 72 address
    // rows. Port 3, address 5 gets the text ending "C3-5" and item image 6.
    for (int port = 1; port <= 9; ++port) {
        const wxTreeItemId portItem = m_tree->AppendItem(root, wxString::Format("Com %d", port), 0);
        m_tree->SetItemBold(portItem);
        m_tree->SetItemState(portItem, 1);
        for (int address = 0; address < 8; ++address)
            m_tree->AppendItem(portItem, wxString::Format("Kelvane {C%d-%d}", port, address), address + 1);
    }
}

}  // namespace ZEL
