#include "ConnectionPageModel.h"

#include "CConfigRegistry.h"
#include "ConnectionStore.h"
#include "MotionpanelStrings.h"

#include <algorithm>
#include <charconv>

namespace motionpanel {

namespace {

constexpr const char* kPortPrefix = "Communications Port (";
constexpr int kListedComPorts = 4;

int IndexOf(const std::vector<std::string>& entries, const std::string& text)
{
    const auto found = std::find(entries.begin(), entries.end(), text);
    return found == entries.end() ? -1 : static_cast<int>(found - entries.begin());
}

int NumberOf(const std::string& text)
{
    int number = 0;
    std::from_chars(text.data(), text.data() + text.size(), number);
    return number;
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
    for (int n = 1; n <= kListedComPorts; ++n)
        m_ports.push_back(PortEntryOf("COM" + std::to_string(n)));
    m_ports.push_back(kNetworkEntry);
}

std::string ConnectionPageModel::PortEntryOf(const std::string& portName)
{
    return kPortPrefix + portName + ":)";
}

std::string ConnectionPageModel::PortNameOf(const std::string& entry)
{
    const std::string prefix = kPortPrefix;
    if (entry.rfind(prefix, 0) != 0 || entry.size() < prefix.size() + 2)
        return {};
    return entry.substr(prefix.size(), entry.size() - prefix.size() - 2);
}

bool ConnectionPageModel::Open(platform::IPrompt& prompt)
{
    const CConfigRegistry config(m_workspace);
    const int type = m_subkey == kNewSubkey ? kNewConnection : config.GetType(m_subkey);
    m_port = m_baud = m_parity = 0;
    if (type == kSerialConnection) {
        std::string port;
        config.GetPort(m_subkey, port);
        m_port = IndexOf(m_ports, PortEntryOf(port));
        if (m_port < 0 && !port.empty()) {
            m_ports.insert(m_ports.end() - 1, PortEntryOf(port));
            m_port = static_cast<int>(m_ports.size()) - 2;
        }
        m_baud = std::max(0, IndexOf(BaudEntries(), std::to_string(config.GetBaud(m_subkey))));
        const int parity = config.GetParity(m_subkey);
        m_parity = parity == 0 ? IndexOf(ParityEntries(), "None") : 0;
    } else if (type == kNetworkConnection) {
        m_port = IndexOf(m_ports, kNetworkEntry);
        config.GetIP(m_subkey, ip);
        ipPort = std::to_string(config.GetIPPort(m_subkey));
    } else if (type != kNewConnection) {
        prompt.MessageBox(*LoadString(IDS_UNKNOWN_TYPE), kAppletName, platform::MB_OK | platform::MB_ICONSTOP);
        return false;
    }
    SelectPort(m_port);
    return true;
}

void ConnectionPageModel::SelectPort(int index)
{
    m_port = index >= 0 && index < static_cast<int>(m_ports.size()) ? index : 0;
}

bool ConnectionPageModel::IsNetwork() const { return m_ports[static_cast<std::size_t>(m_port)] == kNetworkEntry; }

std::string ConnectionPageModel::SelectedPortName() const { return PortNameOf(m_ports[static_cast<std::size_t>(m_port)]); }

int ConnectionPageModel::SelectedBaud() const { return NumberOf(BaudEntries()[static_cast<std::size_t>(m_baud)]); }

int ConnectionPageModel::SelectedParity() const
{
    return ParityEntries()[static_cast<std::size_t>(m_parity)] == "Even" ? 2 : 0;
}

std::string ConnectionPageModel::Ok()
{
    ConnectionStore store(m_workspace);
    const std::string text = description.substr(0, kDescriptionLimit);
    if (IsNetwork())
        return store.WriteConnection(kNetworkConnection, m_subkey, text, ip, NumberOf(ipPort), 0);
    return store.WriteConnection(kSerialConnection, m_subkey, text, SelectedPortName(), SelectedBaud(),
                                 SelectedParity());
}

void ConnectionPageModel::Verify(platform::IPrompt& prompt,
                                 const std::function<std::unique_ptr<station::MotionpanelControllerLink>()>& makeLink) const
{
    if (prompt.MessageBox(*LoadString(IDS_VERIFY_QUESTION), kVerifyCaption,
                          platform::MB_OKCANCEL | platform::MB_ICONQUESTION) != platform::IDOK ||
        IsNetwork())
        return;
    const bool answered = makeLink()->EchoTest(SelectedPortName(), SelectedBaud(), SelectedParity());
    prompt.MessageBox(*LoadString(answered ? IDS_VERIFIED : IDS_NOT_VERIFIED), kVerifyCaption,
                      platform::MB_OK | (answered ? platform::MB_ICONINFORMATION : platform::MB_ICONEXCLAMATION));
}

}  // namespace motionpanel
