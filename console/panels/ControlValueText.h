#pragma once
// The texts the numeric displays and entries show, in the C form whatever the program's locale: an operator's
// German desktop must not turn a position of 12.5 into "12,500".

#include <string>

namespace ZEL {

// "%ld" of a long read from the controller.
std::string FormatSignedValue(long value);
// "%u" of a long read from the controller: the low 32 bits, unsigned.
std::string FormatUnsignedValue(long value);
// "%.*f"; a negative precision takes printf's default of 6.
std::string FormatFixedValue(double value, int precision);
// "%d:%02d:%02d" of the whole seconds, rounded half away from zero; hours are not wrapped at a day. Seconds
// beyond the range of int are clamped to it.
std::string FormatJobTime(double seconds);

} // namespace ZEL
