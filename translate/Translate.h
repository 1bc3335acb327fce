#pragma once
// The Translate library: HPGL (and G&M code) held in memory to controller command text or preview geometry.

#include "CAbort.h"
#include "CCNCTranslator.h"
#include "COutputDevice.h"
#include "CMotionDevice.h"
#include "CPlotConverter.h"
#include "CTranslator.h"
#include "CVideoDevice.h"
#include "DllVersionInfo.h"
#include "TranslateExport.h"
#include "TranslatorNotify.h"

extern "C" {
// Version 2.13, build 0, platform 1, filled when the record's size field is 20: 0; otherwise 1, untouched.
TRANSLATE_EXPORT int DllGetVersion(DLLVERSIONINFO* info);
}
