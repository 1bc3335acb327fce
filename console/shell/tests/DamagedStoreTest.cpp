// The console on a registry store it cannot open, or one with a page damaged past what the opening checks: it
// starts all the same and names the store, its file and what is wrong in a box, once, where before it started
// with no word and an empty list of users.

#include "AnsweringHook.h"
#include "CMainFrame.h"
#include "DamagedStoreFile.h"
#include "NRegistryKey.h"
#include "PanelDeckDocManager.h"
#include "Registry.h"
#include "ShellTestFixture.h"
#include "TempRegistryHome.h"

#include <wx/msgdlg.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace ZEL {
namespace {

class DamagedStoreTest : public ShellTestFixture {
protected:
    static std::string StoreFile() { return platform::RegistryFolder() + "/HKEY_CURRENT_USER.db"; }

    // One box was shown, naming the store, its file and what is wrong with it.
    void ExpectNamedOnce(const std::string& wrong) const
    {
        ASSERT_EQ(boxes.size(), 1u) << (boxes.empty() ? "" : boxes.back());
        const std::string sentence =
            "The registry store of HKEY_CURRENT_USER (" + StoreFile() + ") is damaged: " + wrong;
        EXPECT_EQ(boxes[0].rfind(sentence + "\n", 0), 0u) << boxes[0];
    }

    // Every message box the console shows, answered with OK.
    std::vector<std::string> boxes;
    test::AnsweringHook answer{[this](wxDialog& dialog) {
        if (auto* box = dynamic_cast<wxMessageDialog*>(&dialog))
            boxes.push_back(box->GetMessage().utf8_string());
        return wxID_OK;
    }};
};

TEST_F(DamagedStoreTest, TheConsoleStartsAndNamesAStoreItCannotOpen)
{
    // A new file of random bytes in place of the user's store (the one this process has open is let go).
    const std::string file = StoreFile();
    for (const char* suffix : {"", "-wal", "-shm"})
        std::remove((file + suffix).c_str());
    std::ofstream(file, std::ios::binary) << std::string(4096, '\x5A');

    ASSERT_TRUE(StartApp({}));
    ASSERT_NE(App().GetMainFrame(), nullptr);
    ExpectNamedOnce("it is not a registry store.");
}

// Every value the console reads at start and writes at exit lies on the damaged page: many reads and writes
// fail, and the user is told once.
TEST_F(DamagedStoreTest, APageDamagedAfterTheOpenIsNamedOnceWhenTheConsoleMeetsIt)
{
    {
        NRegistryKey recent("Recent File List");
        ASSERT_TRUE(recent.SetString("File1", "/jobs/MARKER-RECENT.ngm"));
    }
    ASSERT_TRUE(regtest::DamagePageHolding(StoreFile(), "MARKER-RECENT"));
    {
        TempRegistryHome other;   // the damaged file is opened anew when the folder comes back, as at a start
        ASSERT_EQ(platform::RegSetDword(platform::HKEY_CURRENT_USER, "Software", "V", 1), platform::ERROR_SUCCESS);
    }

    ASSERT_TRUE(StartApp({}));
    ASSERT_TRUE(PumpUntil([&] { return !boxes.empty(); }));
    // More reads and writes that fail alike; then everything posted before a marker of our own has run.
    App().GetDocManager()->LoadRecentFiles();
    App().GetDocManager()->SaveRecentFiles();
    bool markerRan = false;
    App().CallAfter([&] { markerRan = true; });
    ASSERT_TRUE(PumpUntil([&] { return markerRan; }));
    StopApp();   // the exit writes the recent files and the placement again

    ExpectNamedOnce("database disk image is malformed.");
}

}  // namespace
}  // namespace ZEL
