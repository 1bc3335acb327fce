#pragma once
// The print preview's frame of a job sheet: the toolkit's preview frame, which tells its owner when it closes
// (the main window then hides its error bar, as it does after a print preview).

#include <wx/prntbase.h>

#include <functional>

class CJobSheetPreviewFrame : public wxPreviewFrame {
public:
    CJobSheetPreviewFrame(wxPrintPreviewBase* preview, wxWindow* parent, std::function<void()> onEnd);

private:
    std::function<void()> m_onEnd;
};
