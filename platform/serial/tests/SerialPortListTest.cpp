/*
 * Checks SerialPortList. It offers a COM name for each number whose mapped device path exists and
 * is a terminal, in numeric order, and gives no list at all when the number-to-path lookup cannot
 * answer. It also refuses UART devices unless their type description in the given folder allows
 * them. SysFolder builds a temporary folder of name/type files for those descriptions and removes
 * it afterwards.
 */
#include "PseudoTerminal.h"
#include "SerialPortList.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

namespace {

namespace fs = std::filesystem;
using platform::PseudoTerminal;
using platform::SerialPortList;

class SysFolder {
public:
    SysFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "serial-list-XXXXXX").string();
        // mkdtemp writes the created name over the XXXXXX in the buffer, so on success pattern
        // holds the new folder's path; on failure the path stays empty.
        m_path = ::mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~SysFolder() { fs::remove_all(m_path); }
    void SetUartType(const std::string& name, const std::string& type)
    {
        fs::create_directories(m_path + "/" + name);
        std::ofstream(m_path + "/" + name + "/type") << type << "\n";
    }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

TEST(SerialPortListTest, ListsTheMappedTerminalsInPortOrder)
{
    PseudoTerminal first, second;
    ASSERT_TRUE(first.Open());
    ASSERT_TRUE(second.Open());
    SysFolder sys;
    const std::map<int, std::string> map{{12, first.SlavePath()},
                                          {3, second.SlavePath()},
                                          {5, "/nonexistent/tty"},
                                          {7, "/dev/null"}};   // exists, but no terminal
    SerialPortList list([&](int n) -> std::optional<std::string> {
        const auto mapped = map.find(n);
        // Numbers outside the map lead to paths in the temporary folder that were never created,
        // so only the four mapped entries can qualify.
        return mapped != map.end() ? mapped->second : sys.Path() + "/missing" + std::to_string(n);
    }, sys.Path());
    const auto ports = list.Ports();
    ASSERT_TRUE(ports);
    // Only 3 and 12 lead to terminals. COM3 comes first because ports are ordered by number;
    // string order would put COM12 ahead.
    EXPECT_EQ(*ports, (std::vector<std::string>{"COM3", "COM12"}));
}

TEST(SerialPortListTest, NoListWhenThePortMapCannotBeRead)
{
    SerialPortList list([](int n) -> std::optional<std::string> {
        // One number without an answer makes Ports() absent as a whole, rather than a list that
        // lacks COM4.
        if (n == 4)
            return std::nullopt;
        return "/nonexistent/tty";
    });
    EXPECT_FALSE(list.Ports());
}

TEST(SerialPortListTest, AUartSlotCountsOnlyWhenTheKernelReportsAUartBehindIt)
{
    SysFolder sys;
    sys.SetUartType("ttyS0", "0");
    sys.SetUartType("ttyS1", "4");
    // The lookup never answers here; IsUsableDevice is asked about device paths directly, with the
    // temporary folder as the place to find their descriptions.
    SerialPortList list([](int) -> std::optional<std::string> { return std::nullopt; }, sys.Path());
    // The placeholder is refused before it is ever opened; the reported UART then has to be a terminal, which
    // a test cannot make, so only the refusal is checked.
    EXPECT_FALSE(list.IsUsableDevice("/dev/ttyS0"));
    // ttyS7 has no entry in the temporary folder, unlike ttyS0 and ttyS1.
    EXPECT_FALSE(list.IsUsableDevice("/dev/ttyS7"));   // no description at all
    EXPECT_FALSE(list.IsUsableDevice(""));
}

}  // namespace
