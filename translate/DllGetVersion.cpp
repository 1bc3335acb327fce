/*
 * Exports DllGetVersion, which fills the caller's record through FillDllVersionInfo.
 */
#include "Translate.h"

extern "C" int DllGetVersion(DLLVERSIONINFO* info) { return FillDllVersionInfo(info, 2, 13, 0, 1); }
