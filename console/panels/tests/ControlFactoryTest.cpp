// Controller-bound items read from and written to panel files: which kinds load, the base keys and their
// defaults, the type lookup with its default index, and a pending kind that carries the keys it does not
// know through a save unchanged.

#include "ControlFactory.h"
#include "NDynamicWidget.h"
#include "NIniFile.h"
#include "NPendingControl.h"
#include "WidgetFactory.h"
#include "WidgetType.h"

#include "FakePanelHost.h"
#include "PanelFile.h"
#include "TempFolder.h"
#include "TextFileIo.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace ZEL::test {
namespace {

class ControlFactoryTest : public ::testing::Test {
protected:
    std::unique_ptr<NWidget> Loaded(const std::string& keys)
    {
        WriteBytes(folder / "p.pdk", "[Control 1]\r\nType = 108\r\nPosition = RECT(0,0,80,30)\r\n" + keys);
        NIniFile store(folder / "p.pdk", NIniFile::kReadMode);
        store.SetSection("Control 1");
        return CreateWidgetFromStore(&host, store);
    }
    static NDynamicControl& ControlOf(const std::unique_ptr<NWidget>& item)
    {
        return *dynamic_cast<NDynamicWidget&>(*item).GetControl();
    }

    platform::PostTargets targets;
    FakePanelHost host{targets};
    TempFolder folder;
};

TEST_F(ControlFactoryTest, ASectionWithoutAKindFrom1To20IsDropped)
{
    for (const char* imp : {"", "Imp = 0\r\n", "Imp = 21\r\n", "Imp = -3\r\n"}) {
        SCOPED_TRACE(imp);
        testing::internal::CaptureStderr();
        EXPECT_EQ(Loaded(imp), nullptr);
        EXPECT_NE(testing::internal::GetCapturedStderr().find("Unsupported Dynamic Control Type"), std::string::npos);
    }
    NIniFile store("", 2);
    store.SetSection("Control 1");
    EXPECT_THROW(CreateControlFromStore(store, 21, {}), std::invalid_argument);
    EXPECT_EQ(CreateNewControl(1, 0, {}, 0), nullptr);
    EXPECT_EQ(CreateNewControl(1, 21, {}, 0), nullptr);
}

TEST_F(ControlFactoryTest, EveryKindLoadsAndSavesItsKindAgain)
{
    for (int kind = 1; kind <= 20; ++kind) {
        auto item = Loaded(fmt::format("Imp = {}\r\n", kind));
        ASSERT_NE(item, nullptr) << kind;
        EXPECT_EQ(ControlOf(item).GetKind(), kind);
        NIniFile saved("", 2);
        saved.SetSection("Control 1");
        item->Save(saved);
        int savedKind = 0;
        saved.GetInt("Imp", savedKind, 0);
        EXPECT_EQ(savedKind, kind);
        EXPECT_NE(CreateNewControl(1, kind, {}, 0), nullptr) << kind;
    }
}

TEST_F(ControlFactoryTest, ASectionWithOnlyItsKindGetsTheBaseDefaults)
{
    auto item = Loaded("Imp = 1\r\n");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetType(), kWidgetDynamic);
    const NDynamicControl& control = ControlOf(item);
    EXPECT_EQ(control.GetDynamicTypeId(), 1);
    EXPECT_EQ(control.GetIndex(), 0);
    EXPECT_EQ(control.GetUpdatePeriod(), 50.0);
    EXPECT_EQ(control.GetOwnControllerName(), "");
    EXPECT_TRUE(control.UsesPanelDefault());
    EXPECT_EQ(item->GetStatusItem(), 1) << "Actual Position";
    EXPECT_EQ(control.GetMessageClass(), 0);
    EXPECT_TRUE(control.IsTypeFound());
}

