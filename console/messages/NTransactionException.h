#pragma once
// A transaction that could not complete: the code is the final state it ended in (1 unknown id,
// 2 link lost, 4 aborted by the controller, 5 not connected or timed out, 10 refused).

#include <stdexcept>
#include <string>

namespace ZEL {

class NTransactionException : public std::runtime_error {
public:
    NTransactionException(int code, std::string text);

    int GetCode() const { return m_code; }
    const std::string& GetText() const { return m_text; }

private:
    int m_code;
    std::string m_text;
};

}  // namespace ZEL
