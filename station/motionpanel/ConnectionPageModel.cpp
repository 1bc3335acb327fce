/*
 * Reads one connection from the configuration store into indices over the port, baud and parity
 * lists and into the ip, ipPort and description fields, then checks and writes them through
 * ConnectionStore. Open sets the indices and may add a stored port to the port list. Ok runs
 * Refusal first and writes nothing while it names a reason. Verify builds a link through the
 * caller's factory and runs the echo test only for serial entries.
 */
#include "ConnectionPageModel.h"

#include "CConfigRegistry.h"
#include "ConnectionStore.h"
#include "MotionpanelStrings.h"

#include <Windows1252.h>

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>
#include <string_view>

namespace motionpanel {

namespace {

constexpr const char* kPortPrefix = "Communications Port (";
constexpr int kListedComPorts = 4;

int IndexOf(const std::vector<std::string>& entries, const std::string& text)
{
    const auto found = std::find(entries.begin(), entries.end(), text);
    return found == entries.end() ? -1 : static_cast<int>(found - entries.begin());
}

// from_chars leaves 0 when the text does not start with digits; it is used here only on the baud
// entries.
int NumberOf(const std::string& text)
{
    int number = 0;
    std::from_chars(text.data(), text.data() + text.size(), number);
    return number;
}

std::string_view Trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    // Only spaces and tabs are cut; an all-blank text gives an empty view.
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The TCP port typed, when it is a whole number a socket can use (digits only: "80a" and "44 71" are not 80
// and 44).
std::optional<int> TcpPortOf(std::string_view text)
{
    text = Trimmed(text);
    int port = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
    // " 8080 " gives 8080. "80a" fails because end stops before the text's end, "-5" fails on its
    // first character, and "70000" fails the range check.
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text.front())) || error != std::errc() ||
        end != text.data() + text.size() || port < 1 || port > 65535)
        return std::nullopt;
    return port;
}

bool IsHostLabel(std::string_view label)
{
    // A label is 1 to 63 letters, digits or hyphens, neither starting nor ending with a hyphen.
    if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-')
        return false;
    return std::all_of(label.begin(), label.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-';
    });
}

// An IPv4 or IPv6 address, or a host name of letters, digits and hyphens in dot-separated labels.
bool IsAddressOrHostName(std::string_view text)
{
    // inet_pton needs a NUL-terminated string, hence the copy.
    const std::string address(text);
    in_addr v4{};
    in6_addr v6{};
    if (::inet_pton(AF_INET, address.c_str(), &v4) == 1 || ::inet_pton(AF_INET6, address.c_str(), &v6) == 1)
        return true;
    if (text.empty() || text.size() > 253)
        return false;
    // All digits and dots is a mistyped IPv4 address ("192.168.0.300"), not a name.
    if (text.find_first_not_of("0123456789.") == std::string_view::npos)
        return false;
    // Splits at each dot: "plc-1.local" passes, while "a..b" and "host." fail on their empty
    // label.
    while (true) {
        const std::size_t dot = text.find('.');
        if (!IsHostLabel(text.substr(0, dot)))
            return false;
        if (dot == std::string_view::npos)
            return true;
        text.remove_prefix(dot + 1);
    }
}

