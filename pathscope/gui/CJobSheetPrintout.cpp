#include "CJobSheetPrintout.h"

#include "COpenGLWnd.h"
#include "JobSheetBarcode.h"

#include <wx/dc.h>
#include <wx/fontenum.h>

#include <cstring>

namespace {

// The font with a line `pixels` logical units tall on this DC. Printer and preview DCs scale point sizes each
// their own way, so the size is measured rather than worked out.
wxFont FontOfHeight(wxDC& dc, wxFont font, int pixels)
{
    constexpr double kTrialPoints = 100.0;
    font.SetFractionalPointSize(kTrialPoints);
    dc.SetFont(font);
    const wxCoord trialHeight = dc.GetCharHeight();
    if (trialHeight > 0 && pixels > 0)
        font.SetFractionalPointSize(kTrialPoints * pixels / trialHeight);
    return font;
}

wxImage ToImage(const BarquillImage& symbol)
{
    wxImage image(symbol.width, symbol.height, false);
    std::memcpy(image.GetData(), symbol.rgb.data(), symbol.rgb.size());
    return image;
}

// The fixed-pitch font whose characters are `pixels` logical units wide (ten points is a twelfth of an inch).
wxFont FixedFontOfPitch(wxDC& dc, int pixels)
{
    constexpr double kTrialPoints = 100.0;
    wxFont font(wxFontInfo(kTrialPoints).Family(wxFONTFAMILY_TELETYPE));
    dc.SetFont(font);
    const wxCoord trialWidth = dc.GetTextExtent("MMMMMMMMMM").x;
    if (trialWidth > 0 && pixels > 0)
        font.SetFractionalPointSize(kTrialPoints * pixels * 10 / trialWidth);
    return font;
}

// The text as it fits between the rectangle's sides in the device context's font.
std::string FittingText(wxDC& dc, const std::string& text, const PageRect& where)
{
    return ShortenedInTheMiddle(text, where.right - where.left,
                                [&dc](const std::string& shown) { return dc.GetTextExtent(wxString::FromUTF8(shown)).x; });
}

}  // namespace

CJobSheetPrintout::CJobSheetPrintout(platform::COpenGLWnd& view, CViewDib& dib, std::string jobPath,
                                     JobSheetTexts texts, JobSheetSettings settings)
    : wxPrintout("Job Sheet"),
      m_view(view),
      m_dib(dib),
      m_jobPath(std::move(jobPath)),
      m_texts(std::move(texts)),
      m_settings(std::move(settings)),
      m_makeBarcode(MakePdf417)
{
}

int CJobSheetPrintout::MakePdf417(BarquillImage& image, const std::string& text)
{
    InitPDF417();
    const int result = Barquill(image, text.c_str(), BarquillParameters{6, 999, 8, 5});
    UnInitPDF417();
    return result;
}

void CJobSheetPrintout::OnPreparePrinting()
{
    // A preview captured the view before it started.
    if (!IsPreview() && m_capturesView)
        m_dib.Capture(m_view);
}

void CJobSheetPrintout::OnEndPrinting()
{
    // A preview ends every drawing of its page here, and draws the page again at each zoom: its picture is
    // released by whoever closes the preview.
    if (!IsPreview())
        m_dib.Release();
}

void CJobSheetPrintout::GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo)
{
    *minPage = *maxPage = *pageFrom = *pageTo = 1;
}

PageMetrics CJobSheetPrintout::Metrics() const
{
    PageMetrics page;
    GetPageSizePixels(&page.horzRes, &page.vertRes);
    GetPPIPrinter(&page.logPixelsX, &page.logPixelsY);
    return page;
}

JobSheetLayout CJobSheetPrintout::Layout() const
{
    const wxSize view = m_view.GetClientSize();
    return LayOutJobSheet(Metrics(), view.x, view.y, m_settings.barcodeSize, m_jobPath, m_texts);
}

