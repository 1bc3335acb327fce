// A wx assertion in a GUI test ends the test program with the assertion's text instead of a dialog.

#include "WxTestFixture.h"

#include <wx/debug.h>

namespace platform {
namespace {

using WxTestAssertHandlerTest = WxTestFixture;

TEST_F(WxTestAssertHandlerTest, AnAssertionEndsTheProcessWithItsText)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(wxFAIL_MSG("the probe's own failure"),
                 "wx assertion failed at .*WxTestAssertHandlerTest.cpp:[0-9]+ .*the probe's own failure");
    EXPECT_DEATH(wxASSERT(1 + 1 == 3), "wx assertion failed at .*: 1 \\+ 1 == 3");
}

}  // namespace
}  // namespace platform
