/*
 * Tests of NControllerDirectory, built on DirectoryTestFixture, which supplies the directory, the
 * configuration store (filled with SetName), the port map, a scripted prompt and the counted panel
 * refreshes. Each test fills the store with names, calls Startup to build stations and
 * controllers, and then checks name and id lookups, lending of temporary controllers with
 * OpenTemporary and CloseTemporary, and what OnConnectionMessage tells the panels, the prompt and
 * the status line. COM 1 and COM 2 are pseudo-terminals with nothing at the far end, so ports open
 * but no controller ever answers. SetName calls come before Startup, and lookups come after it.
 */
#include "DirectoryTestFixture.h"

#include "PseudoTerminal.h"

#include <string>
#include <vector>

namespace ZEL {
namespace {

// Before each test, opens two pseudo-terminal lines and maps them to COM 1 and COM 2, so
// OpenTemporary and Startup find real devices.
class NControllerDirectoryTest : public DirectoryTestFixture {
protected:
    void SetUp() override
    {
        // The fixture's own setup runs first; the port mappings below are added on top of it.
        DirectoryTestFixture::SetUp();
        // Lines with nobody at the far end: ports open, controllers never answer.
        for (platform::PseudoTerminal& line : lines) {
            // A failed open is a fatal failure inside SetUp, so gtest does not run the test body.
            ASSERT_TRUE(line.Open());
        }
        // COM numbers start at 1: COM 1 uses lines[0] and COM 2 uses lines[1]. Any other port
        // stays unmapped unless a test maps it itself.
        MapPort(1, lines[0].SlavePath());
        MapPort(2, lines[1].SlavePath());
    }

