/*
 * Builds and reads the found-controller list text, so that the detector's list entries can be
 * turned back into a port, baud rate and parity when a connection is added.
 */
#include "FoundController.h"

#include <sstream>

namespace motionpanel {

std::string FoundController::Text() const
{
    // Any parity other than 2 is shown as "None".
    return port + " " + std::to_string(baud) + " " + (parity == 2 ? "Even" : "None");
}

FoundController FoundController::Parse(const std::string& text)
{
    FoundController found;
    const std::size_t blank = text.find(' ');
    found.port = text.substr(0, blank);
    // With no blank, the whole text is the port, and baud and parity stay 0.
    if (blank == std::string::npos)
        return found;
    std::istringstream rest(text.substr(blank + 1));
    long long baud = 0;
    // Only a baud rate from 1 to 10,000,000 is kept, otherwise 0. A failed read also fails the
    // word read below, so parity becomes 0.
    if (rest >> baud && baud > 0 && baud <= 10'000'000)
        found.baud = static_cast<int>(baud);
    std::string word;
    rest >> word;
    found.parity = word == "Even" ? 2 : 0;
    return found;
}

}  // namespace motionpanel
