#pragma once
// The reading thread's way to the wx event loop in the GUI tests: the program's own.

#include "WxUiThread.h"

using WxUiThreadDouble = WxUiThread;
