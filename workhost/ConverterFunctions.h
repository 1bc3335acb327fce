#pragma once
// The converters and the raster library as the job host calls them: a table of functions, bound to the
// linked libraries in the program and to stubs in tests.

#include "Rastrel.h"

#include <functional>
#include <string>

struct ConverterFunctions {
    // ConvertDXFOnTable / ConvertHPGLOnTable: (source, output, project file, the machine's table height (0: the
    // project's YHigh), what the job lacks of the source on 8) -> code.
    using ContourConverter = std::function<int(const std::string& source, const std::string& output,
                                               const std::string& project, double tableHeight, std::string& lost)>;
    ContourConverter convertDxf;
    ContourConverter convertHpgl;
    std::function<void(const std::string&)> setDxfLog;
    std::function<void(const std::string&)> setHpglLog;

    std::function<void()> initRaster;
    std::function<void()> uninitRaster;
    std::function<void(const std::string&)> setRastrelLog;
    std::function<int(const std::string&, const std::string&, RasterParams&)> convertRaster;
    std::function<int(const std::string&, const std::string&, RasterParams&)> convertRasterJob;
    std::function<int(const RubberStampParams&)> setRubberStampParams;
    std::function<void(int)> setRubberStampMode;
    std::function<void(int)> skipWhiteLines;
    std::function<void(int)> enableBox;
    std::function<void(int)> outputPictUl;
};

// The table of the libraries linked into the program (ConvertDXF, ConvertHPGL, Rastrel).
ConverterFunctions LinkedConverterFunctions();
