#pragma once
// The number a bar or a needle meter shows: a whole number as read, a double in the user's units, and 0
// when the read fails or the item is of another type (a meter then keeps what it showed).

#include <optional>

namespace ZEL {

class NDynamicControl;

// Nothing for a value type that is neither a whole number nor a double.
std::optional<double> ReadDisplayNumber(const NDynamicControl& control);

}  // namespace ZEL
