/*
 * Paints a job's text into a scrolled window inside an MDI child frame, one display line per row.
 * OnInitialUpdate measures the whole text once, picks the font and row height and sets both scroll
 * bars; until it has run the row height is zero and OnDraw only clears the window. Each paint
 * finds the first shown display line from the vertical position, draws as many as fit and keeps
 * their text in m_shownLines. Scroll-bar events, key accelerators and resizes move or re-page the
 * two bars and then refresh the window.
 */
#include "NJobTextView.h"

#include "CChildFrame.h"
#include "NJobTextDoc.h"
#include "ShellCommandIds.h"

#include <wx/aui/tabmdi.h>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include <algorithm>

namespace ZEL {

namespace {

// In pixels, both the left indent of every line and the top of the first row.
constexpr int kMargin = 10;
constexpr int kFontPoints = 10;


}  // namespace

NJobTextView::NJobTextView(JobKind kind, JobWrapStyle measureStyle, JobWrapStyle paintStyle)
    : m_kind(kind), m_measureStyle(measureStyle), m_paintStyle(paintStyle), m_textEncoding(wxFONTENCODING_CP1252)
{
}

wxString NJobTextView::ToScreen(std::string_view bytes) const
{
    // The length is passed explicitly, so a null byte inside the job does not cut the converted
    // text short.
    return wxString(bytes.data(), m_textEncoding, bytes.size());
}

bool NJobTextView::OnCreate(wxDocument* document, long)
{
    // The child frame is put into the application's top window; a top window that is not an AUI
    // MDI parent makes creation fail.
    auto* parent = wxDynamicCast(wxTheApp->GetTopWindow(), wxAuiMDIParentFrame);
    if (!parent)
        return false;
    auto* frame = new CChildFrame(document, this, parent, document->GetUserReadableName());
    CreateTextWindow(frame);
    return true;
}

void NJobTextView::CreateTextWindow(wxWindow* parent)
{
    m_window = new wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                            wxVSCROLL | wxHSCROLL | wxFULL_REPAINT_ON_RESIZE | wxWANTS_CHARS);
    // The paint covers everything: no background is erased first.
    m_window->SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_window->Bind(wxEVT_PAINT, &NJobTextView::OnPaint, this);
    m_window->Bind(wxEVT_SIZE, &NJobTextView::OnSize, this);
    // All eight scroll-bar event types share one handler, which tells them apart by event type.
    for (const wxEventTypeTag<wxScrollWinEvent>& type :
         {wxEVT_SCROLLWIN_LINEUP, wxEVT_SCROLLWIN_LINEDOWN, wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN,
          wxEVT_SCROLLWIN_THUMBTRACK, wxEVT_SCROLLWIN_THUMBRELEASE, wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM})
        m_window->Bind(type, &NJobTextView::OnScrollWin, this);
    // Only ids inside the range from ID_JOB_PAGE_UP to ID_JOB_END reach OnVerticalCommand, so
    // every id the accelerator table below sends must lie in it.
    m_window->Bind(wxEVT_MENU, &NJobTextView::OnVerticalCommand, this, ID_JOB_PAGE_UP, ID_JOB_END);
    wxAcceleratorEntry keys[] = {
        {wxACCEL_NORMAL, WXK_UP, ID_JOB_LINE_UP},     {wxACCEL_NORMAL, WXK_DOWN, ID_JOB_LINE_DOWN},
        {wxACCEL_NORMAL, WXK_PAGEUP, ID_JOB_PAGE_UP}, {wxACCEL_NORMAL, WXK_PAGEDOWN, ID_JOB_PAGE_DOWN},
        {wxACCEL_CTRL, WXK_HOME, ID_JOB_TOP},         {wxACCEL_CTRL, WXK_END, ID_JOB_END},
    };
    m_window->SetAcceleratorTable(wxAcceleratorTable(std::size(keys), keys));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_window, 1, wxEXPAND);
    // The sizer makes the text window fill the frame's client area.
    parent->SetSizer(sizer);
}

std::string_view NJobTextView::Text() const
{
    const auto* document = dynamic_cast<const NJobTextDoc*>(GetDocument());
    // Gives an empty view when the view has no job document.
    return document ? document->GetJob()->GetText().View() : std::string_view();
}

