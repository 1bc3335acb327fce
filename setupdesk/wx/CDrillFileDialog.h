#pragma once
// The open dialog of drill definition files: the desktop's file chooser with a live preview of the file
// selected in it. Without OpenGL on the display it works without the preview.

#include <wx/dialog.h>
#include <wx/filectrl.h>
#include <wx/stattext.h>

#include <string>

class CDrillPreviewWnd;

class CDrillFileDialog : public wxDialog {
public:
    static constexpr int kPreviewId = 100;
    static constexpr int kPreviewWidth = 318;
    static constexpr int kPreviewHeight = 200;
    static constexpr const char* kFilter = "Drill Definition Files (*.dat)|*.dat;*.DAT|All Files (*.*)|*";

    // Opens on the current path's folder with its file selected.
    CDrillFileDialog(wxWindow* parent, const std::string& currentPath);

    // The full path chosen with OK (file-system bytes).
    const std::string& Path() const { return m_path; }

    wxFileCtrl* FileCtrl() const { return m_files; }
    CDrillPreviewWnd* Preview() const { return m_preview; }  // null without OpenGL
    // Why the preview is empty (a file too large to read), under the preview.
    wxString Notice() const { return m_notice ? m_notice->GetLabel() : wxString(); }

private:
    void SelectionChanged(wxFileCtrlEvent& event);
    void TryAccept();
    void ShowPreviewOf(const std::string& path);

    wxFileCtrl* m_files = nullptr;
    CDrillPreviewWnd* m_preview = nullptr;
    wxStaticText* m_notice = nullptr;
    std::string m_path;
};
