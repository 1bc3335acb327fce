#pragma once
// "TSQ Job Preview": a resizable dialog whose whole client area is the OpenGL view of one engraving program.
// The HPGL translator draws the program through its preview device into a PreviewScene when the dialog is
// made; nothing is sent anywhere. Without OpenGL on the display, or when the translator refuses the program,
// the dialog shows an empty window and says nothing.

#include <wx/dialog.h>

#include <string>

namespace serialmark {

class CGLPreviewWnd;

class CEngravePreviewDlg : public wxDialog {
public:
    static constexpr int kViewId = 100;

    CEngravePreviewDlg(wxWindow* parent, std::string program);

    // The view (none without OpenGL).
    CGLPreviewWnd* View() const { return m_view; }

private:
    void OnSize(wxSizeEvent& event);

    std::string m_program;
    CGLPreviewWnd* m_view = nullptr;
};

}  // namespace serialmark
