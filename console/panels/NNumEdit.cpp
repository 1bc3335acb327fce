#include "NNumEdit.h"

#include "NKeyPadState.h"

#include <wx/defs.h>

namespace ZEL {

namespace {

constexpr wxChar kDelete = 127;

bool IsNumberCharacter(wxChar character)
{
    return (character >= '0' && character <= '9') || character == '-' || character == '.';
}

}  // namespace

NNumEdit::NNumEdit(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& position,
                   const wxSize& size, long style)
    : wxTextCtrl(parent, id, value, position, size, style)
{
    Bind(wxEVT_CHAR, &NNumEdit::OnChar, this);
}

bool NNumEdit::Accepts(wxChar character)
{
    return character < ' ' || character == kDelete || IsNumberCharacter(character);
}

void NNumEdit::OnChar(wxKeyEvent& event)
{
    // Keys without a character (cursor keys, function keys) and Ctrl or Alt combinations are no typing.
    const wxChar character = event.GetUnicodeKey();
    if (character == WXK_NONE || event.HasModifiers() || Accepts(character)) {
        event.Skip();
        return;
    }
    // A German keyboard's decimal comma goes in as the point the number is read with: swallowed, "12,5" would
    // become 125 without a word.
    if (IsDecimalMarkCharacter(static_cast<int>(character)))
        TypePoint();
}

void NNumEdit::TypePoint()
{
    long from = 0;
    long to = 0;
    GetSelection(&from, &to);
    Replace(from, to, ".");
}

}  // namespace ZEL