void NJobTextView::OnInitialUpdate()
{
    const auto* document = dynamic_cast<const NJobTextDoc*>(GetDocument());
    // A document of another job kind, or no window yet, leaves the view unset: the row height
    // stays zero and nothing is drawn.
    if (!document || document->GetJobKind() != m_kind || !m_window)
        return;
    wxBusyCursor wait;
    const std::string_view text = Text();
    // The extent holds the display-line count and the start and length of the longest display
    // line, all found with the measure wrap style.
    const JobDisplayExtent extent = MeasureJobText(text, m_measureStyle);

    m_font = wxFont(wxFontInfo(kFontPoints).Family(wxFONTFAMILY_TELETYPE).FaceName("Courier"));
    wxClientDC dc(m_window);
    dc.SetFont(m_font);
    wxCoord width = 0, height = 0, descent = 0, leading = 0;
    // The height plus leading of "X" gives the row pitch; max keeps it at 1 or more, so later
    // divisions by it never see zero.
    dc.GetTextExtent("X", &width, &height, &descent, &leading);
    m_lineHeight = std::max(1, height + leading);
    // The horizontal range is twice the pixel width of the longest line; a 600-pixel line gives a
    // range from 0 to 1200.
    const int longest = dc.GetTextExtent(ToScreen(text.substr(extent.longestBegin, extent.longestLine))).x;

    const wxSize client = m_window->GetClientSize();
    // The vertical page is the number of whole rows that fit; a 405-pixel client area with
    // 15-pixel rows gives 27 lines.
    m_vertical.Init(m_window, NScrollBarInfo::kVertical, 0, int(extent.lineCount), client.y / m_lineHeight);
    m_horizontal.Init(m_window, NScrollBarInfo::kHorizontal, 0, 2 * longest, client.x);
    m_window->Refresh();
}

int NJobTextView::GetVisibleLineCount() const
{
    return m_lineHeight > 0 && m_window ? m_window->GetClientSize().y / m_lineHeight : 0;
}

int NJobTextView::GetVisibleWidth() const
{
    return m_window ? m_window->GetClientSize().x : 0;
}

void NJobTextView::OnUpdate(wxView*, wxObject*)
{
    // Reached from OnSize through UpdateAllViews; it refits only the page sizes to the new client
    // size and does not measure the text again.
    m_vertical.SetPage(GetVisibleLineCount());
    m_horizontal.SetPage(GetVisibleWidth());
    if (m_window)
        m_window->Refresh();
}

void NJobTextView::OnPaint(wxPaintEvent&)
{
    // Drawn off-screen and then copied, which works with the wxBG_STYLE_PAINT background set on
    // the window.
    wxAutoBufferedPaintDC dc(m_window);
    OnDraw(&dc);
}

void NJobTextView::OnDraw(wxDC* dc)
{
    const wxSize client = m_window->GetClientSize();
    dc->SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)));
    dc->Clear();
    // Cleared on every paint, so GetShownLines holds only what the last paint drew, and nothing
    // before the first update.
    m_shownLines.clear();
    if (m_lineHeight == 0)
        return;
    // Moving the device origin left by the horizontal position scrolls every line by that many
    // pixels.
    dc->SetDeviceOrigin(-m_horizontal.GetPos(), 0);
    dc->SetFont(m_font);
    dc->SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    dc->SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);

    const std::string_view text = Text();
    // The vertical position counts display lines; FindJobDisplayLine turns it into a byte offset
    // using the paint wrap style.
    std::size_t at = FindJobDisplayLine(text, std::size_t(m_vertical.GetPos()), m_paintStyle);
    // Whole rows only; with 405 pixels and 15-pixel rows, up to 27 lines are drawn, and the loop
    // also stops at the end of the text.
    const int visible = client.y / m_lineHeight;
    for (int y = kMargin, drawn = 0; at < text.size() && drawn < visible; y += m_lineHeight, ++drawn) {
        const JobDisplayLine line = NextJobDisplayLine(text, at, m_paintStyle);
        m_shownLines.push_back(ToScreen(text.substr(line.begin, line.end - line.begin)));
        dc->DrawText(m_shownLines.back(), kMargin, y);
        // line.next starts the following display line, while begin to end is only the part that is
        // drawn.
        at = line.next;
    }
    // The origin is put back so later drawing on this DC is not shifted.
    dc->SetDeviceOrigin(0, 0);
}

