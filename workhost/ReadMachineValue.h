#pragma once
// Numbers the machine reports in its tables, each read within the range its use allows. A value that is there
// but is no number, not finite, not whole where a whole number is asked for, or out of range is refused: the
// caller changes nothing for it, and the session log says which value was refused and why.

#include "CVarTable.h"

#include <functional>
#include <optional>
#include <string>

using MachineValueLog = std::function<void(const std::string&)>;

// Nothing when the table lacks the name (nothing logged) or when its value is refused (logged).
std::optional<double> ReadMachineDouble(const CVarTable& table, const char* name, double low, double high,
                                        const MachineValueLog& log);
std::optional<long> ReadMachineInt(const CVarTable& table, const char* name, long low, long high,
                                   const MachineValueLog& log);
