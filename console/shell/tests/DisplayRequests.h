#pragma once
// How many requests the program has sent the display server on the toolkit's connection so far: the
// difference over a stretch of work tells what that work costs the display server (a round trip each, for
// a query).

namespace ZEL::test {

unsigned long DisplayRequestsSent();

}  // namespace ZEL::test