void NJobTextView::OnSize(wxSizeEvent& event)
{
    // Skipping keeps wx's default size handling running as well.
    event.Skip();
    // The pages follow the new size (a minimised window has none worth following).
    auto* top = dynamic_cast<wxTopLevelWindow*>(wxTheApp->GetTopWindow());
    // UpdateAllViews reaches OnUpdate, which re-pages both bars for the new size.
    if (GetDocument() && !(top && top->IsIconized()))
        GetDocument()->UpdateAllViews();
}

bool NJobTextView::OnScrollBy(int dx, int dy, bool doScroll)
{
    // With doScroll false nothing moves, and false is returned.
    if (!doScroll)
        return false;
    const int oldX = m_horizontal.GetPos();
    const int oldY = m_vertical.GetPos();
    if (dy != 0)
        m_vertical.ScrollBy(dy);
    if (dx != 0)
        m_horizontal.ScrollBy(dx);
    // Positions are compared before and after, so a request that leaves both unchanged returns
    // false and the caller skips the refresh.
    return m_horizontal.GetPos() != oldX || m_vertical.GetPos() != oldY;
}

void NJobTextView::OnScrollWin(wxScrollWinEvent& event)
{
    const bool vertical = event.GetOrientation() == wxVERTICAL;
    const NScrollBarInfo& bar = vertical ? m_vertical : m_horizontal;
    const int position = bar.GetPos();
    int target = position;
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_SCROLLWIN_LINEUP)
        target = position - 1;
    else if (type == wxEVT_SCROLLWIN_LINEDOWN)
        target = position + 1;
    else if (type == wxEVT_SCROLLWIN_PAGEUP)
        target = position - bar.GetPage();
    else if (type == wxEVT_SCROLLWIN_PAGEDOWN)
        target = position + bar.GetPage();
    else if (type == wxEVT_SCROLLWIN_THUMBTRACK || type == wxEVT_SCROLLWIN_THUMBRELEASE)
        target = event.GetPosition();
    // The target becomes a delta because OnScrollBy moves relative to the current position; a
    // thumb at 40 with the bar at 25 gives +15.
    const int delta = target - position;
    if (OnScrollBy(vertical ? 0 : delta, vertical ? delta : 0, true))
        m_window->Refresh();
}

void NJobTextView::OnVerticalCommand(wxCommandEvent& event)
{
    const int position = m_vertical.GetPos();
    const bool atTop = position <= 0;
    // At the end means past max minus page: with max 100 and page 27, positions from 74 up count
    // as the end.
    const bool atEnd = position > m_vertical.GetMax() - m_vertical.GetPage();
    switch (event.GetId()) {
    case ID_JOB_LINE_UP:
        if (!atTop)
            ScrollVerticalTo(position - 1);
        break;
    case ID_JOB_LINE_DOWN:
        if (!atEnd)
            ScrollVerticalTo(position + 1);
        break;
    case ID_JOB_PAGE_UP:
        if (!atTop)
            ScrollVerticalTo(position - m_vertical.GetPage());
        break;
    case ID_JOB_PAGE_DOWN:
        if (!atEnd)
            ScrollVerticalTo(position + m_vertical.GetPage());
        break;
    case ID_JOB_TOP:
        if (!atTop)
            ScrollVerticalTo(0);
        break;
    case ID_JOB_END:
        // The position asked for is the bar's maximum itself, not max minus page.
        if (!atEnd)
            ScrollVerticalTo(m_vertical.GetMax());
        break;
    }
}

void NJobTextView::ScrollVerticalTo(int position)
{
    // This sets the bar directly rather than going through OnScrollBy, then repaints.
    m_vertical.SetPos(position);
    m_window->Refresh();
}

bool NJobTextView::OnClose(bool deleteWindow)
{
    if (!wxView::OnClose(deleteWindow))
        return false;
    // The view is deactivated only after wx has agreed to close it; a refused close leaves it
    // active.
    Activate(false);
    return true;
}

void NJobTextView::OnChangeFilename()
{
    // Only a CChildFrame gets its title refreshed to the document's readable name.
    if (auto* frame = dynamic_cast<CChildFrame*>(GetFrame()))
        frame->SetTitle(GetDocument()->GetUserReadableName());
}

}  // namespace ZEL