bool CJobSheetPrintout::OnPrintPage(int page)
{
    wxDC* dc = GetDC();
    if (page != 1 || dc == nullptr)
        return false;
    // One logical unit is one printer pixel, on the page as in the preview.
    MapScreenSizeToDevice();
    const JobSheetLayout layout = Layout();
    m_dib.Draw(*dc, layout.preview);
    const std::string text = BarcodeText(m_jobPath, m_settings.dncFolder);
    if (m_settings.barcodeType == 2)
        DrawBarcode(*dc, layout, text);
    else
        DrawFontBarcode(*dc, layout, text);
    dc->SetPen(*wxBLACK_PEN);
    dc->SetBrush(*wxTRANSPARENT_BRUSH);
    for (const PageRect& frame : layout.frames)
        dc->DrawRectangle(frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top);
    DrawRows(*dc, layout, Metrics().logPixelsX);
    return true;
}

void CJobSheetPrintout::DrawBarcode(wxDC& dc, const JobSheetLayout& layout, const std::string& text)
{
    BarquillImage symbol;
    if (m_makeBarcode(symbol, text) != 0 || symbol.width <= 0 || symbol.height <= 0) {
        DrawNote(dc, layout.barcode, NoPdf417Note());
        return;
    }
    DrawStretched(dc, ToImage(symbol), layout.barcode);
    // The barcode's text is a path that may outgrow the page: shortened in its middle, its file name kept.
    DrawNote(dc, layout.barcodeText, text, true);
}

void CJobSheetPrintout::DrawNote(wxDC& dc, const PageRect& where, const std::string& text, bool shortened)
{
    dc.SetFont(FontOfHeight(dc, wxFontInfo().Family(wxFONTFAMILY_SWISS), Metrics().logPixelsY / 6));
    dc.SetTextForeground(*wxBLACK);
    const std::string shown = shortened ? FittingText(dc, text, where) : text;
    dc.DrawText(wxString::FromUTF8(shown), where.left, where.top);
}

void CJobSheetPrintout::DrawFontBarcode(wxDC& dc, const JobSheetLayout& layout, const std::string& text)
{
    // Without the font no barcode is printed: another face would print letters no scanner reads.
    const wxFont font = m_settings.barcodeFont.empty() || !wxFontEnumerator::IsValidFacename(m_settings.barcodeFont)
                            ? wxFont()
                            : FontOfHeight(dc, wxFontInfo().FaceName(m_settings.barcodeFont), layout.fontBarcodeHeight);
    if (!font.IsOk()) {
        DrawNote(dc, layout.fontBarcode, NoFontBarcodeNote(m_settings.barcodeFont));
        return;
    }
    dc.SetFont(font);
    dc.SetTextForeground(*wxBLACK);
    const PageRect& r = layout.fontBarcode;
    dc.DrawLabel(wxString::FromUTF8(FontBarcodeText(text)), wxRect(r.left, r.top, r.right - r.left, r.bottom - r.top),
                 wxALIGN_CENTER_HORIZONTAL | wxALIGN_TOP);
}

void CJobSheetPrintout::DrawRows(wxDC& dc, const JobSheetLayout& layout, int pixelsPerInch)
{
    // A fixed pitch, so that the tool columns line up: twelve characters an inch, so that a row of tools fits a
    // page and the rows a fifth of an inch apart do not touch.
    dc.SetFont(FixedFontOfPitch(dc, pixelsPerInch / 12));
    dc.SetTextForeground(*wxBLACK);
    // The job's path is the row that can outgrow the page: shortened in its middle, its file name kept.
    for (std::size_t i = 0; i < layout.rows.size(); ++i) {
        const JobSheetRow& row = layout.rows[i];
        const std::string text = i == 0 ? FittingText(dc, row.text, row.rect) : row.text;
        dc.DrawText(wxString::FromUTF8(text), row.rect.left, row.rect.top);
    }
}
