// The applet library as a Control Panel loads it, here in a process that runs no user interface.
#include <CplApplet.h>
#include <DllVersionInfo.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>

namespace {

using namespace platform;

// Each test opens the library by its path and looks up both exported entry points; a missing
// library reports the loader's message.
class LibraryTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_library = ::dlopen(MOTIONPANEL_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(m_library, nullptr) << ::dlerror();
        applet = reinterpret_cast<CplAppletFunction>(::dlsym(m_library, "CPlApplet"));
        version = reinterpret_cast<int (*)(DLLVERSIONINFO*)>(::dlsym(m_library, "DllGetVersion"));
        ASSERT_NE(applet, nullptr);
        ASSERT_NE(version, nullptr);
    }
    void TearDown() override
    {
        // TearDown also runs after an ASSERT in SetUp has failed, so the handle may still be null
        // here.
        if (m_library != nullptr)
            ::dlclose(m_library);
    }

    CplAppletFunction applet = nullptr;
    int (*version)(DLLVERSIONINFO*) = nullptr;

private:
    void* m_library = nullptr;
};

TEST_F(LibraryTest, ListsOneAppletButRefusesToStartWithoutAUserInterface)
{
    // This process has no user interface, so CPL_INIT answers 0, while CPL_GETCOUNT still reports
    // the one applet.
    EXPECT_EQ(applet(nullptr, CPL_INIT, 0, 0), 0);
    EXPECT_EQ(applet(nullptr, CPL_GETCOUNT, 0, 0), 1);
    for (unsigned message : {0u, 9u})
        EXPECT_EQ(applet(nullptr, message, 0, 0), 1) << message;

    std::intptr_t first = 0x1234, second = 0x5678;
    EXPECT_EQ(applet(nullptr, CPL_INQUIRE, first, second), 0);
    EXPECT_EQ(first, 0x1234);
    EXPECT_EQ(second, 0x5678);

    NEWCPLINFO info;
    // The record is first filled with a byte pattern, so each checked field shows that NEWINQUIRE
    // really wrote it.
    std::memset(&info, 0xEE, sizeof info);
    EXPECT_EQ(applet(nullptr, CPL_NEWINQUIRE, 0, reinterpret_cast<std::intptr_t>(&info)), 1);
    EXPECT_EQ(info.dwSize, 244u);
    EXPECT_STREQ(info.szName, "Motion Controller");
    EXPECT_STREQ(info.szInfo, "Motion Controller Configuration");
    EXPECT_EQ(info.hIcon, 129u);
}

TEST_F(LibraryTest, ReportsItsVersionOnlyInTheRecordItKnows)
{
    // A record that gives its size as 20 is answered with 0 and filled in.
    DLLVERSIONINFO info{20, 0, 0, 7, 0};
    EXPECT_EQ(version(&info), 0);
    EXPECT_EQ(info.dwMajorVersion, 4u);
    EXPECT_EQ(info.dwMinorVersion, 32u);
    EXPECT_EQ(info.dwBuildNumber, 0u);
    EXPECT_EQ(info.dwPlatformID, 1u);

    unsigned char record[24];
    // A record that gives its size as 24 is refused with 1; the copy in before shows that not one
    // byte was touched.
    std::memset(record, 0x3C, sizeof record);
    const std::uint32_t size = 24;
    std::memcpy(record, &size, sizeof size);
    unsigned char before[24];
    std::memcpy(before, record, sizeof record);
    EXPECT_EQ(version(reinterpret_cast<DLLVERSIONINFO*>(record)), 1);
    EXPECT_EQ(std::memcmp(before, record, sizeof record), 0);
}

}  // namespace
