/*
 * Exercises the static panel items (text, box, bitmap, OK and Cancel), built two ways: new through
 * CreateNewWidget on a FakeItemHost, and from a panel-file section through CreateWidgetFromStore
 * or test::LoadPanel. The fake host keeps each window it is asked to make in host.windows and each
 * posted command in host.posted. It runs property sheets through host.sheetAnswer, which
 * AnswerSheetsWith fills in so a test can change pages and press OK. Item windows are checked
 * after creation or UpdatePlacement, which is when edits reach them. Each test starts from a reset
 * id counter and a fresh temporary folder.
 */
#include "NCancelButton.h"
#include "NControlProperties.h"
#include "NTextPage.h"
#include "NMultiLineTextPage.h"
#include "NBmpSelectPage.h"
#include "NFont.h"
#include "NFontPage.h"
#include "NOkButton.h"
#include "NStaticBitmap.h"
#include "NStaticBox.h"
#include "NStaticText.h"
#include "NoPropertySheetRunner.h"
#include "WidgetFactory.h"
#include "WidgetType.h"

#include "FakeItemHost.h"
#include "PanelFile.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

namespace ZEL {
namespace {

using test::FakeItemHost;

class StaticItemsTest : public ::testing::Test {
protected:
    // Resetting the id counter keeps the ids that items receive independent of which tests ran
    // earlier.
    void SetUp() override { NWidget::ResetUniqueIdCounterForTests(); }

    // Writes `section` as the whole file and reads it back from section "Control 1", which is the
    // header every caller writes.
    std::unique_ptr<NWidget> Loaded(const std::string& section)
    {
        test::WriteBytes(folder / "p.pdk", section);
        NIniFile store(folder / "p.pdk", NIniFile::kReadMode);
        store.SetSection("Control 1");
        return CreateWidgetFromStore(&host, store);
    }

    // Presses OK on every sheet after letting `edit` change its pages.
    void AnswerSheetsWith(std::function<void(NControlProperties&)> edit)
    {
        // `edit` is copied into the lambda so the answer outlives this call. A later call replaces
        // the answer, so each EditProperties uses the most recent one. Returning true stands for
        // the OK press.
        host.sheetAnswer = [edit](NControlProperties& sheet) {
            edit(sheet);
            return true;
        };
    }

    FakeItemHost host;
    test::TempFolder folder;
};

// The reference dynamic_cast throws std::bad_cast when the page at `index` is another type, so a
// changed page order fails the test loudly instead of editing the wrong page.
template <typename Page>
Page& PageOf(NControlProperties& sheet, std::size_t index)
{
    return dynamic_cast<Page&>(*sheet.GetPages().at(index));
}

TEST_F(StaticItemsTest, AnUnknownTypeIsSkippedAndTheNextSectionStillLoads)
{
    // Control 1 has the unknown type 104, and Control 3 is absent although Controls = 4 counts it.
    // Control 2 is a static text and Control 4 a static box. Neither of those two gives a
    // Position, so both take their default sizes, 40×20 and 50×10.
    test::WriteBytes(folder / "p.pdk",
                     "[Content]\r\nControls = 4\r\n"
                     "[Control 1]\r\nType = 104\r\nPosition = RECT(0,0,10,10)\r\n"
                     "[Control 2]\r\nType = 102\r\nText = after\r\n"
                     "[Control 4]\r\nType = 101\r\n");
    auto panel = test::LoadPanel(folder / "p.pdk", &host);
    ASSERT_EQ(panel.items.size(), 2u) << "Control 3 is missing and Control 1 unknown";
    EXPECT_EQ(panel.items[0]->GetType(), kWidgetStaticText);
    EXPECT_EQ(dynamic_cast<NStaticText&>(*panel.items[0]).GetText(), "after");
    EXPECT_EQ(panel.items[0]->GetRect(), (NRect{0, 0, 40, 20}));
    EXPECT_EQ(panel.items[1]->GetType(), kWidgetStaticBox);
    EXPECT_EQ(panel.items[1]->GetRect(), (NRect{0, 0, 50, 10}));
    // Type 104 and kWidgetDynamic yield no item when made new as well.
    EXPECT_EQ(CreateNewWidget(&host, 104, {0, 0, 50, 50}), nullptr);
    EXPECT_EQ(CreateNewWidget(&host, kWidgetDynamic, {0, 0, 50, 50}), nullptr);
}

TEST_F(StaticItemsTest, NewItemsGetTheirDefaultsAndTheirWindowsAtOnce)
{
    // With a horizontal scroll of 10, the new 40×20 text is centred on (100,100) as
    // {80,90,120,110} in panel units. Its label window sits 10 to the left, at {70,90,110,110}.
    host.scroll = {10, 0};
    auto text = CreateNewWidget(&host, kWidgetStaticText, {100, 100, 100, 100});
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetRect(), (NRect{80, 90, 120, 110}));
    ASSERT_NE(host.windows.lastLabel, nullptr);
    EXPECT_EQ(host.windows.lastLabel->text, "Text");
    EXPECT_EQ(host.windows.lastLabel->font.height, 20) << "as tall as the item";
    EXPECT_EQ(host.windows.lastLabel->font.faceName, "Arial");
    EXPECT_EQ(host.windows.lastLabel->state.rect, (NRect{70, 90, 110, 110})) << "device units";

