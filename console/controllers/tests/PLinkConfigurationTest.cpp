/*
 * Tests PLinkConfiguration::Load on a store that SetUp places in a new temporary directory named
 * by CNCSUITE_HOME, which TearDown deletes. Each test therefore starts from an empty store. Load
 * reads "Com N" port keys with a Baudrate and "Address M" subkeys with a Name under the CCP
 * interface key, honours Valid switches on the interface, port and address keys, and logs one
 * problem line per entry it skips. When the interface key is new, Load writes a single default
 * controller first.
 */
#include "PLinkConfiguration.h"

#include "Registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace ZEL {
namespace {

using namespace platform;

const std::string kCcp = std::string(PLinkConfiguration::kInterfacePath) + "\\CCP";

class PLinkConfigurationTest : public testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp rewrites the XXXXXX in place, so the template must be a writable array rather
        // than a literal.
        char pattern[] = "/tmp/linkconfig-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_home = pattern;
        // The overwrite flag of 1 replaces any value left by an earlier test.
        setenv("CNCSUITE_HOME", m_home.c_str(), 1);
    }
    void TearDown() override { std::filesystem::remove_all(m_home); }

    // Marks the interface key as present so that Load takes the store as it is.
    static void WriteInterfaceKey()
    {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, kCcp, &key), ERROR_SUCCESS);
        RegCloseKey(key);
    }
    static void SetDword(const std::string& subkey, const char* name, DWORD value)
    {
        ASSERT_EQ(RegSetDword(HKEY_LOCAL_MACHINE, kCcp + subkey, name, value), ERROR_SUCCESS);
    }
    static void SetString(const std::string& subkey, const char* name, const std::string& value)
    {
        ASSERT_EQ(RegSetString(HKEY_LOCAL_MACHINE, kCcp + subkey, name, value), ERROR_SUCCESS);
    }
    // Writes raw bytes of any registry type, so Valid can be stored with a type other than DWORD.
    static void SetValue(const std::string& subkey, const char* name, DWORD type, const std::vector<std::uint8_t>& data)
    {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, kCcp + subkey, &key), ERROR_SUCCESS);
        EXPECT_EQ(RegSetValueEx(key, name, type, data.data(), data.size()), ERROR_SUCCESS);
        RegCloseKey(key);
    }
    // One controller is a Baudrate on its "Com N" key plus a Name on the nested "Address M" key.
    static void AddController(int port, DWORD baud, int address, const std::string& name)
    {
        const std::string portKey = "\\Com " + std::to_string(port);
        SetDword(portKey, "Baudrate", baud);
        SetString(portKey + "\\Address " + std::to_string(address), "Name", name);
    }

    std::string m_home;
};

TEST_F(PLinkConfigurationTest, FirstStartWritesAndLoadsTheDefaults)
{
    PLinkConfiguration config;
    config.Load();
    EXPECT_TRUE(config.WroteDefaults());
    EXPECT_TRUE(config.Problems().empty());
    ASSERT_EQ(config.Ports().size(), 1u);
    EXPECT_EQ(config.Ports()[0].port, 1);
    EXPECT_EQ(config.Ports()[0].baud, 115200);
    ASSERT_EQ(config.Ports()[0].addresses.size(), 1u);
    EXPECT_EQ(config.Ports()[0].addresses[0].address, 0);
    EXPECT_EQ(config.Ports()[0].addresses[0].name, "Kelvane00");
    // Load has also stored the defaults, so a later Load finds the key and keeps the user's
    // changes.
    EXPECT_EQ(RegGetDword(HKEY_LOCAL_MACHINE, kCcp + "\\Com 1", "Baudrate"), 115200u);

    // Only a new interface key gets the defaults: what the user changed stays.
    SetDword("\\Com 1", "Baudrate", 9600);
    PLinkConfiguration again;
    again.Load();
    EXPECT_FALSE(again.WroteDefaults());
    ASSERT_EQ(again.Ports().size(), 1u);
    EXPECT_EQ(again.Ports()[0].baud, 9600);
}

TEST_F(PLinkConfigurationTest, ValidSwitchesOffTheLinkAPortOrAnAddress)
{
    WriteInterfaceKey();
    AddController(1, 115200, 0, "A");
    AddController(1, 115200, 2, "B");
    AddController(1, 115200, 3, "C");
    AddController(3, 19200, 0, "D");
    AddController(4, 38400, 7, "E");
    SetDword("\\Com 3", "Valid", 0);
    SetDword("\\Com 1\\Address 2", "Valid", 0);
    // Port 4 stays on with Valid set to 5.
    SetDword("\\Com 4", "Valid", 5);   // any non-zero value is on

    PLinkConfiguration config;
    config.Load();
    ASSERT_EQ(config.Ports().size(), 2u);
    EXPECT_EQ(config.Ports()[0].port, 1);
    ASSERT_EQ(config.Ports()[0].addresses.size(), 2u);
    EXPECT_EQ(config.Ports()[0].addresses[0].name, "A");
    EXPECT_EQ(config.Ports()[0].addresses[1].address, 3);
    EXPECT_EQ(config.Ports()[1].port, 4);
    EXPECT_EQ(config.Ports()[1].addresses[0].address, 7);
    EXPECT_TRUE(config.Problems().empty());

    // Valid 0 on the interface key itself switches off every port.
    SetDword("", "Valid", 0);
    config.Load();
    EXPECT_TRUE(config.Ports().empty());
}

