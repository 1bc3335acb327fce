#include "CEngravePreviewDlg.h"

#include "CGLPreviewWnd.h"

#include "PreviewScene.h"

namespace serialmark {

CEngravePreviewDlg::CEngravePreviewDlg(wxWindow* parent, std::string program)
    : wxDialog(parent, wxID_ANY, "TSQ Job Preview", wxDefaultPosition, wxSize(640, 480),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_program(std::move(program))
{
    if (CGLPreviewWnd::IsOpenGLAvailable()) {
        m_view = new CGLPreviewWnd(this, kViewId, wxPoint(0, 0), GetClientSize());
        m_view->SetScene(TranslatePreview(m_program));
    }
    Bind(wxEVT_SIZE, &CEngravePreviewDlg::OnSize, this);
    // A dialog without buttons: Escape closes it, as the close box does.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() != WXK_ESCAPE) {
            event.Skip();
        } else if (IsModal()) {
            EndModal(wxID_CANCEL);
        } else {
            Hide();
        }
    });
}

void CEngravePreviewDlg::OnSize(wxSizeEvent& event)
{
    event.Skip();
    if (m_view) {
        // The view fills the client area and is drawn again at once.
        m_view->SetSize(GetClientSize());
        m_view->Refresh(false);
    }
}

}  // namespace serialmark
