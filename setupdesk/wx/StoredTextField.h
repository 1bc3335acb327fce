#pragma once
// A text field that shows a stored value (a path's file-system bytes, or Windows-1252 text) and gives the
// stored bytes back unchanged unless the user changed the text, so that a path written on Windows stays as
// it was until the user picks another.

#include <wx/string.h>

#include <string>

class wxTextCtrl;

class StoredTextField {
public:
    enum class Encoding { Path, Cp1252 };

    StoredTextField(wxTextCtrl& field, Encoding encoding) : m_field(field), m_encoding(encoding) {}

    void Show(const std::string& stored);
    // The stored form of what the field holds now.
    std::string Stored() const;
    // Replaces the text, as a browse button does.
    void SetFromStored(const std::string& stored);

    wxTextCtrl& Field() const { return m_field; }

private:
    wxString ToWx(const std::string& stored) const;

    wxTextCtrl& m_field;
    Encoding m_encoding;
    std::string m_stored;
    wxString m_shown;
};