// Valid is taken as a 4-byte number whatever its type; a value of another type still decides but is logged.
TEST_F(PLinkConfigurationTest, ValidOfAnyTypeIsReadAsAFourByteNumber)
{
    struct Case {
        const char* what;
        DWORD type;
        std::vector<std::uint8_t> data;
        bool used;
        bool logged;
    };
    const Case cases[] = {
        {"REG_DWORD 0", REG_DWORD, {0, 0, 0, 0}, false, false},
        {"REG_BINARY of four zero bytes", REG_BINARY, {0, 0, 0, 0}, false, true},
        {"REG_BINARY of four bytes, non-zero", REG_BINARY, {0, 0, 0, 1}, true, true},
        {"REG_SZ \"0\"", REG_SZ, {'0', 0}, true, true},
        {"REG_SZ empty", REG_SZ, {0}, false, true},
        {"eight bytes: too long, taken as missing", REG_BINARY, {0, 0, 0, 0, 0, 0, 0, 0}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case rebuilds the store from an empty directory, so no Valid value carries into the
        // next case.
        std::filesystem::remove_all(m_home);
        std::filesystem::create_directories(m_home);
        WriteInterfaceKey();
        AddController(1, 115200, 0, "A");
        SetValue("\\Com 1\\Address 0", "Valid", c.type, c.data);

        PLinkConfiguration config;
        config.Load();
        ASSERT_EQ(config.Ports().size(), 1u);
        EXPECT_EQ(config.Ports()[0].addresses.size(), c.used ? 1u : 0u);
        EXPECT_EQ(config.Problems().size(), c.logged ? 1u : 0u);
    }
}

TEST_F(PLinkConfigurationTest, UnusableEntriesAreSkippedAndTheRestLoads)
{
    WriteInterfaceKey();
    AddController(1, 115200, 0, "Good");
    SetString("\\Com 1\\Address 1", "Other", "no Name value");
    // A 100-character name is rejected, while the 99-character one at Address 5 loads.
    SetString("\\Com 1\\Address 2", "Name", std::string(100, 'x'));
    SetDword("\\Com 1\\Address 3", "Name", 7);
    SetString("\\Com 1\\Address 4", "Name", "");
    AddController(1, 115200, 5, std::string(99, 'y'));
    AddController(1, 115200, 6, "Typed");
    // The REG_SZ Valid is still logged, though the controller stays on.
    SetString("\\Com 1\\Address 6", "Valid", "0");   // "0" and its zero byte: a non-zero number, so on
    SetString("\\Com 1\\Address 8", "Name", "not an address");
    SetString("\\Com 2\\Address 0", "Name", "no baud rate");
    AddController(3, 0, 0, "baud 0");
    // 0xFFFFFFFF is the "-1" baud rate and is skipped like baud 0.
    AddController(4, 0xFFFFFFFFu, 0, "baud -1");
    SetString("\\Com 5", "Baudrate", "9600");
    SetString("\\Com 5\\Address 0", "Name", "baud as text");
    // Com 10 and Address 8 are neither loaded nor counted among the problems.
    AddController(10, 9600, 0, "Com 10 is not read");
    AddController(9, 9600, 1, "Last");

    PLinkConfiguration config;
    config.Load();
    ASSERT_EQ(config.Ports().size(), 2u);
    const auto& first = config.Ports()[0];
    EXPECT_EQ(first.port, 1);
    ASSERT_EQ(first.addresses.size(), 3u);
    EXPECT_EQ(first.addresses[0].name, "Good");
    EXPECT_EQ(first.addresses[1].name, std::string(99, 'y'));
    EXPECT_EQ(first.addresses[2].name, "Typed");
    EXPECT_EQ(config.Ports()[1].port, 9);
    EXPECT_EQ(config.Ports()[1].addresses[0].name, "Last");
    // Address 1, 2, 3, 4, the REG_SZ Valid of 6, and Com 2, 3, 4, 5: one line each.
    EXPECT_EQ(config.Problems().size(), 9u);
}

}  // namespace
}  // namespace ZEL
