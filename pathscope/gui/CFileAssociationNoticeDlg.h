#pragma once
// "PathScope File Association Notice": asks at start-up whether PathScope should become the viewer of the job
// files; "Don't ask me this again" is honoured whichever button closes it.

#include "AssociationCheck.h"

#include <wx/dialog.h>

class wxCheckBox;

class CFileAssociationNoticeDlg : public wxDialog {
public:
    static const char* const kNoticeText;   // why the question is asked
    static const char* const kAdviceText;   // what the user can do instead

    explicit CFileAssociationNoticeDlg(wxWindow* parent);

    wxCheckBox& DontAskBox() const { return *m_dontAsk; }
    // Yes is OK, No is Cancel.
    AssociationNoticeAnswer Answer(int result) const;

    // Shows the notice modally.
    static AssociationNoticeAnswer Ask(wxWindow* parent);

private:
    wxCheckBox* m_dontAsk = nullptr;
};
