#pragma once
// One drawing conversion: the shared conversion pipeline with the drawing reader, its messages and language
// codes ("16 lang", "32 lang" when mirrored in Y).

#include "CContourConversion.h"

class ICadLibrary;

class CDrawingConversion : public CContourConversion {
public:
    // The library the reader opens drawings through (CADLite unless a test says otherwise).
    explicit CDrawingConversion(CErrorLog& log);
    CDrawingConversion(CErrorLog& log, ICadLibrary& library);
};
