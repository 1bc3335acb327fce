/*
 * Tests ConnectionStore, which numbers, writes and adds connections in the settings store, and
 * ConnectionPageModel, which opens one connection, checks its fields in Refusal and writes them in
 * Ok. The General page of MainSheetModel is used to list and remove connections. Each test creates
 * a TempRegistryHome, so it starts from an empty store. The helpers StoreSerial and Connections go
 * straight through CConfigRegistry to set up and inspect state. ScriptedPrompt returns scripted
 * answers and records every box shown, so a test can check both the path taken and the text the
 * user would see.
 */
#include "CConfigRegistry.h"
#include "ConnectionPageModel.h"
#include "ConnectionStore.h"
#include "MainSheetModel.h"

#include <ScriptedPrompt.h>
#include <TempRegistryHome.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace motionpanel {
namespace {

using Result = ConnectionStore::AddResult;

// Writes each field directly through CConfigRegistry, so a test can set up state the store's
// checks would refuse. The description is name + " on " + port, for example "0001 on COM3", and a
// later test relies on that.
void StoreSerial(const std::string& name, const std::string& port, int baud, int parity, const std::string& ws = {})
{
    CConfigRegistry config(ws);
    config.SetType(name, kSerialConnection);
    config.SetDescription(name, name + " on " + port);
    config.SetPort(name, port);
    config.SetBaud(name, baud);
    config.SetParity(name, parity);
}

// Asks for index 0, 1, 2 and so on until EnumConnection fails, so the names come back in the
// store's enumeration order.
std::vector<std::string> Connections(const std::string& ws = {})
{
    std::vector<std::string> names;
    std::string name;
    const CConfigRegistry config(ws);
    for (unsigned i = 0; config.EnumConnection(i, name); ++i) names.push_back(name);
    return names;
}

TEST(ConnectionStoreTest, ANewConnectionTakesTheFirstFreeNumber)
{
    TempRegistryHome home;
    StoreSerial("0001", "COM1", 9600, 0);
    StoreSerial("0003", "COM3", 9600, 0);
    ConnectionStore store("");
    // With 0001 and 0003 taken, the first new connection fills the gap as 0002; the next skips
    // 0003 and becomes 0004.
    EXPECT_EQ(store.WriteConnection(kNetworkConnection, kNewSubkey, "Cell", "10.0.0.7", 2101, 0), "0002");
    EXPECT_EQ(store.WriteConnection(kNetworkConnection, kNewSubkey, "Cell 2", "10.0.0.8", 2101, 0), "0004");
    const CConfigRegistry config;
    std::string ip;
    EXPECT_TRUE(config.GetIP("0002", ip));
    EXPECT_EQ(ip, "10.0.0.7");
    EXPECT_EQ(config.GetIPPort("0002"), 2101);
    EXPECT_EQ(config.GetType("0002"), kNetworkConnection);
    EXPECT_EQ(config.GetBaud("0002"), 0);   // a network connection has no serial values
}

TEST(ConnectionStoreTest, TheFirstConnectionOfAWorkspaceBecomesItsDefault)
{
    TempRegistryHome home;
    ConnectionStore store("Shop");
    // The first connection written in workspace "Shop" becomes its default; writing the second
    // leaves the default at 0001.
    EXPECT_EQ(store.WriteConnection(kSerialConnection, kNewSubkey, "A", "COM1", 9600, 0), "0001");
    EXPECT_EQ(store.WriteConnection(kSerialConnection, kNewSubkey, "B", "COM2", 9600, 0), "0002");
    std::string name;
    EXPECT_TRUE(CConfigRegistry("Shop").GetDefaultConnection(name));
    EXPECT_EQ(name, "0001");
    EXPECT_FALSE(CConfigRegistry().GetDefaultConnection(name));   // the root is untouched
}

TEST(ConnectionStoreTest, ADetectedControllerOnAPortAlreadyStored)
{
    // `answers` are scripted into the prompt in order, and `asked` tells whether the one box shown
    // should be the Yes/No/Cancel question or the duplicate notice.
    struct Case {
        const char* what;
        int baud;
        std::vector<int> answers;
        Result result;
        std::vector<std::string> connections;
        int storedBaud;   // of 0001 afterwards
        bool asked;
    };
    // The same port with the same settings is a Duplicate and gets only a notice. A different baud
    // asks a question: Yes rewrites 0001, No adds 0002 beside it, and Cancel leaves the store as
    // it was.
    const Case cases[] = {
        {"same settings", 9600, {}, Result::Duplicate, {"0001"}, 9600, false},
        {"Yes overwrites", 19200, {platform::IDYES}, Result::Overwritten, {"0001"}, 19200, true},
        {"No adds", 19200, {platform::IDNO}, Result::Added, {"0001", "0002"}, 9600, true},
        {"Cancel stores nothing", 19200, {platform::IDCANCEL}, Result::Cancelled, {"0001"}, 9600, true},
    };
    for (const Case& c : cases) {
        TempRegistryHome home;
        StoreSerial("0001", "COM1", 9600, 0);
        platform::ScriptedPrompt prompt;
        for (int answer : c.answers) prompt.Script(answer);
        ConnectionStore store("");
        EXPECT_EQ(store.AddConnection(prompt, kSerialConnection, "COM1 x", "COM1", c.baud, 0), c.result) << c.what;
        EXPECT_EQ(Connections(), c.connections) << c.what;
        EXPECT_EQ(CConfigRegistry().GetBaud("0001"), c.storedBaud) << c.what;
        // Exactly one box appears in every case, including the duplicate, where no answer was
        // scripted.
        ASSERT_EQ(prompt.Shown().size(), 1u) << c.what;
        const platform::ShownMessageBox shown = prompt.Shown()[0];
        if (c.asked) {
            EXPECT_EQ(shown.caption, "Add Motion Controller");
            EXPECT_EQ(shown.style, platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION);
            // rfind(text, 0) == 0 checks that the message begins with this sentence; more text may
            // follow.
            EXPECT_EQ(shown.text.rfind("You already have a Motion Controller installed on Communications Port (COM1).", 0),
                      0u);
        } else {
            EXPECT_EQ(shown.text, "Duplicate entry NOT added!");
        }
    }
}

TEST(ConnectionStoreTest, OnlyTheFirstConnectionOnThePortCountsAndOtherPortsAreNoMatch)
{
    TempRegistryHome home;
    StoreSerial("0001", "COM2", 9600, 0);
    StoreSerial("0002", "COM1", 38400, 2);
    StoreSerial("0003", "COM1", 9600, 0);   // would be a duplicate, but 0002 is looked at first
    platform::ScriptedPrompt prompt{platform::IDYES};
    ConnectionStore store("");
    // 0002 is the first connection on COM1 and differs in baud and parity, so the question is
    // asked. IDYES rewrites 0002 with the new baud 9600 and parity 0.
    EXPECT_EQ(store.AddConnection(prompt, kSerialConnection, "d", "COM1", 9600, 0), Result::Overwritten);
    EXPECT_EQ(CConfigRegistry().GetBaud("0002"), 9600);
    EXPECT_EQ(CConfigRegistry().GetParity("0002"), 0);
}

TEST(ConnectionStoreTest, AFoundItemIsStoredWithItsWholePortName)
{
    struct Case {
        const char* text;
        const char* port;
        int baud;
        int parity;
    };
    // The found text is split into port, baud and parity. The COM12 case checks that a two-digit
    // port name is kept whole. "None" is stored as parity 0 and "Even" as 2, and the whole text
    // becomes the description.
    for (const Case& c : {Case{"COM12 19200 None", "COM12", 19200, 0}, Case{"COM1 9600 None", "COM1", 9600, 0},
                          Case{"COM2 38400 Even", "COM2", 38400, 2}}) {
        TempRegistryHome home;
        platform::ScriptedPrompt prompt;
        EXPECT_EQ(ConnectionStore("").AddFound(prompt, c.text), Result::Added);
        const CConfigRegistry config;
        std::string port, description;
        config.GetPort("0001", port);
        config.GetDescription("0001", description);
        EXPECT_EQ(port, c.port);
        EXPECT_EQ(description, c.text);
        EXPECT_EQ(config.GetBaud("0001"), c.baud);
        EXPECT_EQ(config.GetParity("0001"), c.parity);
        EXPECT_EQ(config.GetType("0001"), kSerialConnection);
    }
}

TEST(ConnectionPageTest, OpeningSelectsTheStoredSettings)
{
    TempRegistryHome home;
    StoreSerial("0001", "COM3", 38400, 2);
    StoreSerial("0002", "COM12", 19200, 0);
    ConnectionStore("").WriteConnection(kNetworkConnection, "0003", "net", "192.168.0.9", 5001, 0);
    platform::ScriptedPrompt prompt;

    // Open reads 0001 and sets indices into the entry lists, so each check looks up the entry the
    // index selects.
    ConnectionPageModel serial("", "0001", "x");
    ASSERT_TRUE(serial.Open(prompt));
    EXPECT_EQ(serial.PortEntries()[static_cast<std::size_t>(serial.PortIndex())], "Communications Port (COM3:)");
    EXPECT_EQ(ConnectionPageModel::BaudEntries()[static_cast<std::size_t>(serial.BaudIndex())], "38400");
    EXPECT_EQ(ConnectionPageModel::ParityEntries()[static_cast<std::size_t>(serial.ParityIndex())], "Even");
    EXPECT_EQ(serial.Icon(), 143);
    EXPECT_EQ(serial.FirstPrompt(), "&Baud:");
    // The serial page and the network page show different icons and first prompts, and Verify is
    // enabled only for the serial one.
    EXPECT_TRUE(serial.VerifyEnabled());

    // A port beyond COM4 is an entry of its own, before the network entry, and OK keeps it.
    ConnectionPageModel far("", "0002", "x");
    ASSERT_TRUE(far.Open(prompt));
    EXPECT_EQ(far.PortEntries(), (std::vector<std::string>{
                                     "Communications Port (COM1:)", "Communications Port (COM2:)",
                                     "Communications Port (COM3:)", "Communications Port (COM4:)",
                                     "Communications Port (COM12:)", "Network (TCP/IP)"}));
    // Index 4 is the COM12 entry. Ok with nothing changed writes COM12, 19200 and parity 0 back as
    // they were.
    EXPECT_EQ(far.PortIndex(), 4);
    EXPECT_EQ(far.Ok(), "0002");
    std::string port;
    CConfigRegistry().GetPort("0002", port);
    EXPECT_EQ(port, "COM12");
    EXPECT_EQ(CConfigRegistry().GetBaud("0002"), 19200);
    EXPECT_EQ(CConfigRegistry().GetParity("0002"), 0);

    ConnectionPageModel network("", "0003", "x");
    ASSERT_TRUE(network.Open(prompt));
    EXPECT_TRUE(network.IsNetwork());
    EXPECT_EQ(network.ip, "192.168.0.9");
    // The port is held as text: the stored 5001 shows as "5001" and is parsed again at Ok.
    EXPECT_EQ(network.ipPort, "5001");
    EXPECT_EQ(network.Icon(), 144);
    EXPECT_EQ(network.FirstPrompt(), "&IP:");
    EXPECT_EQ(network.SecondPrompt(), "&Port:");
    EXPECT_FALSE(network.VerifyEnabled());
    // Opening these valid connections shows no message.
    EXPECT_TRUE(prompt.Shown().empty());
}

TEST(ConnectionPageTest, ANewConnectionStartsAtTheFirstEntriesAndOkStoresIt)
{
    TempRegistryHome home;
    platform::ScriptedPrompt prompt;
    ConnectionPageModel page("", kNewSubkey, "New Motion Controller");
    ASSERT_TRUE(page.Open(prompt));
    EXPECT_EQ(page.PortIndex(), 0);
    EXPECT_EQ(page.BaudIndex(), 0);
    EXPECT_EQ(page.ParityIndex(), 0);
    // With no extra port stored, the entries are COM1 to COM4 and then Network. The 120-byte
    // description is below the store's 254-byte limit, so it is stored whole.
    page.SelectPort(4);   // Network
    page.ip = "10.1.1.1";
    page.ipPort = "2000";
    page.description = std::string(120, 'd');
    EXPECT_EQ(page.Ok(), "0001");
    const CConfigRegistry config;
    std::string ip, description;
    config.GetIP("0001", ip);
    config.GetDescription("0001", description);
    EXPECT_EQ(config.GetType("0001"), kNetworkConnection);
    EXPECT_EQ(ip, "10.1.1.1");
    EXPECT_EQ(config.GetIPPort("0001"), 2000);
    EXPECT_EQ(description, std::string(120, 'd'));
}

TEST(ConnectionPageTest, OkRefusesWhatTheConnectionCouldNotUseAndWritesNothing)
{
    const std::string badPort = "The port must be a whole number from 1 to 65535.";
    const std::string badAddress = "The IP address must be an IP address (such as 192.168.0.9) or a host name.";
    const std::string nameTaken = "Another connection is already named \"RQ1\". Please choose another description.";
    // Spaces around the address and port are ignored. An IPv6 literal and a one-label host are
    // accepted. A port outside 1 to 65535, signed, containing letters or inner spaces, empty or
    // overflowing is refused. So is an address with a space, an empty address, an octet of 300, a
    // label starting with '-' or an empty label. The name check ignores case and surrounding
    // spaces, but the refusal quotes the description as typed.
    struct Case {
        const char* ip;
        const char* port;
        const char* description;
        std::string refusal;   // empty: stored
        int storedPort;
    } cases[] = {
        {"192.168.0.9", "5001", "RQ2", "", 5001},
        {" cnc-7.shop.local ", " 80 ", "RQ2", "", 80},
        {"fe80::1", "65535", "RQ2", "", 65535},
        {"rq", "1", "RQ2", "", 1},
        {"192.168.0.9", "70000", "RQ2", badPort, 0},
        {"192.168.0.9", "0", "RQ2", badPort, 0},
        {"192.168.0.9", "-5", "RQ2", badPort, 0},
        {"192.168.0.9", "80a", "RQ2", badPort, 0},
        {"192.168.0.9", "44 71", "RQ2", badPort, 0},
        {"192.168.0.9", "", "RQ2", badPort, 0},
        {"192.168.0.9", "99999999999", "RQ2", badPort, 0},
        {"my machine", "5001", "RQ2", badAddress, 0},
        {"", "5001", "RQ2", badAddress, 0},
        {"192.168.0.300", "5001", "RQ2", badAddress, 0},
        {"-rq.local", "5001", "RQ2", badAddress, 0},
        {"rq..local", "5001", "RQ2", badAddress, 0},
        {"192.168.0.9", "5001", "RQ1", nameTaken, 0},
        {"192.168.0.9", "5001", " rq1", "Another connection is already named \" rq1\". Please choose another "
                                        "description.", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ip) + " | " + c.port + " | " + c.description);
        TempRegistryHome home;
        // Every case starts with 0001 named "RQ1", so an accepted connection becomes 0002.
        ConnectionStore("").WriteConnection(kNetworkConnection, "0001", "RQ1", "10.0.0.1", 5001, 0);
        ConnectionPageModel page("", kNewSubkey, c.description);
        platform::ScriptedPrompt prompt;
        ASSERT_TRUE(page.Open(prompt));
        page.SelectPort(4);   // Network
        page.ip = c.ip;
        page.ipPort = c.port;
        // Refusal gives the text that Ok refuses with; an empty string means the fields are
        // accepted.
        EXPECT_EQ(page.Refusal(), c.refusal);
        const std::string written = page.Ok();
        std::string name;
        // Index 1 exists only when a second connection was written, so this checks that Ok wrote
        // exactly when Refusal was empty.
        EXPECT_EQ(CConfigRegistry().EnumConnection(1, name), c.refusal.empty());
        if (c.refusal.empty()) {
            EXPECT_EQ(written, "0002");
            EXPECT_EQ(CConfigRegistry().GetIPPort("0002"), c.storedPort);
        } else {
            EXPECT_EQ(written, "");
        }
    }
}

