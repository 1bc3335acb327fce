#pragma once
// A job document shown read-only as plain text in a fixed-pitch font, in a window of its own inside
// a child frame. Long lines are wrapped into display lines (JobDisplayLines); the vertical bar counts
// display lines, the horizontal one pixels. Each paint walks the text from its start to the first
// line shown and draws off-screen, so scrolling does not flicker.

#include "JobDisplayLines.h"
#include "JobKind.h"
#include "NScrollBarInfo.h"

#include <wx/docview.h>
#include <wx/font.h>
#include <wx/strconv.h>

#include <string_view>
#include <vector>

class wxScrollWinEvent;

namespace ZEL {

class NJobTextView : public wxView {
public:
    NJobTextView(JobKind kind, JobWrapStyle measureStyle, JobWrapStyle paintStyle);

    // Makes the child frame and the window the text is painted in.
    bool OnCreate(wxDocument* document, long flags) override;
    // Counts the display lines, makes the font and sets both bars up.
    void OnInitialUpdate();
    void OnUpdate(wxView* sender, wxObject* hint) override;
    void OnDraw(wxDC* dc) override;
    bool OnClose(bool deleteWindow) override;
    void OnChangeFilename() override;

    int GetVisibleLineCount() const;
    int GetVisibleWidth() const;
    // Scrolls the bars by these amounts; true when either moved.
    bool OnScrollBy(int dx, int dy, bool doScroll);

    wxWindow* GetWindow() const { return m_window; }
    NScrollBarInfo& GetVerticalBar() { return m_vertical; }
    NScrollBarInfo& GetHorizontalBar() { return m_horizontal; }
    // The display lines the last paint drew, top to bottom.
    const std::vector<wxString>& GetShownLines() const { return m_shownLines; }

private:
    std::string_view Text() const;
    // Job text is Windows-1252; the screen wants Unicode.
    wxString ToScreen(std::string_view bytes) const;
    void CreateTextWindow(wxWindow* parent);
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnScrollWin(wxScrollWinEvent& event);
    void OnVerticalCommand(wxCommandEvent& event);
    void ScrollVerticalTo(int position);

    NScrollBarInfo m_vertical;     // display lines
    NScrollBarInfo m_horizontal;   // pixels
    JobKind m_kind;
    JobWrapStyle m_measureStyle;
    JobWrapStyle m_paintStyle;
    wxCSConv m_textEncoding;
    wxFont m_font;                 // made at the first update
    int m_lineHeight = 0;          // pixels; 0 until then
    wxWindow* m_window = nullptr;  // owned by the frame
    std::vector<wxString> m_shownLines;
};

}  // namespace ZEL
