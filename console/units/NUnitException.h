#pragma once
// Thrown when no chain of conversions joins two units of one group. It carries no text: callers only
// need to know that the value cannot be shown in the unit asked for.

#include <exception>

namespace ZEL {

class NUnitException : public std::exception {
public:
    const char* what() const noexcept override;
};

}  // namespace ZEL
