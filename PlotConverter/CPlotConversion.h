#pragma once
// One HPGL conversion: the shared conversion pipeline with the plot reader, its messages and language codes.

#include "CContourConversion.h"

class CPlotConversion : public CContourConversion {
public:
    explicit CPlotConversion(CErrorLog& log);
};
