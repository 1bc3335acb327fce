#pragma once
// wx's GTK renderer is made once per process and hands what it does not draw itself (a header's label and sort
// arrow, check marks, collapse buttons, gauges, item texts) to the generic renderer it met when it was made.
// wx frees that generic renderer at each clean-up, so a test process that starts an application per test would
// draw with freed memory from its second application on. This renderer draws as the GTK one does and hands the
// rest to the generic renderer of the application now running; wx owns it once set.

#include <wx/renderer.h>

class RendererForTests : public wxDelegateRendererNative {
public:
    RendererForTests() : wxDelegateRendererNative(wxRendererNative::GetDefault()) {}

    int DrawHeaderButton(wxWindow* win, wxDC& dc, const wxRect& rect, int flags, wxHeaderSortIconType sortArrow,
                         wxHeaderButtonParams* params) override
    {
        return Generic().DrawHeaderButton(win, dc, rect, flags, sortArrow, params);
    }
    int DrawHeaderButtonContents(wxWindow* win, wxDC& dc, const wxRect& rect, int flags,
                                 wxHeaderSortIconType sortArrow, wxHeaderButtonParams* params) override
    {
        return Generic().DrawHeaderButtonContents(win, dc, rect, flags, sortArrow, params);
    }
    void DrawCheckMark(wxWindow* win, wxDC& dc, const wxRect& rect, int flags) override
    {
        Generic().DrawCheckMark(win, dc, rect, flags);
    }
    wxSize GetCheckMarkSize(wxWindow* win) override { return Generic().GetCheckMarkSize(win); }
    wxSize GetExpanderSize(wxWindow* win) override { return Generic().GetExpanderSize(win); }
    void DrawCollapseButton(wxWindow* win, wxDC& dc, const wxRect& rect, int flags) override
    {
        Generic().DrawCollapseButton(win, dc, rect, flags);
    }
    wxSize GetCollapseButtonSize(wxWindow* win, wxDC& dc) override { return Generic().GetCollapseButtonSize(win, dc); }
    void DrawGauge(wxWindow* win, wxDC& dc, const wxRect& rect, int value, int max, int flags) override
    {
        Generic().DrawGauge(win, dc, rect, value, max, flags);
    }
    void DrawItemText(wxWindow* win, wxDC& dc, const wxString& text, const wxRect& rect, int align, int flags,
                      wxEllipsizeMode ellipsizeMode) override
    {
        Generic().DrawItemText(win, dc, text, rect, align, flags, ellipsizeMode);
    }
#ifdef wxHAS_DRAW_TITLE_BAR_BITMAP
    void DrawTitleBarBitmap(wxWindow* win, wxDC& dc, const wxRect& rect, wxTitleBarButton button, int flags) override
    {
        Generic().DrawTitleBarBitmap(win, dc, rect, button, flags);
    }
#endif

private:
    static wxRendererNative& Generic() { return wxRendererNative::GetGeneric(); }
};
