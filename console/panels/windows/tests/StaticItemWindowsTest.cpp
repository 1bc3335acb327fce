// The static items' windows and the view's side of them: a picture named with a drive letter loads through the
// drive map and shows the placeholder without it, a label fitted to a height shares it among its lines, the
// view paints its marks over every item window after the window's own paint, and divider boxes and labels are
// drawn by the view from their rectangles.

#include "DriveMap.h"
#include "NAnalogMeter.h"
#include "NBoxCtrlImp.h"
#include "NPicture.h"
#include "NStaticBitmap.h"
#include "NStaticBox.h"
#include "NStaticText.h"

#include "FakeItemHost.h"
#include "TempFolder.h"
#include "WindowTestPanel.h"
#include "WindowTestSupport.h"
#include "WxTestFixture.h"

#include <wx/dcmemory.h>

#include <gtk/gtk.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace ZEL::test {
namespace {

class StaticItemWindowsTest : public platform::WxTestFixture {
protected:
    void SetUp() override
    {
        WxTestFixture::SetUp();
        setenv("CNCSUITE_HOME", home.Path().c_str(), 1);
        panel = std::make_unique<WindowTestPanel>();
    }
    void TearDown() override
    {
        panel.reset();
        WxTestFixture::TearDown();
    }

    TempFolder home;
    TempFolder drive;
    FakeItemHost items;
    std::unique_ptr<WindowTestPanel> panel;
};

TEST_F(StaticItemWindowsTest, APictureOnADriveLoadsThroughTheDriveMapElseShowsThePlaceholder)
{
    std::filesystem::create_directories(drive / "Panels");
    WriteSolidPicture(drive / "Panels/lamp.bmp", 0xFF0000);
    NStaticBitmap item(&items, NRect{0, 0, 40, 40}, "");
    struct Case {
        bool mapped;
        wxColour middle;
        wxColour corner;
    };
    for (const Case& c : {Case{false, *wxBLACK, *wxBLACK}, Case{true, *wxRED, *wxRED}}) {
        ASSERT_TRUE(platform::DriveMap().SetFolder('C', c.mapped ? drive.Path() : ""));
        auto window = panel->itemWindows.CreatePictureWindow(item, {10, 10, 50, 50});
        window->LoadPicture("C:\\Panels\\lamp.bmp");
        NPicture& picture = *LastWindowOf<NPicture>(*panel->view);
        const Pixels pixels(picture.RenderToBitmap());
        EXPECT_EQ(pixels.At(20, 20), c.middle) << "mapped " << c.mapped;
        EXPECT_EQ(pixels.At(0, 0), c.corner) << "mapped " << c.mapped;
        EXPECT_EQ(picture.GetPicture().IsEmpty(), !c.mapped);
    }
}

TEST_F(StaticItemWindowsTest, ALabelOfThreeLinesFittedTo60GetsAFontHeightOf20AndAnswersItsSettings)
{
    NStaticText item(&items, NRect{0, 0, 100, 60}, "");
    auto label = panel->itemWindows.CreateLabelWindow(item, {10, 10, 200, 80});
    FontSettings font;
    font.height = -11;
    font.weight = 700;
    font.faceName = "Arial";
    label->SetFont(font);
    EXPECT_EQ(label->GetFontSettings(), font) << "the record given is the record answered";
    label->SetText("one\r\ntwo\r\nthree");
    label->FitFontToHeight(60);
    FontSettings fitted = font;
    fitted.height = 20;
    EXPECT_EQ(label->GetFontSettings(), fitted);
    EXPECT_NEAR(label->MeasureText().height, 60, 3) << "three lines of a 20-pixel cell";
}

TEST_F(StaticItemWindowsTest, TheViewPaintsItsMarksOverAnItemWindowAfterItsPaint)
{
    std::vector<wxWindow*> marked;
    panel->host.SetDesignMarksPainter([&](wxWindow& item, wxDC& dc) {
        marked.push_back(&item);
        dc.SetPen(*wxBLUE_PEN);
        dc.DrawLine(0, 0, 10, 0);
    });
    panel->Place(WindowKind::kNeedleMeter, {10, 10, 130, 90});
    NAnalogMeter& meter = *LastWindowOf<NAnalogMeter>(*panel->view);
    meter.Refresh();
    meter.Update();
    ASSERT_TRUE(loop->PumpUntil([&] { return !marked.empty(); }));
    EXPECT_EQ(marked.front(), &meter);
}

TEST_F(StaticItemWindowsTest, BoxesAreDrawnByTheViewBeneathItsItemsAndLeaveWhenDeleted)
{
    NStaticBox item(&items, NRect{0, 0, 100, 60}, "");
    auto box = panel->itemWindows.CreateBoxWindow(item, {20, 20, 120, 80}, "Axes");
    EXPECT_EQ(panel->view->GetChildren().size(), 0u) << "a box has no window";
    auto paint = [&] {
        wxBitmap bitmap(200, 120, 24);
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        panel->host.PaintBoxes(dc);
        dc.SelectObject(wxNullBitmap);
        return Pixels(bitmap);
    };
    auto hasLine = [](const Pixels& pixels) {
        int marked = 0;
        for (int y = 40; y < 70; ++y)
            marked += pixels.At(20, y) != *wxWHITE;
        return marked > 20;
    };
    EXPECT_TRUE(hasLine(paint())) << "the box's left side";
    box->Move({40, 20, 140, 80});
    EXPECT_FALSE(hasLine(paint())) << "moved away";
    box.reset();
    EXPECT_FALSE(hasLine(paint()));
}

// A label is no window of its own: the view draws its text where the paint reaches it, cut at its rectangle.
TEST_F(StaticItemWindowsTest, LabelsAreDrawnByTheViewCutAtTheirRectangleAndLeaveWhenDeleted)
{
    NStaticText item(&items, NRect{0, 0, 100, 60}, "");
    auto label = panel->itemWindows.CreateLabelWindow(item, {20, 20, 60, 44});
    EXPECT_EQ(panel->view->GetChildren().size(), 0u) << "a label has no window";
    FontSettings font;
    font.height = -14;
    font.weight = 700;
    font.faceName = "Arial";
    label->SetFont(font);
    label->SetText("WWWWWWWWWWWWWWWW\r\nWWWWWWWWWWWWWWWW");  // far wider and taller than the rectangle
    const wxRect everything(0, 0, 200, 120);
    auto paint = [&](const wxRect& area) {
        wxBitmap bitmap(everything.width, everything.height, 24);
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        panel->host.PaintLabels(dc, area);
        dc.SelectObject(wxNullBitmap);
        return Pixels(bitmap);
    };
    // Dark pixels of the text inside the rectangle, and whether anything at all was drawn outside it.
    struct Drawn {
        int dark = 0;
        bool outside = false;
    };
    auto drawn = [](const Pixels& pixels, const wxRect& rect) {
        Drawn result;
        for (int x = 0; x < pixels.Width(); ++x)
            for (int y = 0; y < pixels.Height(); ++y) {
                const wxColour c = pixels.At(x, y);
                if (!rect.Contains(x, y))
                    result.outside = result.outside || c != *wxWHITE;
                else if (c.Red() + c.Green() + c.Blue() < 200)
                    ++result.dark;
            }
        return result;
    };

    const wxRect first(20, 20, 40, 24);
    Drawn shown = drawn(paint(everything), first);
    EXPECT_GT(shown.dark, 40) << "the text";
    EXPECT_FALSE(shown.outside) << "the text is cut at the rectangle";
    shown = drawn(paint({100, 0, 100, 120}), first);
    EXPECT_EQ(shown.dark, 0) << "a paint elsewhere leaves the label out";

    label->Move({100, 60, 140, 84});
    const wxRect moved(100, 60, 40, 24);
    shown = drawn(paint(everything), moved);
    EXPECT_GT(shown.dark, 40) << "moved";
    EXPECT_FALSE(shown.outside) << "nothing left at the old place";

    label.reset();
    EXPECT_EQ(drawn(paint(everything), moved).dark, 0) << "deleted";
}

// Thousands of drawn items leaving a shown view, as when the panel closes: everything they covered is repainted,
// asked for as one area round them. An area each made the toolkit merge every one into its growing list of
// rectangles, in time that grew with the square of the items (a panel of ten thousand texts took seconds to
// close).
TEST_F(StaticItemWindowsTest, DrawnItemsLeavingAShownViewAskForOneAreaToRepaintCoveringThemAll)
{
    NStaticText text(&items, NRect{0, 0, 10, 10}, "");
    NStaticBox box(&items, NRect{0, 0, 10, 10}, "");
    struct Kind {
        std::string name;
        std::function<std::shared_ptr<void>(const NRect&)> make;
    };
    const Kind kinds[] = {
        {"label", [&](const NRect& r) { return std::shared_ptr<void>(panel->itemWindows.CreateLabelWindow(text, r)); }},
        {"box", [&](const NRect& r) { return std::shared_ptr<void>(panel->itemWindows.CreateBoxWindow(box, r, "")); }},
    };
    ASSERT_TRUE(loop->PumpUntil([&] { return panel->view->IsShownOnScreen(); }));
    GdkWindow* drawing = panel->view->GTKGetDrawingWindow();
    ASSERT_NE(drawing, nullptr);
    for (const Kind& kind : kinds) {
        std::vector<std::shared_ptr<void>> made;
        std::vector<NRect> rects;
        for (int i = 0; i < 2000; ++i) {
            const int x = (i % 40) * 20, y = (i / 40) * 10;
            rects.push_back({x, y, x + 16, y + 8});
            made.push_back(kind.make(rects.back()));
        }
        // What the making asked for is taken, as a paint would, before they leave.
        if (cairo_region_t* madeArea = gdk_window_get_update_area(drawing))
            cairo_region_destroy(madeArea);
        made.clear();
        cairo_region_t* area = gdk_window_get_update_area(drawing);
        ASSERT_NE(area, nullptr) << kind.name << ": nothing asked to be repainted";
        EXPECT_EQ(cairo_region_num_rectangles(area), 1) << kind.name;
        for (const NRect& r : rects) {
            const cairo_rectangle_int_t covered{r.left, r.top, r.Width(), r.Height()};
            EXPECT_EQ(cairo_region_contains_rectangle(area, &covered), CAIRO_REGION_OVERLAP_IN)
                << kind.name << " at " << r.left << "," << r.top;
        }
        cairo_region_destroy(area);
    }
}

}  // namespace
}  // namespace ZEL::test
