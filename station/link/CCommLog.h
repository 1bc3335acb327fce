#pragma once
// Motionpanel's comm log: the link's reports, kept in memory as dated entries, and a flag that tells a reader
// something was added. Nothing displays it; it records what went wrong for whoever looks.

#include <ctime>
#include <string>

namespace station {

class CCommLog {
public:
    // Appends "----- %H:%M:%S %m/%d/%Y ", a rule of 254 '-', LF, the message, LF.
    void Append(const std::string& message, const std::tm& when);

    const std::string& Text() const { return m_text; }
    bool Changed() const { return m_changed; }
    void ClearChanged() { m_changed = false; }

private:
    std::string m_text;
    bool m_changed = false;
};

}  // namespace station
