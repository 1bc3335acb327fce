#pragma once
// The base of dialogs whose controls follow the window's size (anchors and links of CResizeLayout) and whose
// size and place are kept in the profile (CDialogPlacement). The size the dialog is created with is its
// minimum. GTK 3 draws no size grip: the window's border resizes it.

#include "CDialogPlacement.h"
#include "CResizeLayout.h"

#include <wx/dialog.h>

#include <optional>

class CAppProfile;

class CResizableDlg : public wxDialog {
public:
    CResizableDlg(wxWindow* parent, unsigned dialogId, const wxString& title, CAppProfile& profile);
    ~CResizableDlg() override;

    // Set by the derived dialog before it is shown.
    void RememberSize(bool remember) { m_rememberSize = remember; }
    void RememberPosition(bool remember) { m_rememberPosition = remember; }

    void AddControl(int id, std::uint16_t flags) { m_layout.AddControl(id, flags); }
    void LinkControl(int id, int masterId) { m_layout.LinkControl(id, masterId); }

    // Call once the controls are placed: the current size becomes the minimum and the layout's start.
    void FinishCreation();

    // Shows the dialog at its stored size and place (maximised when it was closed so), else with `show`.
    void ShowWindowFromProfile(bool show = true);

    bool Destroy() override;

private:
    void OnSize(wxSizeEvent& event);
    void OnMove(wxMoveEvent& event);
    CDialogPlacement& Placement();
    void StorePlacement();

    unsigned m_dialogId;
    CAppProfile& m_profile;
    bool m_rememberSize = false;
    bool m_rememberPosition = false;
    bool m_placementStored = false;
    CResizeLayout m_layout;
    std::optional<CDialogPlacement> m_placement;
};