    auto ok = CreateNewWidget(&host, kWidgetOkButton, {0, 0, 60, 25});
    ASSERT_NE(host.windows.lastButton, nullptr);
    EXPECT_EQ(host.windows.lastButton->text, "Ok");
    EXPECT_FALSE(host.windows.lastButton->state.enabled) << "created disabled";
    auto cancel = CreateNewWidget(&host, kWidgetCancelButton, {0, 0, 60, 25});
    EXPECT_EQ(host.windows.lastButton->text, "Cancel");
    // The box asked for at 10×10 comes out 50×10, the same size as a box loaded without a
    // Position.
    auto box = CreateNewWidget(&host, kWidgetStaticBox, {0, 0, 10, 10});
    EXPECT_EQ(host.windows.lastBox->text, "");
    EXPECT_EQ(box->GetRect(), (NRect{0, 0, 50, 10}));
    // A new picture loads once, with an empty file name.
    auto picture = CreateNewWidget(&host, kWidgetStaticBitmap, {0, 0, 80, 80});
    EXPECT_EQ(host.windows.lastPicture->loaded, (std::vector<std::string>{""}));
    for (auto* item : {text.get(), ok.get(), cancel.get(), box.get(), picture.get()})
        EXPECT_TRUE(item->IsDesignMode());
}

TEST_F(StaticItemsTest, AnOkItemWithoutCaptionShowsNone)
{
    // An item loaded from a file starts out of design mode. A missing Caption key leaves the
    // caption empty rather than the "Ok" a new item gets. Create(false) then places the window at
    // the file's RECT unchanged, because the host's scroll is zero here.
    auto ok = Loaded("[Control 1]\r\nType = 110\r\nPosition = RECT(5,5,65,30)\r\n");
    ASSERT_NE(ok, nullptr);
    EXPECT_FALSE(ok->IsDesignMode());
    EXPECT_EQ(dynamic_cast<NOkButton&>(*ok).GetCaption(), "");
    ok->Create(false);
    EXPECT_EQ(host.windows.lastButton->text, "");
    EXPECT_EQ(host.windows.lastButton->state.rect, (NRect{5, 5, 65, 30}));
}

TEST_F(StaticItemsTest, ADividerBoxIsPickedAtItsFrameAndTitleOnly)
{
    // For the box RECT(0,0,200,100), HitTest is true only on the frame band and the title strip.
    // The bottom edge at y = 100 already counts as outside.
    auto box = Loaded("[Control 1]\r\nType = 101\r\nPosition = RECT(0,0,200,100)\r\nText = Axes\r\n");
    ASSERT_NE(box, nullptr);
    struct Hit {
        NPoint point;
        bool hit;
    };
    const Hit hits[] = {
        {{10, 50}, false}, {{100, 12}, false}, {{193, 93}, false},  // 10 units inside the frame: the interior
        {{100, 5}, true},  {{100, 11}, true},  {{3, 50}, true},      // the title and the frame
        {{196, 50}, true}, {{100, 96}, true},  {{100, 100}, false},  // the bottom edge lies outside
    };
    for (const Hit& h : hits)
        EXPECT_EQ(box->HitTest(h.point), h.hit) << h.point.x << "," << h.point.y;
    // IsInside asks whether a lasso encloses the whole box. A lasso inside the box or exactly
    // equal to it does not count; one a unit larger on every side does.
    EXPECT_FALSE(box->IsInside({10, 20, 150, 90})) << "a lasso inside the box";
    EXPECT_TRUE(box->IsInside({-1, -1, 201, 101}));
    EXPECT_FALSE(box->IsInside({0, 0, 200, 100}));
}

TEST_F(StaticItemsTest, OkAndCancelPostTheirCommandOnlyOutsideDesignModeAndWhileEnabled)
{
    auto ok = CreateNewWidget(&host, kWidgetOkButton, {0, 0, 60, 25});
    auto cancel = CreateNewWidget(&host, kWidgetCancelButton, {0, 30, 60, 55});
    auto& okItem = dynamic_cast<NMDIMediator&>(*ok);
    auto& cancelItem = dynamic_cast<NMDIMediator&>(*cancel);

    // Presses are dropped in two cases: in design mode even once enabled, and out of design mode
    // while disabled. Only with both conditions met do OK and Cancel post 140 and 141, in press
    // order.
    okItem.Press();
    ok->Enable(true);
    okItem.Press();
    EXPECT_TRUE(host.posted.empty()) << "in design mode";

    ok->SetDesignMode(false);
    cancel->SetDesignMode(false);
    ok->Enable(false);
    okItem.Press();
    cancelItem.Press();
    EXPECT_TRUE(host.posted.empty()) << "disabled";

    ok->Enable(true);
    cancel->Enable(true);
    okItem.Press();
    cancelItem.Press();
    EXPECT_EQ(host.posted, (std::vector<int>{140, 141}));
}

TEST_F(StaticItemsTest, ThePropertySheetStandInChangesNothing)
{
    NoPropertySheetRunner standIn;
    NControlProperties sheet;
    EXPECT_FALSE(standIn.RunModal(sheet));
    auto text = CreateNewWidget(&host, kWidgetStaticText, {0, 0, 100, 40});
    EXPECT_FALSE(text->EditProperties()) << "the fake host cancels like the stand-in";
    EXPECT_EQ(dynamic_cast<NStaticText&>(*text).GetText(), "Text");
}

TEST_F(StaticItemsTest, EditingPropertiesTakesWhatDiffers)
{
    auto box = CreateNewWidget(&host, kWidgetStaticBox, {0, 0, 100, 50});
    std::vector<std::string> captions;
    // 99 is no valid page index here, so the check below also proves the answer ran.
    std::size_t active = 99;
    AnswerSheetsWith([&](NControlProperties& sheet) {
        EXPECT_EQ(sheet.GetCaption(), "Edit Properties");
        for (auto* page : sheet.GetPages())
            captions.push_back(page->GetCaption());
        active = sheet.GetActivePageIndex();
    });
    // Pressing OK with no page changed still returns false, because EditProperties reports only a
    // difference.
    EXPECT_FALSE(box->EditProperties()) << "OK with nothing changed";
    EXPECT_EQ(captions, (std::vector<std::string>{"General", "Text"}));
    EXPECT_EQ(active, 1u) << "the text page opens first";

    AnswerSheetsWith([](NControlProperties& sheet) { PageOf<NTextPage>(sheet, 1).text = "Spindle"; });
    EXPECT_TRUE(box->EditProperties());
    EXPECT_EQ(dynamic_cast<NStaticBox&>(*box).GetText(), "Spindle");

    // Moving x to 30 keeps the width: {0,0,100,50} becomes {30,0,130,50}.
    AnswerSheetsWith([](NControlProperties& sheet) { sheet.GetPositionPage().x = 30; });
    EXPECT_TRUE(box->EditProperties());
    EXPECT_EQ(box->GetRect(), (NRect{30, 0, 130, 50}));

    auto picture = CreateNewWidget(&host, kWidgetStaticBitmap, {0, 0, 80, 80});
    AnswerSheetsWith([](NControlProperties& sheet) { PageOf<NBmpSelectPage>(sheet, 1).fileName = "a.bmp"; });
    EXPECT_TRUE(picture->EditProperties());
    EXPECT_EQ(dynamic_cast<NStaticBitmap&>(*picture).GetFileName(), "a.bmp");
    // The window is checked after UpdatePlacement, which hands the new file name to the picture
    // window.
    picture->UpdatePlacement();
    EXPECT_EQ(host.windows.lastPicture->loaded.back(), "a.bmp");

    auto ok = CreateNewWidget(&host, kWidgetOkButton, {0, 0, 60, 25});
    AnswerSheetsWith([](NControlProperties& sheet) { PageOf<NTextPage>(sheet, 1).text = "Go"; });
    EXPECT_TRUE(ok->EditProperties());
    // The button window shows the new caption once the item is placed again.
    ok->UpdatePlacement();
    EXPECT_EQ(host.windows.lastButton->text, "Go");
}

TEST_F(StaticItemsTest, AStaticTextTakesAFontThatDiffersInAnyField)
{
    auto item = CreateNewWidget(&host, kWidgetStaticText, {0, 0, 100, 40});
    auto& text = dynamic_cast<NStaticText&>(*item);
    FontSettings offered;
    AnswerSheetsWith([&](NControlProperties& sheet) {
        // A static text's sheet adds a font page at index 2, after General and the multi-line text
        // page, and still opens on page 1.
        ASSERT_EQ(sheet.GetPages().size(), 3u);
        EXPECT_EQ(sheet.GetActivePageIndex(), 1u);
        offered = PageOf<NFontPage>(sheet, 2).font;
    });
    EXPECT_FALSE(item->EditProperties());
    EXPECT_EQ(offered, host.windows.lastLabel->font) << "the label's current font";

    // Only the quality field differs here, yet that is enough for EditProperties to return true.
    AnswerSheetsWith([](NControlProperties& sheet) { PageOf<NFontPage>(sheet, 2).font.quality = 2; });
    EXPECT_TRUE(item->EditProperties());
    EXPECT_EQ(text.GetFont().quality, 2);
    item->UpdatePlacement();  // as the edit command does when it ends
    AnswerSheetsWith([](NControlProperties& sheet) { PageOf<NMultiLineTextPage>(sheet, 1).text = "a\r\nb"; });
    EXPECT_TRUE(item->EditProperties());
    item->UpdatePlacement();
    EXPECT_EQ(host.windows.lastLabel->text, "a\r\nb");
    // The text edit keeps the font set by the earlier edit, so quality is still 2 after placing.
    EXPECT_EQ(host.windows.lastLabel->font.quality, 2);
}

TEST_F(StaticItemsTest, AStaticTextSizesToItsTextAndFitsItsFontToItsHeight)
{
    // The item is 60 high, so FitToHeight gives a one-line label a font of 60. SizeToContent then
    // keeps the top-left corner and the height and narrows the item to 28 wide.
    auto item = CreateNewWidget(&host, kWidgetStaticText, {10, 10, 200, 70});
    auto& label = *host.windows.lastLabel;
    ASSERT_TRUE(item->CanSizeToContent());
    ASSERT_TRUE(item->CanFitToHeight());
    item->FitToHeight();
    EXPECT_EQ(label.font.height, 60);
    item->SizeToContent();
    EXPECT_EQ(item->GetRect(), (NRect{10, 10, 38, 70}));

    label.SetText("one\r\ntwo\r\nthree");
    // Three lines share the same 60 pixels, so the fitted font drops to 60 / 3 = 20.
    item->FitToHeight();
    EXPECT_EQ(label.font.height, 20);
    item->UpdatePlacement();
    EXPECT_EQ(label.font.height, 20) << "placing again keeps the fitted font";
    // A static box offers no fit to height.
    EXPECT_FALSE(CreateNewWidget(&host, kWidgetStaticBox, {0, 0, 60, 60})->CanFitToHeight());
}

TEST_F(StaticItemsTest, ClonesAndAssignmentCarryTheItemsSettings)
{
    auto first = CreateNewWidget(&host, kWidgetStaticText, {0, 0, 100, 40});
    auto second = CreateNewWidget(&host, kWidgetStaticText, {50, 50, 150, 90});
    AnswerSheetsWith([](NControlProperties& sheet) { PageOf<NMultiLineTextPage>(sheet, 1).text = "changed"; });
    ASSERT_TRUE(second->EditProperties());
    // Clone and AssignFrom carry the id as well as the settings, so a copy shares its source's id.
    auto copy = second->Clone();
    EXPECT_EQ(copy->GetId(), second->GetId());
    EXPECT_EQ(dynamic_cast<NStaticText&>(*copy).GetText(), "changed");
    first->AssignFrom(*second);
    EXPECT_EQ(first->GetId(), second->GetId());
    EXPECT_EQ(first->GetRect(), second->GetRect());
    EXPECT_EQ(dynamic_cast<NStaticText&>(*first).GetText(), "changed");

    auto ok = CreateNewWidget(&host, kWidgetOkButton, {0, 0, 60, 25});
    auto cancel = CreateNewWidget(&host, kWidgetCancelButton, {0, 0, 60, 25});
    // Assigning across types leaves the OK caption as it was, and each clone keeps its source's
    // type.
    ok->AssignFrom(*cancel);
    EXPECT_EQ(dynamic_cast<NMDIMediator&>(*ok).GetCaption(), "Ok") << "another type keeps its caption";
    ok->AssignFrom(*ok->Clone());
    EXPECT_EQ(ok->Clone()->GetType(), kWidgetOkButton);
    EXPECT_EQ(cancel->Clone()->GetType(), kWidgetCancelButton);
}

}  // namespace
}  // namespace ZEL