// Characters of UTF-8 text, as a text field counts them.
std::size_t CharacterCount(const std::string& text)
{
    // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so a two-byte "é" counts
    // once.
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

std::string DescriptionTooLong(const std::string& text)
{
    return "The description may be at most " + std::to_string(ConnectionStore::DescriptionBytes()) +
           " bytes long; this one has " + std::to_string(text.size()) + ". Please choose a shorter description.";
}

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    // Lengths must match, then each byte pair is compared after tolower.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

const std::vector<std::string>& ConnectionPageModel::BaudEntries()
{
    static const std::vector<std::string> entries{"9600", "19200", "38400", "57600"};
    return entries;
}

const std::vector<std::string>& ConnectionPageModel::ParityEntries()
{
    static const std::vector<std::string> entries{"Even", "None"};
    return entries;
}

ConnectionPageModel::ConnectionPageModel(std::string workspace, std::string subkey, std::string description)
    : description(std::move(description)), m_workspace(std::move(workspace)), m_subkey(std::move(subkey))
{
    // The list starts as COM1 to COM4 at indices 0 to 3 and the network entry at 4.
    for (int n = 1; n <= kListedComPorts; ++n)
        m_ports.push_back(PortEntryOf("COM" + std::to_string(n)));
    m_ports.push_back(kNetworkEntry);
}

std::string ConnectionPageModel::PortEntryOf(const std::string& portName)
{
    // "COM12" gives "Communications Port (COM12:)".
    return kPortPrefix + portName + ":)";
}

std::string ConnectionPageModel::PortNameOf(const std::string& entry)
{
    const std::string prefix = kPortPrefix;
    // Entries without the prefix, such as the network entry, give an empty name; otherwise the
    // prefix and the closing ":)" are cut off.
    if (entry.rfind(prefix, 0) != 0 || entry.size() < prefix.size() + 2)
        return {};
    return entry.substr(prefix.size(), entry.size() - prefix.size() - 2);
}

bool ConnectionPageModel::Open(platform::IPrompt& prompt)
{
    const CConfigRegistry config(m_workspace);
    // A new connection is not looked up in the store.
    const int type = m_subkey == kNewSubkey ? kNewConnection : config.GetType(m_subkey);
    // Indices start at the first entries (COM1, 9600, Even), so a new connection shows those.
    m_port = m_baud = m_parity = 0;
    if (type == kSerialConnection) {
        std::string port;
        config.GetPort(m_subkey, port);
        m_port = IndexOf(m_ports, PortEntryOf(port));
        // A stored port outside the list, such as COM7, goes just before the network entry (index
        // 4 of the first five entries), keeping network last. An empty stored port leaves -1,
        // which SelectPort below turns into 0.
        if (m_port < 0 && !port.empty()) {
            m_ports.insert(m_ports.end() - 1, PortEntryOf(port));
            m_port = static_cast<int>(m_ports.size()) - 2;
        }
        // A stored baud rate not in the list falls back to index 0, "9600".
        m_baud = std::max(0, IndexOf(BaudEntries(), std::to_string(config.GetBaud(m_subkey))));
        const int parity = config.GetParity(m_subkey);
        // Only a stored parity of 0 selects "None"; any other value selects "Even".
        m_parity = parity == 0 ? IndexOf(ParityEntries(), "None") : 0;
    } else if (type == kNetworkConnection) {
        m_port = IndexOf(m_ports, kNetworkEntry);
        config.GetIP(m_subkey, ip);
        ipPort = std::to_string(config.GetIPPort(m_subkey));
    } else if (type != kNewConnection) {
        prompt.MessageBox(*LoadString(IDS_UNKNOWN_TYPE), kAppletName, platform::MB_OK | platform::MB_ICONSTOP);
        return false;
    }
    // Clamps the index, since a port lookup above can leave -1.
    SelectPort(m_port);
    return true;
}

void ConnectionPageModel::SelectPort(int index)
{
    // An index outside the list becomes 0, so m_port always indexes an entry for IsNetwork and
    // SelectedPortName.
    m_port = index >= 0 && index < static_cast<int>(m_ports.size()) ? index : 0;
}

bool ConnectionPageModel::IsNetwork() const { return m_ports[static_cast<std::size_t>(m_port)] == kNetworkEntry; }

std::string ConnectionPageModel::SelectedPortName() const { return PortNameOf(m_ports[static_cast<std::size_t>(m_port)]); }

int ConnectionPageModel::SelectedBaud() const { return NumberOf(BaudEntries()[static_cast<std::size_t>(m_baud)]); }

int ConnectionPageModel::SelectedParity() const
{
    // "Even" is stored as 2 and "None" as 0, the same values Open reads back.
    return ParityEntries()[static_cast<std::size_t>(m_parity)] == "Even" ? 2 : 0;
}

bool ConnectionPageModel::DescriptionTaken(const std::string& text) const
{
    const CConfigRegistry config(m_workspace);
    std::string name;
    // Walks the connections until EnumConnection fails and skips this page's own subkey, so a
    // connection keeping its own description is not refused.
    for (unsigned index = 0; config.EnumConnection(index, name); ++index) {
        // A name stored on Windows in its code page is the same name as its UTF-8 form typed here.
        std::string other;
        if (name != m_subkey && config.GetDescription(name, other) &&
            EqualsNoCase(Trimmed(Utf8OrWindows1252(other)), Trimmed(text)))
            return true;
    }
    return false;
}

std::size_t ConnectionPageModel::DescriptionFieldLimit(const std::string& shownName)
{
    // Any name the store keeps has no more characters than it has bytes.
    const std::size_t limit = ConnectionStore::DescriptionBytes();
    // With a limit of 32, a stored name of 40 characters gives 0, a field without a limit, so the
    // name is shown whole.
    return CharacterCount(shownName) <= limit ? limit : 0;
}

void ConnectionPageModel::TakeDescription(const std::string& fieldText)
{
    if (fieldText != m_shownDescription)
        description = fieldText;
}

std::string ConnectionPageModel::Refusal() const
{
    // Checks run in this order and only the first reason is returned. A serial entry skips the
    // network checks, so ip and ipPort may hold anything then.
    if (IsNetwork() && !TcpPortOf(ipPort))
        return "The port must be a whole number from 1 to 65535.";
    if (IsNetwork() && !IsAddressOrHostName(Trimmed(ip)))
        return "The IP address must be an IP address (such as 192.168.0.9) or a host name.";
    const std::string& text = description;
    if (Trimmed(text).empty())
        return "The description is empty. Please enter a name for this connection.";
    // Counted in bytes: a description of exactly the limit in characters can be refused when it
    // holds multi-byte letters.
    if (text.size() > ConnectionStore::DescriptionBytes())
        return DescriptionTooLong(text);
    if (DescriptionTaken(text))
        return "Another connection is already named \"" + text + "\". Please choose another description.";
    return {};
}

std::string ConnectionPageModel::Ok()
{
    m_okFailure.clear();
    // Returns before m_okFailure is set, so a refusal leaves OkFailure empty.
    if (!Refusal().empty())
        return {};
    ConnectionStore store(m_workspace);
    const std::string& text = description;
    // Refusal has already accepted ipPort for a network entry, so TcpPortOf gives a value here.
    // The trimmed address is stored, with parity 0.
    const std::string written =
        IsNetwork() ? store.WriteConnection(kNetworkConnection, m_subkey, text, std::string(Trimmed(ip)),
                                            *TcpPortOf(ipPort), 0)
                    : store.WriteConnection(kSerialConnection, m_subkey, text, SelectedPortName(), SelectedBaud(),
                                            SelectedParity());
    // An empty subkey means the store failed; its reason goes into the message.
    if (written.empty())
        m_okFailure = "The connection \"" + text + "\" was not stored: " + store.WriteFailure();
    return written;
}

void ConnectionPageModel::Verify(platform::IPrompt& prompt,
                                 const std::function<std::unique_ptr<station::MotionpanelControllerLink>()>& makeLink) const
{
    // The question is shown first; any answer but OK, and any network entry, then ends without a
    // test.
    if (prompt.MessageBox(*LoadString(IDS_VERIFY_QUESTION), kVerifyCaption,
                          platform::MB_OKCANCEL | platform::MB_ICONQUESTION) != platform::IDOK ||
        IsNetwork())
        return;
    // The link made by makeLink lives only until this statement ends.
    const bool answered = makeLink()->EchoTest(SelectedPortName(), SelectedBaud(), SelectedParity());
    prompt.MessageBox(*LoadString(answered ? IDS_VERIFIED : IDS_NOT_VERIFIED), kVerifyCaption,
                      platform::MB_OK | (answered ? platform::MB_ICONINFORMATION : platform::MB_ICONEXCLAMATION));
}

}  // namespace motionpanel
