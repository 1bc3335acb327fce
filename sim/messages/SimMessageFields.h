#pragma once
// The coded fields of a message body, as the controller's messages code them.

#include "SimMessage.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace sim {

SimMessage::Bytes Ints(std::initializer_list<int> values);
SimMessage::Bytes Strings(const std::vector<std::string>& values);

}  // namespace sim
