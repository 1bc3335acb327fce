// Controller-bound items read from and written to panel files: which kinds load, the base keys and their
// defaults, and the type lookup with its default index.

#include "ControlFactory.h"
#include "NDynamicWidget.h"
#include "NIniFile.h"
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

// Loaded writes a one-section panel file of Type 108 with a fixed position and the given keys into
// a temp folder, then reads it back through NIniFile and CreateWidgetFromStore. The tests check
// which Imp values give an item, the base defaults an item gets, and the default index of
// application-variable types. Each test gets its own folder, targets and fake host; targets comes
// first because host is built from it.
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
    // A missing Imp, or 0, 21 or -3, gives no item and an "Unsupported Dynamic Control Type"
    // message on stderr. Only kinds 1 to 20 load.
    for (const char* imp : {"", "Imp = 0\r\n", "Imp = 21\r\n", "Imp = -3\r\n"}) {
        SCOPED_TRACE(imp);
        testing::internal::CaptureStderr();
        EXPECT_EQ(Loaded(imp), nullptr);
        EXPECT_NE(testing::internal::GetCapturedStderr().find("Unsupported Dynamic Control Type"), std::string::npos);
    }
    NIniFile store("", 2);
    store.SetSection("Control 1");
    // Out-of-range kinds fail differently by entry point: the store factory throws, while
    // CreateNewControl returns nullptr for 0 and 21.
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
        // A missing Imp reads as 0, which would fail the check against any valid kind.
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
    // Types 57, 51 and 52 replace index 0 with 1, 1000 and 1900, but keep a non-zero index such as
    // 7. Types 54 and 1 have no default, so 0 stays.
    const Case cases[] = {{57, 0, 1}, {57, 7, 7}, {51, 0, 1000}, {52, 0, 1900}, {54, 0, 0}, {1, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("type {} index {}", c.dynamicType, c.index));
        auto item = Loaded(fmt::format("Imp = 1\r\nDynamicType = {}\r\nIndex = {}\r\n", c.dynamicType, c.index));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(ControlOf(item).GetIndex(), c.expected);
        EXPECT_EQ(CreateNewControl(c.dynamicType, 1, {}, c.index)->GetIndex(), c.expected);
    }
}

}  // namespace
}  // namespace ZEL::test
