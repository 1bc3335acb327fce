#pragma once
// The connection sheet's page: one connection of a workspace (subkey "NEW" for a new one) edited as a serial
// port with baud rate and parity, or as a network address and port. The port list holds COM1 to COM4, a stored
// port outside them as an entry of its own (so that OK keeps it), and the network entry last.

#include "CControllerLink.h"

#include <IPrompt.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace motionpanel {

class ConnectionPageModel {
public:
    static constexpr int kSerialIcon = 143;
    static constexpr int kNetworkIcon = 144;
    static constexpr const char* kNetworkEntry = "Network (TCP/IP)";
    static constexpr const char* kVerifyCaption = "Verify Motion Controller";
    static const std::vector<std::string>& BaudEntries();     // "9600" ... "57600"
    static const std::vector<std::string>& ParityEntries();   // "Even", "None"

    ConnectionPageModel(std::string workspace, std::string subkey, std::string description);

    // Reads the connection. False, after string 10000 is shown, for a stored type other than 0, 1 and 2: the
    // page then closes.
    bool Open(platform::IPrompt& prompt);

    const std::vector<std::string>& PortEntries() const { return m_ports; }
    int PortIndex() const { return m_port; }
    void SelectPort(int index);
    int BaudIndex() const { return m_baud; }
    void SelectBaud(int index) { m_baud = index; }
    int ParityIndex() const { return m_parity; }
    void SelectParity(int index) { m_parity = index; }
    bool IsNetwork() const;

    // What the selected entry shows: its icon, the prompts, and whether Verify may be used (serial entries).
    int Icon() const { return IsNetwork() ? kNetworkIcon : kSerialIcon; }
    std::string FirstPrompt() const { return IsNetwork() ? "&IP:" : "&Baud:"; }
    std::string SecondPrompt() const { return IsNetwork() ? "&Port:" : "&Parity"; }
    bool VerifyEnabled() const { return !IsNetwork(); }

    std::string ip, ipPort, description;

    // The description field takes what the store keeps; a name stored longer than that (by another tool, or
    // before the limit) is shown whole by a field without a limit. Characters, as the field counts them.
    static std::size_t DescriptionFieldLimit(const std::string& shownName);
    // What the description field showed at opening, as read back from it.
    void DescriptionShown(const std::string& fieldText) { m_shownDescription = fieldText; }
    // The field's text at OK: it becomes the description once the user changed it. Unchanged, the description
    // stays as it was read, so a name the field could not show whole is never replaced by what it showed.
    void TakeDescription(const std::string& fieldText);

    // Why OK cannot store the page's values, as the message the user is shown; empty when it can. Refused: a
    // network port that is not a whole number from 1 to 65535, an address that is neither an IP address nor a
    // well-formed host name, an empty description, a description longer than the store keeps (in bytes), and a
    // description another connection of the workspace already has (as text: its Windows-1252 form is the same
    // name). The description is stored as it is, never cut.
    std::string Refusal() const;
    // OK: writes the connection into the page's subkey; the subkey written (empty on failure, and when
    // Refusal() names a reason: nothing is then written).
    std::string Ok();
    // Why the last Ok stored nothing: the message the user is shown.
    const std::string& OkFailure() const { return m_okFailure; }
    // Verify: asks, then runs the echo test at the page's settings on a new link and tells the result.
    void Verify(platform::IPrompt& prompt,
                const std::function<std::unique_ptr<station::MotionpanelControllerLink>()>& makeLink) const;

    // "COM12" from "Communications Port (COM12:)".
    static std::string PortNameOf(const std::string& entry);
    static std::string PortEntryOf(const std::string& portName);

private:
    std::string SelectedPortName() const;
    int SelectedBaud() const;
    int SelectedParity() const;
    bool DescriptionTaken(const std::string& text) const;

    std::string m_workspace;
    std::string m_subkey;
    std::vector<std::string> m_ports;
    int m_port = 0;
    int m_baud = 0;
    int m_parity = 0;
    std::string m_okFailure;
    std::string m_shownDescription;
};

}  // namespace motionpanel
