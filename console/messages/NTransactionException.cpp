/*
 * Formats the what() text from the state code, adding ": " and the text only when the text is
 * non-empty.
 */
#include "NTransactionException.h"

#include <fmt/format.h>

namespace ZEL {

NTransactionException::NTransactionException(int code, std::string text)
    : std::runtime_error(fmt::format("transaction failed with state {}{}{}", code, text.empty() ? "" : ": ", text)),
      m_code(code), m_text(std::move(text))
{
}

}  // namespace ZEL