// Concatenates `piece` `times` times; a count of zero or less gives an empty string.
std::string Repeated(const std::string& piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

// A name is refused, naming the limit, when its UTF-8 form is longer than the store keeps, and when another
// connection has it, also where that one was stored on Windows in its code page; nothing is then written.
TEST(ConnectionPageTest, ANameIsRefusedWhenTheStoreCouldNotKeepItOrAnotherConnectionHasIt)
{
    const std::string euro = "\xE2\x82\xAC";   // three bytes
    const auto tooLong = [](std::size_t bytes) {
        return "The description may be at most 254 bytes long; this one has " + std::to_string(bytes) +
               ". Please choose a shorter description.";
    };
    const auto taken = [](const std::string& text) {
        return "Another connection is already named \"" + text + "\". Please choose another description.";
    };
    // 84 three-byte euros plus "ab" make 252 + 2 = 254 bytes and are accepted at the limit, while
    // 85 euros make 255 bytes and are refused. 120 euros (360 bytes) are refused rather than cut.
    // A description of only spaces counts as empty. The single-byte name stored on 0001 matches
    // its UTF-8 form, even in other case and with spaces around it. "Süd" and an "a" without the
    // umlaut are different names.
    struct Case {
        std::string description;
        std::string refusal;   // empty: stored
    } cases[] = {
        {Repeated(euro, 84) + "ab", ""},                                   // 254 bytes
        {Repeated(euro, 85), tooLong(255)},
        {Repeated(euro, 99), tooLong(297)},
        {Repeated(euro, 120), tooLong(360)},                               // never cut
        {"", "The description is empty. Please enter a name for this connection."},
        {"  ", "The description is empty. Please enter a name for this connection."},
        {"Fr\xC3\xA4se Nord", taken("Fr\xC3\xA4se Nord")},
        {" fr\xC3\xA4se nord ", taken(" fr\xC3\xA4se nord ")},
        {"Fr\xC3\xA4se S\xC3\xBC" "d", ""},
        {"Frase Nord", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        TempRegistryHome home;
        StoreSerial("0001", "COM1", 9600, 0);
        CConfigRegistry().SetDescription("0001", "Fr\xE4se Nord");   // written on Windows
        ConnectionPageModel page("", kNewSubkey, c.description);
        platform::ScriptedPrompt prompt;
        ASSERT_TRUE(page.Open(prompt));
        EXPECT_EQ(page.Refusal(), c.refusal);
        const std::string written = page.Ok();
        std::string name;
        EXPECT_EQ(CConfigRegistry().EnumConnection(1, name), c.refusal.empty());
        if (c.refusal.empty()) {
            std::string stored;
            EXPECT_TRUE(CConfigRegistry().GetDescription(written, stored));
            // The description is stored exactly as given, untrimmed.
            EXPECT_EQ(stored, c.description);
        } else {
            EXPECT_EQ(written, "");
        }
    }
}

// Every way into the store keeps to its limit: a name it could not give back is not written at all.
TEST(ConnectionStoreTest, ADescriptionTheStoreCouldNotKeepIsNotWritten)
{
    TempRegistryHome home;
    ConnectionStore store("");
    // 99 euros are 297 bytes. The write returns "" and WriteFailure gives the reason with both
    // numbers.
    EXPECT_EQ(store.WriteConnection(kSerialConnection, kNewSubkey, Repeated("\xE2\x82\xAC", 99), "COM1", 9600, 0), "");
    EXPECT_EQ(store.WriteFailure(), "the description is 297 bytes long; at most 254 can be stored.");
    EXPECT_TRUE(Connections().empty());
    platform::ScriptedPrompt prompt;
    // The wizard path reports Failed for 255 one-byte characters and writes nothing.
    EXPECT_EQ(store.AddConnection(prompt, kNetworkConnection, std::string(255, 'x'), "10.0.0.1", 0, 0),
              Result::Failed);
    EXPECT_TRUE(Connections().empty());
    // Exactly 254 bytes are written, which shows the limit is 254 inclusive.
    EXPECT_EQ(store.WriteConnection(kSerialConnection, kNewSubkey, std::string(254, 'x'), "COM1", 9600, 0), "0001");
}

// A name stored longer than readers take, before the limit was kept, still lists: it can be renamed or removed.
TEST(ConnectionStoreTest, AnOverlongStoredNameIsListedAndCanBeRenamedOrRemoved)
{
    TempRegistryHome home;
    StoreSerial("0001", "COM1", 9600, 0);
    const std::string overlong = Repeated("\xE2\x82\xAC", 99);
    // Writing directly through CConfigRegistry stores the name past the limit, creating the
    // overlong state under test.
    CConfigRegistry().SetDescription("0001", overlong);
    MainSheetModel sheet("");
    // Showing the General page fills its item list from the store.
    sheet.PageShown(MainSheetModel::kGeneral);
    ASSERT_EQ(sheet.General().Items().size(), 1u);
    EXPECT_EQ(sheet.General().Items()[0].description, overlong);

    ConnectionPageModel page("", "0001", overlong);
    platform::ScriptedPrompt prompt;
    ASSERT_TRUE(page.Open(prompt));
    // Ok refuses the unchanged overlong name. After it is changed to 80 euros (240 bytes), Ok
    // rewrites 0001.
    EXPECT_EQ(page.Ok(), "");
    page.description = Repeated("\xE2\x82\xAC", 80);
    EXPECT_EQ(page.Ok(), "0001");
    std::string stored;
    EXPECT_TRUE(CConfigRegistry().GetDescription("0001", stored));
    EXPECT_EQ(stored, page.description);

    CConfigRegistry().SetDescription("0001", overlong);
    // Fill re-reads the store after the overlong name was written back, and removal works with
    // that name.
    sheet.General().Fill({});
    ASSERT_EQ(sheet.General().Items().size(), 1u);
    sheet.General().Select(0);
    sheet.General().RemoveSelected();
    EXPECT_TRUE(Connections().empty());
}

TEST(ConnectionPageTest, AConnectionKeepsItsOwnNameAndASerialPortNeedsNoAddress)
{
    TempRegistryHome home;
    StoreSerial("0001", "COM3", 38400, 2);
    platform::ScriptedPrompt prompt;
    // This description equals 0001's own, as StoreSerial wrote it, so it is not refused as taken.
    // The invalid IP fields are ignored because the port is serial.
    ConnectionPageModel same("", "0001", "0001 on COM3");
    ASSERT_TRUE(same.Open(prompt));
    same.ip = "not an address";
    same.ipPort = "x";
    EXPECT_EQ(same.Refusal(), "");
    EXPECT_EQ(same.Ok(), "0001");
}

TEST(ConnectionPageTest, AnUnknownTypeIsReportedAndThePageCloses)
{
    TempRegistryHome home;
    // Type 7 matches neither known connection type, so Open fails after showing a single message.
    CConfigRegistry().SetType("0001", 7);
    platform::ScriptedPrompt prompt;
    ConnectionPageModel page("", "0001", "x");
    EXPECT_FALSE(page.Open(prompt));
    ASSERT_EQ(prompt.Shown().size(), 1u);
    EXPECT_EQ(prompt.Shown()[0].text, "Unknown connection type.");
}

}  // namespace
}  // namespace motionpanel

