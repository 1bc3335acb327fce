#pragma once
// Names and paths of the registry stand-in: case folding as the Windows registry compares names (ASCII only,
// independent of the C locale) and the splitting of backslash paths. Internal to platform_registry.

#include <string>
#include <vector>

#include "Registry.h"

namespace platform::regnames {

// The name with 'a'..'z' turned into 'A'..'Z' and every other byte kept. Names are compared, and ordered for
// enumeration, by this form; the Windows registry compares upper-cased names too.
std::string Fold(const std::string& name);

// Splits "A\\B\\C" into its parts. A trailing backslash is allowed; an empty path gives no parts.
// ERROR_INVALID_PARAMETER for a leading backslash, an empty part, a NUL byte or a part longer than
// kMaxKeyNameLength.
LONG SplitKeyPath(const std::string& path, std::vector<std::string>& parts);

// ERROR_INVALID_PARAMETER for a value name longer than kMaxValueNameLength.
LONG CheckValueName(const std::string& name);

}  // namespace platform::regnames