    // Fixture members, so both lines stay open for the whole test while the directory uses their
    // slave paths.
    platform::PseudoTerminal lines[2];
};

// An empty store gets one station at COM 1, address 0, holding the default controller Kelvane00.
// An empty name resolves to that default in both Find and FindReal.
TEST_F(NControllerDirectoryTest, StartupFromAnEmptyStoreBuildsTheDefaultController)
{
    directory->Startup();
    EXPECT_EQ(directory->StationCount(), 1u);
    ASSERT_EQ(directory->Controllers().size(), 1u);
    NController* kelvane = directory->Find("Kelvane00");
    ASSERT_NE(kelvane, nullptr);
    // FindControllerAt yields the real controller type, so the base pointer from Find is cast
    // before the two are compared.
    EXPECT_EQ(directory->Stations().FindControllerAt(1, 0), dynamic_cast<NRealKelvane*>(kelvane));
    EXPECT_EQ(directory->Find(""), kelvane);
    EXPECT_EQ(directory->FindReal(""), kelvane);
    EXPECT_EQ(directory->Find("kelvane00"), nullptr);   // names are case-sensitive
    EXPECT_EQ(directory->GetDefaultControllerName(), "Kelvane00");
    EXPECT_EQ(directory->FindById(kelvane->GetId()), kelvane);

    // GetOrCreate refuses a name that already sits on a station. For an unplaced name it creates
    // the controller once and hands back the same object on later calls.
    EXPECT_EQ(directory->GetOrCreate("Kelvane00"), nullptr);   // already on a station
    NRealKelvane* spare = directory->GetOrCreate("Spare");
    ASSERT_NE(spare, nullptr);
    EXPECT_EQ(directory->GetOrCreate("Spare"), spare);
    EXPECT_EQ(directory->Controllers().size(), 2u);
    // The spare has no station, so it is not connected and its link statistic 3 reads 0.
    EXPECT_FALSE(directory->IsConnected(*spare));
    EXPECT_EQ(directory->GetLinkStatistic(*spare, 3), 0u);

    directory->Startup();   // once only
    EXPECT_EQ(directory->StationCount(), 1u);
}

// When one name is set at several addresses, only (1,0) receives it, and (1,1) and (2,0) stay
// empty. B at (2,3) still gives COM 2 a station of its own.
TEST_F(NControllerDirectoryTest, ANameIsPlacedAtOneAddressOnly)
{
    SetName(1, 0, "A");
    SetName(1, 1, "A");
    SetName(2, 0, "A");
    SetName(2, 3, "B");
    directory->Startup();

    const PStationList& stations = directory->Stations();
    EXPECT_EQ(stations.Size(), 2u);
    ASSERT_EQ(directory->Controllers().size(), 2u);
    EXPECT_EQ(stations.FindControllerAt(1, 0), directory->FindReal("A"));
    EXPECT_EQ(stations.FindControllerAt(1, 1), nullptr);
    EXPECT_EQ(stations.FindControllerAt(2, 0), nullptr);
    EXPECT_EQ(stations.FindControllerAt(2, 3), directory->FindReal("B"));
    EXPECT_EQ(directory->Find(""), nullptr);   // no controller bears the default name
}

// Lending on a free port creates a controller named after the port and a station for it. A second
// lending of the same port is refused. A port whose address 0 holds a configured controller lends
// that controller itself.
TEST_F(NControllerDirectoryTest, TemporaryControllersComeAndGoWithTheirStation)
{
    directory->Startup();
    NRealKelvane* lent = directory->OpenTemporary(2, 9600);
    ASSERT_NE(lent, nullptr);
    EXPECT_EQ(lent->GetName(), "**TMP** 2");
    EXPECT_EQ(directory->StationCount(), 2u);
    EXPECT_TRUE(directory->Stations().IsEnabled(lent));
    EXPECT_EQ(directory->OpenTemporary(2, 9600), nullptr);   // already lent

    // Address 0 of COM 1 holds a configured controller: that one is lent as it is.
    NRealKelvane* configured = directory->FindReal("Kelvane00");
    EXPECT_EQ(directory->OpenTemporary(1, 9600), configured);
    // Closing a configured controller that was lent leaves it in the directory under its own name.
    directory->CloseTemporary(configured);
    EXPECT_EQ(directory->Find("Kelvane00"), configured);

    // The id is read before closing, because after CloseTemporary the test no longer touches lent.
    const std::intptr_t lentId = lent->GetId();
    directory->CloseTemporary(lent);
    EXPECT_EQ(directory->StationCount(), 1u);
    EXPECT_EQ(directory->Find("**TMP** 2"), nullptr);
    EXPECT_EQ(directory->FindById(lentId), nullptr);
    EXPECT_EQ(directory->Controllers().size(), 1u);
    EXPECT_TRUE(directory->Stations().IsEnabled(configured));

    // After the close the port is free again, and the name is reused.
    NRealKelvane* again = directory->OpenTemporary(2, 9600);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetName(), "**TMP** 2");
}

// When the store already has names, Startup adds no default controller. The lent controller then
// shares the COM 2 station with Side, and closing it removes only the lent controller.
TEST_F(NControllerDirectoryTest, ClosingATemporaryControllerKeepsASharedStation)
{
    SetName(2, 3, "Side");
    directory->Startup();
    directory->ConnectAll(true);
    NRealKelvane* lent = directory->OpenTemporary(2, 115200);
    ASSERT_NE(lent, nullptr);
    EXPECT_EQ(directory->StationCount(), 1u);   // the configured one: no defaults over an existing store
    EXPECT_EQ(directory->Stations().FindControllerAt(2, 0), lent);

    directory->CloseTemporary(lent);
    EXPECT_EQ(directory->StationCount(), 1u);
    EXPECT_EQ(directory->Stations().FindControllerAt(2, 0), nullptr);
    EXPECT_TRUE(directory->Stations().IsEnabled(directory->FindReal("Side")));
}

// Opening a device path that does not exist fails without leaving a station or a controller
// behind. Each attempt shows its own error through the prompt.
TEST_F(NControllerDirectoryTest, AFailedLendingLeavesNothingBehind)
{
    directory->Startup();
    directory->SetPrompt(&prompt);
    MapPort(3, "/nonexistent/tty-for-com3");
    EXPECT_EQ(directory->OpenTemporary(3, 115200), nullptr);
    EXPECT_EQ(directory->StationCount(), 1u);
    EXPECT_EQ(directory->Controllers().size(), 1u);
    // A second try fails for the same reason, not because the port looks lent.
    EXPECT_EQ(directory->OpenTemporary(3, 115200), nullptr);
    ASSERT_EQ(prompt.Shown().size(), 2u);
    // rfind with position 0 only matches at the start, so this checks that the text begins with
    // the given prefix.
    EXPECT_EQ(prompt.Shown()[0].text.rfind("The following error occurred while trying to open Com 3:", 0), 0u);
}

TEST_F(NControllerDirectoryTest, ConnectionNoticesAskTheConfigurationOrWarnTheUser)
{
    directory->Startup();
    NController* kelvane = directory->Find("");
    ASSERT_NE(kelvane, nullptr);

    // Connected: the configuration query (which fails quietly here: nobody answers) and a refresh.
    directory->OnConnectionMessage(NControllerDirectory::kConnected, kelvane->GetId());
    // kConnected counts one panel refresh for the configured controller.
    EXPECT_EQ(panels.refreshes, 1);

    // Lost: told only while the main window is visible (a prompt is set), never for lent controllers.
    directory->OnConnectionMessage(NControllerDirectory::kConnectionLost, kelvane->GetId());
    directory->SetPrompt(&prompt);
    directory->OnConnectionMessage(NControllerDirectory::kConnectionLost, kelvane->GetId());
    NRealKelvane* lent = directory->OpenTemporary(2, 115200);
    ASSERT_NE(lent, nullptr);
    directory->OnConnectionMessage(NControllerDirectory::kConnectionLost, lent->GetId());
    // Of the three loss notices, only the one sent with a prompt set for the configured controller
    // reaches the user.
    ASSERT_EQ(prompt.Shown().size(), 1u);
    EXPECT_EQ(prompt.Shown()[0].text, "Controller disconnected\n\nKelvane00 on Com 1 does not answer. PanelDeck "
                                      "connects it again as soon as it answers; this box then closes.");
    // Only the icon bits of the style are compared.
    EXPECT_EQ(prompt.Shown()[0].style & platform::MB_ICONMASK, platform::MB_ICONSTOP);

    // A notice of a controller closed since finds nothing.
    const std::intptr_t lentId = lent->GetId();
    directory->CloseTemporary(lent);
    directory->OnConnectionMessage(NControllerDirectory::kConnected, lentId);
    // The notice for a closed id finds no controller, so the refresh count stays at 1.
    EXPECT_EQ(panels.refreshes, 1);
}

// The status line says when a controller is lost and waited for, and when it is back; a first connection is
// nothing to tell, and lent controllers come and go unannounced.
TEST_F(NControllerDirectoryTest, TheStatusLineTellsOfALostControllerAndItsReturn)
{
    directory->Startup();
    NController* kelvane = directory->Find("");
    ASSERT_NE(kelvane, nullptr);
    std::vector<std::string> said;
    // The callback keeps only the text and ignores the controller and the flag.
    directory->SetStatusLine([&said](const NController&, const std::string& text, bool) { said.push_back(text); });

    directory->OnConnectionMessage(NControllerDirectory::kConnected, kelvane->GetId());
    EXPECT_TRUE(said.empty());
    directory->OnConnectionMessage(NControllerDirectory::kConnectionLost, kelvane->GetId());
    directory->OnConnectionMessage(NControllerDirectory::kConnected, kelvane->GetId());
    // Only the kConnected that follows a loss is reported. The second kConnected in a row, like
    // the first one at startup, adds nothing.
    directory->OnConnectionMessage(NControllerDirectory::kConnected, kelvane->GetId());
    NRealKelvane* lent = directory->OpenTemporary(2, 115200);
    ASSERT_NE(lent, nullptr);
    directory->OnConnectionMessage(NControllerDirectory::kConnectionLost, lent->GetId());
    directory->OnConnectionMessage(NControllerDirectory::kConnected, lent->GetId());
    EXPECT_EQ(said, (std::vector<std::string>{"Kelvane00 disconnected: waiting for it to answer again on Com 1",
                                              "Kelvane00 connected again on Com 1"}));
}

}  // namespace
}  // namespace ZEL
