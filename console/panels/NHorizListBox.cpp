/*
 * Adds wxLB_HSCROLL to whatever style the caller passes and starts the list empty.
 */
#include "NHorizListBox.h"

namespace ZEL {

NHorizListBox::NHorizListBox(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size, long style)
    : wxListBox(parent, id, position, size, 0, nullptr, style | wxLB_HSCROLL)
{
}

}  // namespace ZEL
