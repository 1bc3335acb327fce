/*
 * Creates static items through CreateNewWidget on a FakeItemHost and drives their property sheets
 * with a ScriptSheetRunner. The tests then check the edited item and, for the text, the panel file
 * saved to a temporary folder and loaded back. The fixture routes every sheet the host is asked to
 * run into the runner. Each test sets the runner's script before calling EditProperties.
 */
#include "NFontPage.h"
#include "NStaticText.h"
#include "WidgetFactory.h"
#include "WidgetType.h"

#include "FakeItemHost.h"
#include "PanelFile.h"
#include "ScriptSheetRunner.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

namespace ZEL {
namespace {

using test::ScriptSheetRunner;

// Static items edited through the sheet's own checks and exchange, then saved as a panel.
class ItemSheetsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Resets the id counter so that every test numbers its items from the same start.
        NWidget::ResetUniqueIdCounterForTests();
        host.sheetAnswer = [this](NControlProperties& sheet) { return runner.RunModal(sheet); };
    }

    // Saves the single item as a panel and returns the file's bytes, which the tests search for
    // text.
    std::string SavedPanel(std::unique_ptr<NWidget> item)
    {
        test::PanelContent panel;
        panel.items.push_back(std::move(item));
        EXPECT_TRUE(test::SavePanel(folder / "p.pdk", panel));
        return test::ReadBytes(folder / "p.pdk");
    }

    test::FakeItemHost host;
    ScriptSheetRunner runner;
    test::TempFolder folder;
};

TEST_F(ItemSheetsTest, AStaticTextsNewTextAndFontAreSavedWithItsLinesJoinedByBars)
{
    auto item = CreateNewWidget(&host, kWidgetStaticText, {10, 10, 100, 40});
    FontSettings chosen = dynamic_cast<NStaticText&>(*item).GetFont();
    chosen.faceName = "Courier New";
    chosen.height = -21;
    runner.fontAnswer = chosen;
    // The sheet opens on the Text page. The typed newline is stored as \r\n, and the font button
    // takes runner.fontAnswer.
    runner.script = [&](NControlProperties& sheet) {
        ASSERT_EQ(sheet.GetActivePage().GetCaption(), "Text");
        ScriptSheetRunner::Type(sheet, 1025, "Spindle\nload");
        runner.Show(sheet, 2);
        ScriptSheetRunner::Press(sheet, NFontPage::kFontButton);
        runner.Ok(sheet);
    };
    ASSERT_TRUE(item->EditProperties());
    EXPECT_EQ(dynamic_cast<NStaticText&>(*item).GetText(), "Spindle\r\nload");
    EXPECT_EQ(dynamic_cast<NStaticText&>(*item).GetFont(), chosen);
    item->UpdatePlacement();  // as the edit command does when it ends: the label takes the font
    const std::string saved = SavedPanel(std::move(item));
    EXPECT_NE(saved.find("Spindle|load"), std::string::npos) << saved;
    EXPECT_NE(saved.find("Courier New"), std::string::npos) << saved;

    auto reloaded = test::LoadPanel(folder / "p.pdk", &host);
    ASSERT_EQ(reloaded.items.size(), 1u);
    EXPECT_EQ(dynamic_cast<NStaticText&>(*reloaded.items[0]).GetText(), "Spindle\r\nload");
}

TEST_F(ItemSheetsTest, ThePositionPageSetsAllFourSidesAndCancelChangesNothing)
{
    auto item = CreateNewWidget(&host, kWidgetStaticBox, {10, 20, 110, 70});
    // The same item runs Cancel first and then OK, so the OK pass also shows that Cancel left the
    // rect and the width field unchanged.
    for (const bool ok : {false, true}) {
        runner.script = [&](NControlProperties& sheet) {
            runner.Show(sheet, 0);
            EXPECT_EQ(sheet.GetActivePage().GetFieldText(NPositionPage::kWidth), "100");
            ScriptSheetRunner::Type(sheet, NPositionPage::kX, "30");
            ScriptSheetRunner::Type(sheet, NPositionPage::kY, "40");
            ScriptSheetRunner::Type(sheet, NPositionPage::kWidth, "200");
            ScriptSheetRunner::Type(sheet, NPositionPage::kHeight, "60");
            if (ok)
                runner.Ok(sheet);
            else
                sheet.PressCancel();
        };
        EXPECT_EQ(item->EditProperties(), ok);
        // Width and height are sizes, so OK gives a right edge of 30 + 200 = 230 and a bottom of
        // 40 + 60 = 100.
        EXPECT_EQ(item->GetRect(), (ok ? NRect{30, 40, 230, 100} : NRect{10, 20, 110, 70}));
    }
}

}  // namespace
}  // namespace ZEL
