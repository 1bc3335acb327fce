#pragma once
// The render view's printout: one job sheet with the view as it showed when printing began, the job's barcode
// (a PDF417 symbol, or the name written in a 1-D barcode font) and the framed job information at the foot.
// A barcode that cannot be made is left out and the rest of the page is printed.

#include "Barquill.h"
#include "CViewDib.h"
#include "JobSheetPage.h"

#include <wx/prntbase.h>

#include <functional>
#include <string>

namespace platform {
class COpenGLWnd;
}

struct JobSheetSettings {
    int barcodeType = 1;  // 2: PDF417, else the 1-D barcode font
    std::string barcodeFont;
    BarcodeSize barcodeSize;
    std::string dncFolder;  // local path
};

class CJobSheetPrintout : public wxPrintout {
public:
    // Makes the PDF417 symbol of a text; 0 on success. The default brackets Barquill with its set-up calls.
    using BarcodeMaker = std::function<int(BarquillImage& image, const std::string& text)>;

    CJobSheetPrintout(platform::COpenGLWnd& view, CViewDib& dib, std::string jobPath, JobSheetTexts texts,
                      JobSheetSettings settings);

    void SetBarcodeMaker(BarcodeMaker maker) { m_makeBarcode = std::move(maker); }
    // Whether printing takes a picture of the view first: not while the view has no job drawn, when the
    // preview area stays empty.
    void SetCapturesView(bool captures) { m_capturesView = captures; }
    static int MakePdf417(BarquillImage& image, const std::string& text);

    // The printed page as the layout of the page this printout was given.
    JobSheetLayout Layout() const;

    void OnPreparePrinting() override;
    void OnEndPrinting() override;
    bool OnPrintPage(int page) override;
    bool HasPage(int page) override { return page == 1; }
    void GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) override;

private:
    PageMetrics Metrics() const;
    void DrawBarcode(wxDC& dc, const JobSheetLayout& layout, const std::string& text);
    void DrawFontBarcode(wxDC& dc, const JobSheetLayout& layout, const std::string& text);
    // A line of text in the sheet's plain face at the top left of the place given.
    // `shortened`: a text that may outgrow the rectangle's width loses characters of its middle (a path).
    void DrawNote(wxDC& dc, const PageRect& where, const std::string& text, bool shortened = false);
    static void DrawRows(wxDC& dc, const JobSheetLayout& layout, int pixelsPerInch);

    platform::COpenGLWnd& m_view;
    CViewDib& m_dib;
    std::string m_jobPath;
    JobSheetTexts m_texts;
    JobSheetSettings m_settings;
    BarcodeMaker m_makeBarcode;
    bool m_capturesView = true;
};
