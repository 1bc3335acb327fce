/*
 * A print preview frame that runs its owner's callback, when one is set, as it closes, and then
 * lets the normal close go on.
 */
#include "CJobSheetPreviewFrame.h"

CJobSheetPreviewFrame::CJobSheetPreviewFrame(wxPrintPreviewBase* preview, wxWindow* parent,
                                             std::function<void()> onEnd)
    : wxPreviewFrame(preview, parent, "Print Preview", wxPoint(0, 0), wxSize(800, 900)), m_onEnd(std::move(onEnd))
{
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
        if (m_onEnd)
            m_onEnd();
        event.Skip();
    });
}
