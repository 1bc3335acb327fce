/*
 * Keeps at most one Motion Data dialog, placed over the render view's screen rectangle. Recreate
 * destroys the previous one first, Append and Clear do nothing without a dialog, and Destroy goes
 * through wx and clears the pointer so Exists turns false.
 */
#include "CMotionDataWindow.h"

CMotionDataWindow::CMotionDataWindow(wxWindow& renderView, platform::IPrompt& prompt,
                                     CMotionDataDlg::SavePathChooser chooseSavePath)
    : m_renderView(renderView), m_prompt(prompt), m_chooseSavePath(std::move(chooseSavePath))
{
}

CMotionDataWindow::~CMotionDataWindow() { Destroy(); }

void CMotionDataWindow::Destroy()
{
    if (!m_dialog)
        return;
    m_dialog->Destroy();
    m_dialog = nullptr;
}

void CMotionDataWindow::Recreate()
{
    Destroy();
    m_dialog = new CMotionDataDlg(wxGetTopLevelParent(&m_renderView), m_prompt, m_chooseSavePath);
    m_dialog->SetSize(m_renderView.GetScreenRect());
    m_dialog->Show();
}

void CMotionDataWindow::Append(std::string_view text)
{
    if (m_dialog)
        m_dialog->Append(text);
}

void CMotionDataWindow::Clear()
{
    if (m_dialog)
        m_dialog->Clear();
}
