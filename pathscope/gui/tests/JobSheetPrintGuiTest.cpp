// The job sheet printed under Xvfb: a job read into the render view is printed through the PostScript printer
// at 600 dpi to a file, which Ghostscript turns into a 300-dpi picture; ZXingReader reads the barcode as a
// scanner would, and the picture shows the view's cuts inside the preview rectangle and the frames. The print
// preview shows the page and tells its owner when it closes.

#include "CJobSheetPreviewFrame.h"
#include "CJobSheetPrintout.h"
#include "FileBytes.h"
#include "JobSheetBarcode.h"
#include "Pdf417Reader.h"
#include "PreviewTestFrame.h"
#include "TempFolder.h"
#include "WxTestFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <wx/cmndata.h>
#include <wx/generic/printps.h>
#include <wx/image.h>

#include <cstdlib>
#include <filesystem>

namespace {

// Cuts (blue on screen) along y = 10 and up x = 80, a slew between them.
constexpr const char* kJob = "M90\r\nG00 X10 Y10\r\nG01 X90 Y10\r\nG00 X80 Y20\r\nG01 X80 Y60\r\nM02\r\n";

JobSheetTexts SheetTexts()
{
    JobSheetTexts texts;
    texts[kMaterialType] = "Oak";
    texts[kThickness] = "18mm";
    texts[kXY] = "600,400";
    texts[kTool1] = "1/4 Downcut";
    texts[kTool10] = "V-bit";
    texts[kDrill2] = "5mm";
    texts[kAuthor] = "Ann";
    texts[kNotes] = "Keep dry";
    return texts;
}

class JobSheetPrintGuiTest : public platform::WxTestFixture {
protected:
    void SetUp() override
    {
        WxTestFixture::SetUp();
        ASSERT_TRUE(platform::COpenGLWnd::IsOpenGLAvailable()) << "Xvfb offers GLX through Mesa";
        wxInitAllImageHandlers();
        frame = new PreviewTestFrame;
        frame->Show();
        ASSERT_TRUE(loop->PumpUntil([this] { return frame->view->FramesPainted() > 0; }));
        std::filesystem::create_directories(folder / "dnc/sub");
        jobPath = folder / "dnc/sub/part.nc";
        WriteBytes(jobPath, kJob);
        frame->Open(jobPath);
        ASSERT_TRUE(loop->PumpUntil([this] { return frame->Idle(); })) << "the job is read and its lists built";
    }
    void TearDown() override
    {
        if (frame) {
            frame->Close();
            frame->Destroy();
        }
        loop->Pump();
        WxTestFixture::TearDown();
    }

    std::unique_ptr<CJobSheetPrintout> Printout(JobSheetSettings settings)
    {
        settings.dncFolder = folder / "dnc";
        return std::make_unique<CJobSheetPrintout>(*frame->view, dib, jobPath, SheetTexts(), settings);
    }
    // Prints the sheet at 600 dpi on Letter paper into a PostScript file; its path.
    std::string PrintToPostScript(CJobSheetPrintout& printout, const std::string& name)
    {
        wxPrintData data;
        data.SetPrintMode(wxPRINT_MODE_FILE);
        data.SetFilename(folder / name);
        data.SetPaperId(wxPAPER_LETTER);
        data.SetQuality(600);
        wxPrintDialogData dialogData(data);
        dialogData.SetMinPage(1);
        dialogData.SetMaxPage(1);
        dialogData.SetFromPage(1);
        dialogData.SetToPage(1);
        wxPostScriptPrinter printer(&dialogData);
        EXPECT_TRUE(printer.Print(nullptr, &printout, false));
        return folder / name;
    }
    // Ghostscript's 300-dpi picture of the page.
    wxImage Rasterise(const std::string& postScript, const std::string& png)
    {
        const std::string command = "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r300 -sPAPERSIZE=letter -dFIXEDMEDIA -sOutputFile='" +
                                    (folder / png) + "' '" + postScript + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        wxImage image;
        EXPECT_TRUE(image.LoadFile(folder / png, wxBITMAP_TYPE_PNG));
        return image;
    }

