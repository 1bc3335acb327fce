/*
 * Checks that static panel items survive a panel file through LoadPanel and SavePanel. New items
 * must write exactly the bytes of a golden file. A file written on Windows must read into the
 * expected items and save back byte for byte, also after its carriage returns are removed. Each
 * test works in its own temporary folder with a fake item host, and the widget id counter is reset
 * before each, so every test starts from the same counter.
 */
#include "NCancelButton.h"
#include "NOkButton.h"
#include "NStaticBitmap.h"
#include "NStaticBox.h"
#include "NStaticText.h"
#include "WidgetType.h"

#include "FakeItemHost.h"
#include "PanelFile.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace ZEL {
namespace {

using test::FakeItemHost;
using test::ReadBytes;
using test::WriteBytes;

// Folder of the golden files, set by the build.
const std::string kData = PANELS_TEST_DATA;

std::string WithoutCarriageReturns(std::string text)
{
    // Removes every CR byte, so CR LF line ends become LF alone.
    std::erase(text, '\r');
    return text;
}

class PanelFileRoundTrip : public ::testing::Test {
protected:
    void SetUp() override { NWidget::ResetUniqueIdCounterForTests(); }

    FakeItemHost host;
    test::TempFolder folder;
};

TEST_F(PanelFileRoundTrip, NewStaticItemsAreWrittenAsTheGoldenFile)
{
    test::PanelContent panel;
    panel.items.push_back(std::make_unique<NStaticBox>(&host, NRect{10, 10, 300, 200}, "Group"));
    panel.items.push_back(std::make_unique<NStaticText>(&host, NRect{20, 30, 120, 60}, "Hello\r\nWorld"));
    panel.items.push_back(std::make_unique<NStaticBitmap>(&host, NRect{130, 30, 200, 100}, "pic.bmp"));
    panel.items.push_back(std::make_unique<NOkButton>(&host, NRect{20, 150, 80, 175}, "Ok"));
    panel.items.push_back(std::make_unique<NCancelButton>(&host, NRect{100, 150, 160, 175}, "Cancel"));
    // Each item is created before the panel is saved.
    for (auto& item : panel.items)
        item->Create(true);
    ASSERT_TRUE(test::SavePanel(folder / "new.pdk", panel));
    // Whole files are compared, so any change in key order, spacing or line ends fails here.
    EXPECT_EQ(ReadBytes(folder / "new.pdk"), ReadBytes(kData + "/new-static-items.pdk"));
}

// Written on Windows: CR LF, Windows-1252 bytes, '|' line breaks.
void ExpectTheWindowsFixture(const test::PanelContent& panel)
{
    EXPECT_EQ(panel.type, "Dialog");
    ASSERT_EQ(panel.items.size(), 5u);
    const auto& box = dynamic_cast<const NStaticBox&>(*panel.items[0]);
    // Text stays in Windows-1252 in memory: 0xE9 is kept as the single byte read from the file.
    EXPECT_EQ(box.GetText(), "Caf\xE9 Zone");
    EXPECT_EQ(box.GetRect(), (NRect{10, 10, 310, 210}));
    const auto& text = dynamic_cast<const NStaticText&>(*panel.items[1]);
    // A '|' in the file comes back as CR LF in the text.
    EXPECT_EQ(text.GetText(), "Line one\r\nLine two \xE9");
    EXPECT_EQ(text.GetRect(), (NRect{20, 30, 220, 70}));
    EXPECT_EQ(text.GetFont().height, -16);
    EXPECT_EQ(text.GetFont().weight, 700);
    EXPECT_EQ(text.GetFont().pitchAndFamily, 18);
    EXPECT_EQ(text.GetFont().faceName, "Times New Roman");
    EXPECT_EQ(text.GetFont().outPrecision, 4) << "fields that are not stored keep their initial values";
    const auto& picture = dynamic_cast<const NStaticBitmap&>(*panel.items[2]);
    EXPECT_EQ(picture.GetFileName(), "C:\\Panels\\Logo.bmp");
    // Both buttons read as NMDIMediator; only GetType tells the OK button from the Cancel one.
    EXPECT_EQ(dynamic_cast<const NMDIMediator&>(*panel.items[3]).GetCaption(), "OK");
    EXPECT_EQ(panel.items[3]->GetType(), kWidgetOkButton);
    EXPECT_EQ(dynamic_cast<const NMDIMediator&>(*panel.items[4]).GetCaption(), "Abbrechen");
    EXPECT_EQ(panel.items[4]->GetType(), kWidgetCancelButton);
    for (const auto& item : panel.items)
        EXPECT_FALSE(item->IsDesignMode());
}

TEST_F(PanelFileRoundTrip, APanelFromWindowsReadsAndSavesBackByteForByte)
{
    const std::string golden = ReadBytes(kData + "/static-items-windows.pdk");
    ASSERT_FALSE(golden.empty());
    // Copied first, because saving writes over the path it loaded from.
    WriteBytes(folder / "win.pdk", golden);
    auto panel = test::LoadPanel(folder / "win.pdk", &host);
    ExpectTheWindowsFixture(panel);
    for (auto& item : panel.items)
        item->Create(false);
    ASSERT_TRUE(test::SavePanel(folder / "win.pdk", panel));
    EXPECT_EQ(ReadBytes(folder / "win.pdk"), golden);
}

TEST_F(PanelFileRoundTrip, TheSamePanelWithLineFeedsAloneReadsTheSame)
{
    const std::string golden = ReadBytes(kData + "/static-items-windows.pdk");
    // The same bytes with every CR removed, so each line ends in LF alone.
    WriteBytes(folder / "unix.pdk", WithoutCarriageReturns(golden));
    auto panel = test::LoadPanel(folder / "unix.pdk", &host);
    ExpectTheWindowsFixture(panel);
    ASSERT_TRUE(test::SavePanel(folder / "unix.pdk", panel));
    EXPECT_EQ(ReadBytes(folder / "unix.pdk"), golden) << "saved with CR LF";
}

}  // namespace
}  // namespace ZEL
