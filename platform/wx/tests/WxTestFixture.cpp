/*
 * Starts a fresh wx application for each test, with no main loop, and shuts it down only after the
 * test's loop is gone.
 */
#include "WxTestFixture.h"

#include <wx/app.h>
#include <wx/init.h>

#include <cstdlib>

namespace platform {

void WxTestFixture::SetUp()
{
    // The 0 keeps a GDK_BACKEND already in the environment; otherwise X11 is used.
    setenv("GDK_BACKEND", "x11", 0);
    wxApp::SetInstance(new wxApp);
    static char name[] = "platform_wx_tests";
    char* argv[] = {name, nullptr};
    int argc = 1;
    ASSERT_TRUE(wxEntryStart(argc, argv));
    m_started = true;
    ASSERT_TRUE(wxTheApp->CallOnInit());
    loop = std::make_unique<WxTestLoop>();
}

void WxTestFixture::TearDown()
{
    loop.reset();
    if (m_started)
        wxEntryCleanup();
}

}  // namespace platform
