#pragma once
// The version the library reports to the shell's version query: 4.32, build 0, for Windows platforms.

#include <DllVersionInfo.h>

namespace motionpanel {

inline int GetDllVersion(DLLVERSIONINFO* info) { return FillDllVersionInfo(info, 4, 32, 0, 1); }

}  // namespace motionpanel
