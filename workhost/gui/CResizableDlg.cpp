/*
 * Base for resizable dialogs. The constructor hooks size and move events; OnSize hands every
 * child's rectangle to CResizeLayout and moves only the controls whose rectangle it changed. Size
 * and move notices go to a CDialogPlacement that is built on first use from the remember flags as
 * they stand at that moment. StorePlacement writes the window's state once, from whichever of
 * Destroy or the destructor runs first.
 */
#include "CResizableDlg.h"

#include "CAppProfile.h"

CResizableDlg::CResizableDlg(wxWindow* parent, unsigned dialogId, const wxString& title, CAppProfile& profile)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxMAXIMIZE_BOX | wxMINIMIZE_BOX),
      m_dialogId(dialogId), m_profile(profile)
{
    Bind(wxEVT_SIZE, &CResizableDlg::OnSize, this);
    Bind(wxEVT_MOVE, &CResizableDlg::OnMove, this);
}

CResizableDlg::~CResizableDlg()
{
    StorePlacement();
}

void CResizableDlg::FinishCreation()
{
    SetMinSize(GetSize());
    const wxSize client = GetClientSize();
    // An empty rectangle map only gives the layout its starting client size.
    m_layout.OnSize(client.x, client.y, {});
}

CDialogPlacement& CResizableDlg::Placement()
{
    // RememberSize or RememberPosition calls made after this first use are not passed to the
    // placement.
    if (!m_placement)
        m_placement.emplace(m_profile, m_dialogId, m_rememberSize, m_rememberPosition);
    return *m_placement;
}

void CResizableDlg::ShowWindowFromProfile(bool show)
{
    const CDialogPlacement::Restore restore = Placement().Read();
    if (restore.size)
        SetSize(restore.size->width, restore.size->height);
    if (restore.position)
        Move(restore.position->x, restore.position->y);
    if (restore.maximised)
        Maximize(true);
    // A dialog that was closed maximised is shown even when show is false.
    Show(show || restore.maximised);
}

void CResizableDlg::OnSize(wxSizeEvent& event)
{
    event.Skip();
    // Minimising also sends a size event; it is ignored so the layout is not fitted to the
    // minimised window.
    if (IsIconized())
        return;
    std::map<int, LayoutRect> rects;
    for (wxWindow* child : GetChildren()) {
        const wxRect r = child->GetRect();
        // Rectangles are stored as edges: a control at 10,20 sized 100×25 becomes {10, 20, 110,
        // 45}, and the SetSize below turns the edges back into width and height.
        rects[child->GetId()] = {r.x, r.y, r.x + r.width, r.y + r.height};
    }
    const wxSize client = GetClientSize();
    const std::map<int, LayoutRect> placed = m_layout.OnSize(client.x, client.y, rects);
    for (const auto& [id, rect] : placed) {
        const LayoutRect& before = rects.at(id);
        if (rect == before)
            continue;
        if (wxWindow* control = FindWindow(id))
            control->SetSize(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    }
    if (m_layout.Sized())
        Placement().OnSized();
    Refresh();
}

void CResizableDlg::OnMove(wxMoveEvent& event)
{
    event.Skip();
    Placement().OnMoved();
}

bool CResizableDlg::Destroy()
{
    StorePlacement();
    return wxDialog::Destroy();
}

void CResizableDlg::StorePlacement()
{
    // Destroy stores the placement first, and the destructor then finds this flag set and returns.
    if (m_placementStored)
        return;
    m_placementStored = true;
    const wxRect r = GetRect();
    Placement().Write({IsMaximized(), IsIconized(), {r.width, r.height}, {r.x, r.y}});
}
