/*
 * Keeps the stored bytes next to the text they were shown as. Show records both, and SetFromStored
 * records them only when the field holds exactly the converted text. Stored returns the recorded
 * bytes while that text stands and converts edited text back.
 */
#include "StoredTextField.h"

#include "WxPathText.h"

#include <wx/textctrl.h>

wxString StoredTextField::ToWx(const std::string& stored) const
{
    return m_encoding == Encoding::Path ? PathToWx(stored) : Cp1252ToWx(stored);
}

void StoredTextField::Show(const std::string& stored)
{
    m_stored = stored;
    m_shown = ToWx(stored);
    m_field.ChangeValue(m_shown);
}

void StoredTextField::SetFromStored(const std::string& stored)
{
    m_field.ChangeValue(ToWx(stored));
    if (m_field.GetValue() == ToWx(stored)) {
        m_stored = stored;
        m_shown = m_field.GetValue();
    }
}

std::string StoredTextField::Stored() const
{
    wxString now = m_field.GetValue();
    if (now == m_shown)
        return m_stored;
    return m_encoding == Encoding::Path ? WxToPath(now) : WxToCp1252(now);
}