namespace motionpanel {
namespace {

// Overwrites the user's settings store with bytes that are no store: every key stays closed.
std::string DamageTheStore(TempRegistryHome& home)
{
    // TempRegistryHome keeps each root key in one file under "registry"; this path is the user
    // key's file.
    const std::string file = home.Folder() + "/registry/HKEY_CURRENT_USER.db";
    std::filesystem::create_directories(home.Folder() + "/registry");
    // The file is truncated and filled with 8192 'x' bytes, so it no longer parses as a store.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << std::string(8192, 'x');
    return file;
}

// A store that cannot be written loses nothing without a word: the sheet's OK says that the connection was not
// stored and why, a connection added through the wizard is reported the same way, and the General page names
// the store instead of offering to add a first connection.
TEST(ConnectionStoreTest, AStoreThatCannotBeWrittenIsNamedAndNothingIsClaimedStored)
{
    TempRegistryHome home;
    const std::string file = DamageTheStore(home);

    ConnectionPageModel page("", kNewSubkey, "Mill 4");
    platform::ScriptedPrompt prompt;
    ASSERT_TRUE(page.Open(prompt));
    // The network entry is the last one, however many port entries come before it.
    page.SelectPort(static_cast<int>(page.PortEntries().size()) - 1);   // network
    page.ip = "10.0.0.9";
    page.ipPort = "2101";
    EXPECT_EQ(page.Ok(), "");
    // OkFailure starts with the connection's name and then gives the store's error, which names
    // the key and its file.
    EXPECT_TRUE(page.OkFailure().starts_with("The connection \"Mill 4\" was not stored: The registry store of "
                                             "HKEY_CURRENT_USER (" + file + ")"))
        << page.OkFailure();

    ConnectionStore store("");
    // The wizard path shows the same kind of report through the prompt and answers Failed.
    EXPECT_EQ(store.AddConnection(prompt, kSerialConnection, "Lathe", "COM2", 9600, 0), Result::Failed);
    ASSERT_EQ(prompt.ShownTexts().size(), 1u);
    EXPECT_NE(prompt.ShownTexts()[0].find("\"Lathe\" was not stored: The registry store of HKEY_CURRENT_USER"),
              std::string::npos)
        << prompt.ShownTexts()[0];

    MainSheetModel sheet("");
    sheet.PageShown(MainSheetModel::kGeneral);
    platform::ScriptedPrompt offer{platform::IDYES};
    // Although IDYES is scripted, OfferToAdd answers false and shows the store error in place of
    // the offer to add a first connection.
    EXPECT_FALSE(sheet.General().OfferToAdd(offer));
    ASSERT_EQ(offer.ShownTexts().size(), 1u);
    EXPECT_TRUE(offer.ShownTexts()[0].starts_with("The registry store of HKEY_CURRENT_USER (" + file + ")"))
        << offer.ShownTexts()[0];
    EXPECT_EQ(offer.ShownTexts()[0].find("There are currently no connections"), std::string::npos);
}

// A name moved from Windows in its code page shows as that code page reads it, and OK without an edit keeps it
// (stored as UTF-8); a long description the store keeps is stored whole.
TEST(ConnectionStoreTest, NamesAreTextAndALongDescriptionIsStoredWhole)
{
    TempRegistryHome home;
    StoreSerial("0001", "COM1", 9600, 0);
    CConfigRegistry().SetDescription("0001", "Fr\xE4se Nord");
    MainSheetModel sheet("");
    sheet.PageShown(MainSheetModel::kGeneral);
    ASSERT_EQ(sheet.General().Items().size(), 1u);
    const std::string shown = sheet.General().Items()[0].description;
    // A name stored as single bytes is listed as its UTF-8 form.
    EXPECT_EQ(shown, "Fr\xC3\xA4se Nord");

    ConnectionPageModel page("", "0001", shown);
    platform::ScriptedPrompt prompt;
    ASSERT_TRUE(page.Open(prompt));
    // Ok without an edit writes that name back as UTF-8 under the same subkey.
    EXPECT_EQ(page.Ok(), "0001");
    std::string stored;
    EXPECT_TRUE(CConfigRegistry().GetDescription("0001", stored));
    EXPECT_EQ(stored, "Fr\xC3\xA4se Nord");

    std::string long120;
    // 120 two-byte characters make 240 bytes, within the limit, so the name is stored whole.
    for (int i = 0; i < 120; ++i) long120 += "\xC3\xA4";
    ConnectionPageModel longer("", kNewSubkey, long120);
    ASSERT_TRUE(longer.Open(prompt));
    const std::string written = longer.Ok();
    ASSERT_FALSE(written.empty());
    EXPECT_TRUE(CConfigRegistry().GetDescription(written, stored));
    EXPECT_EQ(stored, long120);
}

// OK without an edit never writes a name the field did not show whole: the field takes every name the store
// keeps (its limit in characters is the store's in bytes) and has no limit for one stored longer; and should it
// still show less, an unchanged field keeps the name as it was read. A changed field is what is stored.
TEST(ConnectionPageTest, OkWithoutAnEditKeepsTheStoredNameWhole)
{
    const std::string long200(200, 'n');
    const std::string overlong = Repeated("\xE2\x82\xAC", 99);   // 99 characters, 297 bytes
    // The limit follows the character count. Up to 254 characters, including 254 three-byte euros,
    // gives a field limit of 254. At 255 characters it is 0, meaning no limit, so the field can
    // still show the name whole.
    EXPECT_EQ(ConnectionPageModel::DescriptionFieldLimit(long200), 254u);
    EXPECT_EQ(ConnectionPageModel::DescriptionFieldLimit(Repeated("\xE2\x82\xAC", 254)), 254u);
    EXPECT_EQ(ConnectionPageModel::DescriptionFieldLimit(std::string(255, 'n')), 0u);   // no limit

    // DescriptionShown records what the field showed at opening, and TakeDescription gives the
    // field's text at Ok. If the text equals what was shown, the stored name is kept whole, even
    // when the field showed it empty or cut. Otherwise the typed text is stored.
    struct Case {
        const char* what;
        std::string stored;
        std::string shown;   // what the field showed at opening
        std::string typed;   // the field's text at OK
        std::string after;   // the stored name after OK
    } cases[] = {
        {"shown whole, unchanged", long200, long200, long200, long200},
        {"shown empty, unchanged", long200, "", "", long200},
        {"shown cut, unchanged", long200, long200.substr(0, 99), long200.substr(0, 99), long200},
        {"changed", long200, long200, "Mill 2", "Mill 2"},
        {"shown empty, then typed", long200, "", "Mill 3", "Mill 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempRegistryHome home;
        StoreSerial("0001", "COM2", 19200, 2);
        CConfigRegistry().SetDescription("0001", c.stored);
        ConnectionPageModel page("", "0001", c.stored);
        platform::ScriptedPrompt prompt;
        ASSERT_TRUE(page.Open(prompt));
        page.DescriptionShown(c.shown);
        page.TakeDescription(c.typed);
        EXPECT_EQ(page.Ok(), "0001");
        std::string stored;
        EXPECT_TRUE(CConfigRegistry().GetDescription("0001", stored));
        EXPECT_EQ(stored, c.after);
    }

    // A name stored longer than the store keeps is refused, not cut, and stays as it was until renamed.
    TempRegistryHome home;
    StoreSerial("0001", "COM2", 19200, 2);
    CConfigRegistry().SetDescription("0001", overlong);
    ConnectionPageModel page("", "0001", overlong);
    platform::ScriptedPrompt prompt;
    ASSERT_TRUE(page.Open(prompt));
    page.DescriptionShown(overlong);
    page.TakeDescription(overlong);
    // The unchanged overlong name is refused. ReadDescriptionAnyLength, which reads past the
    // limit, shows the stored name is still intact.
    EXPECT_EQ(page.Ok(), "");
    std::string stored;
    EXPECT_TRUE(ConnectionStore("").ReadDescriptionAnyLength("0001", stored));
    EXPECT_EQ(stored, overlong);
}

}  // namespace
}  // namespace motionpanel
