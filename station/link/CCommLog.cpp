/*
 * Formats each entry's stamp with strftime, appends the rule, LF, the message and LF, and sets the
 * changed flag for readers.
 */
#include "CCommLog.h"

namespace station {

void CCommLog::Append(const std::string& message, const std::tm& when)
{
    char stamp[64];
    const std::size_t length = std::strftime(stamp, sizeof stamp, "----- %H:%M:%S %m/%d/%Y ", &when);
    m_text.append(stamp, length);
    m_text.append(254, '-');
    m_text += '\n';
    m_text += message;
    m_text += '\n';
    m_changed = true;
}

}  // namespace station