    TempFolder folder;
    PreviewTestFrame* frame = nullptr;
    CViewDib dib;
    std::string jobPath;
};

bool IsBlue(const unsigned char* p)
{
    return p[2] > 180 && p[0] < 80 && p[1] < 80;
}

bool IsDark(const wxImage& image, int x, int y)
{
    const unsigned char* p = image.GetData() + (std::size_t(y) * image.GetWidth() + x) * 3;
    return p[0] < 100 && p[1] < 100 && p[2] < 100;
}

TEST_F(JobSheetPrintGuiTest, APdf417SheetReadsBackAsItsTextWithTheViewFramesAndRows)
{
    struct Case {
        std::size_t length;
        BarcodeSize size;
    };
    const Case cases[] = {{10, {3.0, 1.0}}, {60, {3.0, 1.0}}, {200, {3.0, 1.0}},
                          {10, {2.0, 0.5}}, {60, {2.0, 0.5}}, {200, {2.0, 0.5}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.length) + " characters at " + std::to_string(c.size.widthInches));
        // A job name of the length asked for, inside the DNC folder.
        std::string name = "sub/";
        while (name.size() < c.length - 3)
            name += char('a' + name.size() % 26);
        name = name.substr(0, c.length - 3) + ".nc";
        jobPath = folder / ("dnc/" + name);
        auto printout = Printout({2, "", c.size, ""});
        const std::string expected = BarcodeText(jobPath, folder / "dnc");
        ASSERT_EQ(expected.size(), c.length);
        const std::string tag = std::to_string(c.length) + "-" + std::to_string(int(c.size.heightInches * 10));
        const wxImage page = Rasterise(PrintToPostScript(*printout, "sheet" + tag + ".ps"), "sheet" + tag + ".png");
        EXPECT_EQ(barquill_test::ReadPdf417(folder / ("sheet" + tag + ".png")), expected);
        EXPECT_FALSE(dib.HasPicture()) << "the capture is released after printing";

        // The page at 300 dpi is half the 600-dpi layout.
        const JobSheetLayout layout = printout->Layout();
        ASSERT_EQ(page.GetWidth(), 2550);
        int blueInside = 0, blueOutside = 0;
        for (int y = 0; y < page.GetHeight(); ++y)
            for (int x = 0; x < page.GetWidth(); ++x) {
                if (!IsBlue(page.GetData() + (std::size_t(y) * page.GetWidth() + x) * 3))
                    continue;
                const bool inside = x >= layout.preview.left / 2 && x < layout.preview.right / 2 &&
                                    y >= layout.preview.top / 2 && y < layout.preview.bottom / 2;
                ++(inside ? blueInside : blueOutside);
            }
        EXPECT_GT(blueInside, 2000) << "the job's cuts in the preview";
        EXPECT_EQ(blueOutside, 0);
        for (const PageRect& frame : layout.frames)
            EXPECT_TRUE(IsDark(page, 1275, frame.top / 2) || IsDark(page, 1275, frame.top / 2 + 1)) << frame.top;
    }
    const std::string postScript = ReadBytes(folder / "sheet200-5.ps");
    const auto rows = LayOutJobSheet({5100, 6600, 600, 600}, 400, 300, {}, jobPath, SheetTexts()).rows;
    for (std::size_t i = 1; i < rows.size(); ++i)
        EXPECT_NE(postScript.find("(" + rows[i].text + ")"), std::string::npos) << rows[i].text;
    // The path is longer than the page is wide, in the path line and as the barcode's text: the middle of each
    // gives way and its end, the file's extension, is printed.
    std::vector<std::string> shortened;
    for (std::size_t dots = postScript.find("..."); dots != std::string::npos; dots = postScript.find("...", dots + 3)) {
        const std::size_t open = postScript.rfind('(', dots), close = postScript.find(')', dots);
        if (open != std::string::npos && close != std::string::npos)
            shortened.push_back(postScript.substr(open + 1, close - open - 1));
    }
    const auto endsWith = [&](const std::string& end) {
        return std::any_of(shortened.begin(), shortened.end(), [&](const std::string& text) {
            return text.size() > end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0 &&
                   text.size() < jobPath.size();
        });
    };
    EXPECT_TRUE(endsWith(".nc")) << ::testing::PrintToString(shortened);
    EXPECT_TRUE(endsWith(".NC")) << ::testing::PrintToString(shortened);
}

