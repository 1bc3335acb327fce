/*
 * Checks PortMap, which turns COM port numbers and names into device paths. An unmapped port n
 * becomes /dev/ttyS(n-1), and a mapping kept in the user's registry overrides it. The tests map a
 * port to a pseudo-terminal and pass a byte through it, and check that COM names are parsed
 * strictly.
 */
#include "PortMap.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "TempRegistryHome.h"

using namespace platform;

namespace {

TEST(PortMapTest, UnmappedPortsAreTheKernelsSerialPorts)
{
    TempRegistryHome home;
    PortMap ports;
    // Port 1 is /dev/ttyS0 and port 9 is /dev/ttyS8; port 0 has no device and gives an empty path.
    EXPECT_EQ(ports.DevicePath(1), "/dev/ttyS0");
    EXPECT_EQ(ports.DevicePath(9), "/dev/ttyS8");
    EXPECT_EQ(ports.DevicePath(0), "");
    EXPECT_EQ(ports.Resolve("COM2"), "/dev/ttyS1");
    EXPECT_EQ(ports.Resolve("/dev/ttyUSB0"), "/dev/ttyUSB0");   // a device path passes as it is
}

TEST(PortMapTest, AMappedPortReachesAPseudoTerminal)
{
    TempRegistryHome home;
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    // The slave side of a new pseudo-terminal is a real device path that can be mapped and opened
    // like a serial port.
    const std::string slave = ptsname(master);

    PortMap ports;
    ASSERT_TRUE(ports.SetDevicePath(3, slave));
    EXPECT_EQ(ports.DevicePath(3), slave);
    EXPECT_EQ(ports.Resolve("com3"), slave);
    // Mapping port 3 leaves the neighbouring port 4 on its default device.
    EXPECT_EQ(ports.DevicePath(4), "/dev/ttyS3");
    // The map is where docs/registry.md says a person edits it.
    EXPECT_EQ(RegGetString(HKEY_CURRENT_USER, "Software\\CncSuite\\Ports", "COM3"), slave);

    const int port = open(ports.DevicePath(3).c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(port, 0);
    termios raw{};
    ASSERT_EQ(tcgetattr(port, &raw), 0);
    cfmakeraw(&raw);   // bytes pass at once, without waiting for a line end
    ASSERT_EQ(tcsetattr(port, TCSANOW, &raw), 0);
    // A byte written to the master must arrive at the device opened through the mapped path.
    ASSERT_EQ(write(master, "x", 1), 1);
    char byte = 0;
    EXPECT_EQ(read(port, &byte, 1), 1);
    EXPECT_EQ(byte, 'x');
    close(port);
    close(master);

    // An empty path removes the mapping, so port 3 falls back to /dev/ttyS2; port 0 cannot be
    // mapped at all.
    ASSERT_TRUE(ports.SetDevicePath(3, ""));   // unmapped again
    EXPECT_EQ(ports.DevicePath(3), "/dev/ttyS2");
    EXPECT_FALSE(ports.SetDevicePath(0, slave));
}

TEST(PortMapTest, ComNamesAreParsedStrictly)
{
    const struct {
        const char* name;
        std::optional<int> number;
    } cases[] = {
        {"COM1", 1}, {"com12", 12}, {"Com3", 3}, {"COM0", std::nullopt}, {"COM", std::nullopt},
        {"COM-1", std::nullopt}, {"COM+1", std::nullopt}, {"COM1x", std::nullopt}, {"/dev/ttyS0", std::nullopt},
        {"COM99999999999", std::nullopt},
    };
    // Only "COM" in any case followed by a decimal number of at least 1 is accepted: no sign, no
    // trailing text, and no number too large for an int.
    for (const auto& c : cases) {
        EXPECT_EQ(PortMap::ParseComName(c.name), c.number) << c.name;
    }
}

}  // namespace
