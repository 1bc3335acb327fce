#pragma once
// The connection manager's key of one machine: below HKEY_CURRENT_USER\Software\Quorvanta\LinkKeeper, the
// first subkey (in enumeration order) whose MachineID names the connection, without regard to case.

#include <Registry.h>

#include <string>

// An open key with full access, which the caller closes; null when no machine has that connection name.
platform::HKEY FindMachineKey(const std::string& connectionName);
