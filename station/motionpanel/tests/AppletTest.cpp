/*
 * Checks that the exported entry point CPlAppletDispatch hands each control-panel message to
 * whichever CMotionControllerApplet is registered. The applet's user interface is stubbed by
 * Recording, so no window opens. The assertions show that constructing an applet registers it,
 * that a later applet replaces an earlier one, and that destroying the applet leaves none
 * registered. The stub's sheet callback records its parent and workspace, so a test can see what
 * opening passes on. GetDllVersion is checked against the record sizes it accepts.
 */
#include "CConfigRegistry.h"
#include "CMotionControllerApplet.h"
#include "MotionpanelVersion.h"

#include <TempRegistryHome.h>

#include <gtest/gtest.h>

#include <cstring>

namespace motionpanel {
namespace {

// Holds the last arguments the sheet callback received and how many times it ran; a count of zero
// proves that no message opened the sheet.
struct SheetCall {
    void* parent = nullptr;
    std::string workspace;
    int calls = 0;
};

// The first callable reports whether a user interface can run, as `windows` says, and the second
// stands in for the sheet and always answers 1. The second lambda keeps a reference to `call`, so
// `call` must outlive any applet built from the result.
AppletUserInterface Recording(SheetCall& call, bool windows = true)
{
    return {[windows] { return windows; },
            [&call](void* parent, const std::string& workspace) {
                call.parent = parent;
                call.workspace = workspace;
                ++call.calls;
                return 1;
            }};
}

TEST(AppletTest, TheEntryPointPassesEachMessageToTheRegisteredApplet)
{
    SheetCall call;
    CMotionControllerApplet applet(Recording(call));
    ASSERT_EQ(CControlPanelApplet::Registered(), &applet);
    struct Case {
        unsigned message;
        long result;
    };
    // Every listed message answers 1 except CPL_EXIT, which answers 0; message numbers 0, 9 and
    // 1000 also answer 1.
    for (const Case& c : {Case{CPL_INIT, 1}, Case{CPL_GETCOUNT, 1}, Case{CPL_SELECT, 1}, Case{CPL_STOP, 1},
                          Case{CPL_EXIT, 0}, Case{0, 1}, Case{9, 1}, Case{1000, 1}})
        EXPECT_EQ(CPlAppletDispatch(nullptr, c.message, 0, 0), c.result) << c.message;
    // None of these messages runs the sheet.
    EXPECT_EQ(call.calls, 0);
}

TEST(AppletTest, InquireAnswersZeroAndTouchesNothing)
{
    SheetCall call;
    CMotionControllerApplet applet(Recording(call));
    // The two buffers get different patterns, so a write through either pointer argument would
    // show as a changed byte.
    unsigned char first[16], second[16];
    std::memset(first, 0xA5, sizeof first);
    std::memset(second, 0x5A, sizeof second);
    EXPECT_EQ(CPlAppletDispatch(nullptr, CPL_INQUIRE, reinterpret_cast<std::intptr_t>(first),
                                reinterpret_cast<std::intptr_t>(second)),
              0);
    for (unsigned char byte : first) EXPECT_EQ(byte, 0xA5);
    for (unsigned char byte : second) EXPECT_EQ(byte, 0x5A);
}

TEST(AppletTest, NewInquireFillsTheRecordOfTheMotionController)
{
    SheetCall call;
    CMotionControllerApplet applet(Recording(call));
    NEWCPLINFO info;
    // The 0xCC fill makes any field or string byte the handler leaves unwritten fail its check.
    std::memset(&info, 0xCC, sizeof info);
    EXPECT_EQ(CPlAppletDispatch(nullptr, CPL_NEWINQUIRE, 0, reinterpret_cast<std::intptr_t>(&info)), 1);
    EXPECT_EQ(info.dwSize, 244u);
    EXPECT_EQ(info.dwFlags, 0u);
    EXPECT_EQ(info.dwHelpContext, 0u);
    EXPECT_EQ(info.lData, 0);
    EXPECT_EQ(info.hIcon, 129u);
    EXPECT_STREQ(info.szName, "Motion Controller");
    EXPECT_STREQ(info.szInfo, "Motion Controller Configuration");
    EXPECT_STREQ(info.szHelpFile, "");
    EXPECT_EQ(CPlAppletDispatch(nullptr, CPL_NEWINQUIRE, 0, 0), 0);   // no record, nothing written
}

TEST(AppletTest, InitFailsWhenNoUserInterfaceRuns)
{
    SheetCall call;
    CMotionControllerApplet applet(Recording(call, false));
    // The stub reports that no user interface can run, and CPL_INIT then answers 0.
    EXPECT_EQ(CPlAppletDispatch(nullptr, CPL_INIT, 0, 0), 0);
}

TEST(AppletTest, OpeningRunsTheSheetForTheWorkspaceTheStoreNames)
{
    TempRegistryHome home;
    SheetCall call;
    CMotionControllerApplet applet(Recording(call));
    int parent = 0;
    // `parent` is only an address; the check is that the same pointer reaches the sheet.
    EXPECT_EQ(CPlAppletDispatch(&parent, CPL_DBLCLK, 0, 0), 1);
    EXPECT_EQ(call.parent, &parent);
    EXPECT_EQ(call.workspace, "");   // none named: the root
    // A workspace selected after the applet was built is used at the next open, so the workspace
    // is read on each open, not at construction.
    CConfigRegistry().SetSelectedWorkspace("Shop 2");
    CPlAppletDispatch(&parent, CPL_DBLCLK, 0, 0);
    EXPECT_EQ(call.workspace, "Shop 2");
}

TEST(AppletTest, ALaterAppletReplacesTheEarlierAndNoneLeavesTheEntryPointInert)
{
    SheetCall call;
    {
        CMotionControllerApplet first(Recording(call));
        // CPL_INIT answering 0 shows that dispatch reaches `second`, whose stub reports no user
        // interface, and not `first`.
        CMotionControllerApplet second(Recording(call, false));
        EXPECT_EQ(CControlPanelApplet::Registered(), &second);
        EXPECT_EQ(CPlAppletDispatch(nullptr, CPL_INIT, 0, 0), 0);
    }
    EXPECT_EQ(CControlPanelApplet::Registered(), nullptr);
    // With nothing registered, even CPL_GETCOUNT answers 0 instead of 1.
    EXPECT_EQ(CPlAppletDispatch(nullptr, CPL_GETCOUNT, 0, 0), 0);
}

TEST(AppletTest, VersionIsFilledOnlyForTheRecordSizeItKnows)
{
    // The first field, 20, is the record size this call accepts: it answers 0 and fills the
    // version fields.
    DLLVERSIONINFO info{20, 9, 9, 9, 9};
    EXPECT_EQ(GetDllVersion(&info), 0);
    EXPECT_EQ(info.dwMajorVersion, 4u);
    EXPECT_EQ(info.dwMinorVersion, 32u);
    EXPECT_EQ(info.dwBuildNumber, 0u);
    EXPECT_EQ(info.dwPlatformID, 1u);

    // A record size of 24 answers 1, and the memcmp shows that no byte of the record changed.
    DLLVERSIONINFO other{24, 9, 9, 9, 9};
    DLLVERSIONINFO before = other;
    EXPECT_EQ(GetDllVersion(&other), 1);
    EXPECT_EQ(std::memcmp(&before, &other, sizeof other), 0);
}

}  // namespace
}  // namespace motionpanel