TEST_F(JobSheetPrintGuiTest, AnAccentedJobNameReadsBackAsWrittenInCapitals)
{
    // A reader decodes the printed symbol itself: a Latin-1 name unmarked, in Latin-1.
    struct Case {
        const char* name;
        const char* text;
    };
    const Case cases[] = {{"caf\xC3\xA9 \xC3\xBC.nc", "CAF\xC3\x89 \xC3\x9C.NC"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        jobPath = folder / (std::string("dnc/") + c.name);
        auto printout = Printout({2, "", {3.0, 1.0}, ""});
        Rasterise(PrintToPostScript(*printout, "accented.ps"), "accented.png");
        EXPECT_EQ(barquill_test::ReadPdf417Text(folder / "accented.png"), c.text);
    }
}

TEST_F(JobSheetPrintGuiTest, AFailingBarcodeLeavesItOutAndPrintsTheRest)
{
    auto failing = Printout({2, "", {3.0, 1.0}, ""});
    failing->SetBarcodeMaker([](BarquillImage&, const std::string&) { return 5; });
    const std::string postScript = PrintToPostScript(*failing, "failed.ps");
    Rasterise(postScript, "failed.png");
    EXPECT_EQ(barquill_test::ReadPdf417(folder / "failed.png"), std::nullopt);
    const std::string text = ReadBytes(postScript);
    EXPECT_EQ(text.find("(SUB/PART.NC)"), std::string::npos) << "no barcode text either";
    EXPECT_NE(text.find("(No barcode: the 2D barcode could not be made)"), std::string::npos) << "the sheet says so";
    EXPECT_NE(text.find("(   Material: Oak)"), std::string::npos);

    // The font barcode without its font, as the default settings leave it: the sheet says why it has none.
    struct NoFont {
        const char* font;
        const char* note;
    };
    for (const NoFont& c : {NoFont{"No Such Barcode Font", "(No barcode: the barcode font \"No Such Barcode Font\" is "
                                                           "not installed)"},
                            NoFont{"", "(No barcode: no barcode font is set \\(Program Settings, Barcode Font\\))"}}) {
        auto noFont = Printout({1, c.font, {}, ""});
        const std::string sheet = ReadBytes(PrintToPostScript(*noFont, "nofont.ps"));
        EXPECT_EQ(sheet.find("(*SUB/PART.NC*)"), std::string::npos) << c.font;
        EXPECT_NE(sheet.find(c.note), std::string::npos) << c.font;
    }

    auto withFont = Printout({1, "DejaVu Sans Mono", {}, ""});
    const std::string fontSheet = ReadBytes(PrintToPostScript(*withFont, "font.ps"));
    EXPECT_NE(fontSheet.find("(*SUB/PART.NC*)"), std::string::npos);
    EXPECT_NE(fontSheet.find("(     Author: Ann)"), std::string::npos);
}

TEST_F(JobSheetPrintGuiTest, ThePrintPreviewShowsThePageAndTellsItsOwnerWhenItCloses)
{
    dib.Capture(*frame->view);
    ASSERT_TRUE(dib.HasPicture());
    wxPrintData data;
    data.SetPaperId(wxPAPER_LETTER);
    wxPrintDialogData dialogData(data);
    auto* preview = new wxPrintPreview(Printout({2, "", {}, ""}).release(), nullptr, &dialogData);
    ASSERT_TRUE(preview->IsOk());
    bool ended = false;
    auto* previewFrame = new CJobSheetPreviewFrame(preview, frame, [&ended] { ended = true; });
    previewFrame->Initialize();
    previewFrame->Show();
    ASSERT_TRUE(loop->PumpUntil([&] { return previewFrame->IsShownOnScreen(); }));
    loop->Pump();
    // Each zoom draws the page anew from the picture, so drawing the page must not release it.
    preview->SetZoom(100);
    loop->Pump();
    EXPECT_TRUE(dib.HasPicture());
    std::filesystem::create_directories(PATHSCOPE_SCREENSHOTS);
    EXPECT_FALSE(platform::WxTestLoop::SaveScreenshot(*previewFrame, PATHSCOPE_SCREENSHOTS, "job-sheet-preview.png")
                     .empty());
    previewFrame->Close(true);
    ASSERT_TRUE(loop->PumpUntil([&] { return ended; }));
}

}  // namespace
