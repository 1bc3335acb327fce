// The console on a registry store it cannot open: it starts all the same and names the store, its file and what
// is wrong in a box, where before it started with no word and an empty list of users.

#include "AnsweringHook.h"
#include "CMainFrame.h"
#include "Registry.h"
#include "ShellTestFixture.h"

#include <wx/msgdlg.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace ZEL {
namespace {

class DamagedStoreTest : public ShellTestFixture {};

TEST_F(DamagedStoreTest, TheConsoleStartsAndNamesAStoreItCannotOpen)
{
    // A new file of random bytes in place of the user's store (the one this process has open is let go).
    const std::string file = platform::RegistryFolder() + "/HKEY_CURRENT_USER.db";
    for (const char* suffix : {"", "-wal", "-shm"})
        std::remove((file + suffix).c_str());
    std::ofstream(file, std::ios::binary) << std::string(4096, '\x5A');

    std::vector<std::string> boxes;
    test::AnsweringHook answer([&](wxDialog& dialog) {
        if (auto* box = dynamic_cast<wxMessageDialog*>(&dialog))
            boxes.push_back(box->GetMessage().utf8_string());
        return wxID_OK;
    });
    ASSERT_TRUE(StartApp({}));
    ASSERT_NE(App().GetMainFrame(), nullptr);

    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind("The registry store of HKEY_CURRENT_USER (" + file +
                                 ") is damaged: it is not a registry store.\n",
                             0),
              0u)
        << boxes[0];
}

}  // namespace
}  // namespace ZEL
