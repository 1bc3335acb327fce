// Texts between the host's UTF-8 and the machine's Windows-1252: every machine byte comes back as it went, a
// letter that code page lacks goes as '?', a byte that is no UTF-8 goes as it is, and widths count the letters
// the pendant shows.

#include "MachineText.h"

#include <gtest/gtest.h>

namespace {

TEST(MachineText, EveryMachineByteComesBackAsItWent)
{
    for (int byte = 0; byte < 256; ++byte) {
        const std::string machine(1, static_cast<char>(byte));
        const std::string host = machinetext::FromMachine(machine);
        EXPECT_EQ(machinetext::ToMachine(host), machine) << byte;
        EXPECT_EQ(machinetext::Length(host), 1u) << byte;
    }
}

TEST(MachineText, HostTextsAndTheirMachineBytes)
{
    struct Case {
        std::string host;
        std::string machine;
    };
    const Case cases[] = {
        {"plain.job", "plain.job"},
        {"Pr\u00fcfung", "Pr\xFC" "fung"},
        {"\u20ac 5", "\x80 5"},
        {"\u0141\u00f3d\u017a", "?\xF3" "d?"},
        {"\U0001F600x", "?x"},                      // four UTF-8 bytes, one letter
        {"\xAF", "\xAF"},                           // no UTF-8: a machine byte already
        {"a\xC3", "a\xC3"},                         // a letter cut short
        {"\xE2\x82", "\xE2\x82"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(machinetext::ToMachine(c.host), c.machine) << c.host;
        EXPECT_EQ(machinetext::Length(c.host), c.machine.size()) << c.host;
        for (std::size_t n = 0; n <= c.machine.size() + 1; ++n) {
            const std::string prefix = machinetext::Prefix(c.host, n);
            EXPECT_EQ(machinetext::ToMachine(prefix), c.machine.substr(0, n)) << c.host << " " << n;
            EXPECT_EQ(c.host.compare(0, prefix.size(), prefix), 0);
        }
        const std::string padded = machinetext::PaddedTo(c.host, 12);
        EXPECT_EQ(machinetext::ToMachine(padded), c.machine + std::string(12 - c.machine.size(), ' ')) << c.host;
    }
}

}  // namespace
