/*
 * Builds the drop-down as a plain wxChoice created with no choices, passing a zero count and a
 * null array.
 */
#include "NSizedComboBox.h"

namespace ZEL {

NSizedComboBox::NSizedComboBox(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size,
                               long style)
    : wxChoice(parent, id, position, size, 0, nullptr, style)
{
}

}  // namespace ZEL
