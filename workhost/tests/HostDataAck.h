#pragma once
// The host data's acknowledge, as the tests write it into the texts the machine's programs send.

#include "ComtrellWire.h"

#include <string>

inline const std::string kAck(1, comtrell::kHostAck);