TEST_F(ControlFactoryTest, AppVariableTypesTakeTheirDefaultIndexOnlyForIndex0)
{
    struct Case {
        int dynamicType;
        int index;
        int expected;
    };
    const Case cases[] = {{57, 0, 1}, {57, 7, 7}, {51, 0, 1000}, {52, 0, 1900}, {54, 0, 0}, {1, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("type {} index {}", c.dynamicType, c.index));
        auto item = Loaded(fmt::format("Imp = 1\r\nDynamicType = {}\r\nIndex = {}\r\n", c.dynamicType, c.index));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(ControlOf(item).GetIndex(), c.expected);
        EXPECT_EQ(CreateNewControl(c.dynamicType, 1, {}, c.index)->GetIndex(), c.expected);
    }
}

// A kind built as the stand-in of kinds not built yet.
std::unique_ptr<NDynamicControl> BuildPending(int kind, const NRect&)
{
    return std::make_unique<NPendingControl>(kind);
}

TEST_F(ControlFactoryTest, APendingKindCarriesTheKeysItDoesNotKnowByteForByte)
{
    ScopedControlKind pendingKind(16, BuildPending);
    // As a panel file holds a button: the kind's keys above the base keys, in the order they were written,
    // among them lines no reader of today would write back as they stand.
    const std::string section =
        "[Control 1]\r\n"
        "Name = Arial\r\n"
        "OffBitmap = C:\\Panels\\off.bmp\r\n"
        "OnCaption =  Run  \r\n"
        "Caption = two\\nlines\r\n"
        "Odd line without a value\r\n"
        "Height = -13\r\n"
        "UsePanelDefault = false\r\n"
        "Controller = Kelvane01\r\n"
        "Update = 100.000000\r\n"
        "Index = 4\r\n"
        "DynamicType = 28\r\n"
        "Imp = 16\r\n"
        "Position = RECT(10,20,110,60)\r\n"
        "Type = 108\r\n";
    const std::string file = "[Content]\r\nControls = 1\r\n\r\n" + section;
    WriteBytes(folder / "in.pdk", "[Panel]\r\nType = User\r\n\r\n" + file);
    auto panel = LoadPanel(folder / "in.pdk", &host);
    ASSERT_EQ(panel.items.size(), 1u);
    auto& pending = dynamic_cast<NPendingControl&>(ControlOf(panel.items[0]));
    EXPECT_EQ(pending.GetCarriedLines().size(), 6u);
    EXPECT_EQ(pending.GetOwnControllerName(), "Kelvane01");

    ASSERT_TRUE(SavePanel(folder / "out.pdk", panel));
    const auto saved = ReadRegularFileBytes(folder / "out.pdk");
    ASSERT_TRUE(saved.has_value());
    EXPECT_NE(saved->find(section), std::string::npos) << *saved;

    // A copy (undo, copy and paste) carries them too.
    panel.items[0] = panel.items[0]->Clone();
    ASSERT_TRUE(SavePanel(folder / "copy.pdk", panel));
    EXPECT_EQ(ReadRegularFileBytes(folder / "copy.pdk"), saved);
}

TEST_F(ControlFactoryTest, APendingControlShowsItsKindAndTypeAndSubscribesNothing)
{
    ScopedControlKind pendingButton(16, BuildPending);
    ScopedControlKind pendingKind6(6, BuildPending);
    auto item = Loaded("Imp = 16\r\nDynamicType = 38\r\n");
    ASSERT_NE(item, nullptr);
    item->Create(false);
    ASSERT_NE(host.lastControlWindow, nullptr);
    EXPECT_EQ(host.lastControlWindow->text, "Button with Bitmap & Text: Abort");
    const NDynamicControl& control = ControlOf(item);
    EXPECT_FALSE(control.IsPrimaryAttached());
    EXPECT_FALSE(control.IsSecondaryAttached());
    item->MoveItemWindow({1, 2, 3, 4});
    EXPECT_EQ(host.lastControlWindow->state.rect, (NRect{1, 2, 3, 4}));
    EXPECT_EQ(dynamic_cast<const NPendingControl&>(*CreateNewControl(38, 6, {}, 0)).GetDescription(), "Kind 6: Abort");
}

}  // namespace
}  // namespace ZEL::test
