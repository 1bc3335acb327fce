#pragma once
// The converters and the raster library as the job host calls them: a table of functions, bound to the
// linked libraries in the program and to stubs in tests.

#include "Rastrel.h"

#include <functional>
#include <string>

// The project file a conversion is made with: its path, and (when `read`) its bytes as the job host read them,
// which the converter reads in place of the file. It stands for its path where only the path is wanted.
struct ProjectSnapshot {
    ProjectSnapshot(std::string path = {}) : path(std::move(path)) {}
    ProjectSnapshot(std::string path, std::string bytes) : path(std::move(path)), bytes(std::move(bytes)), read(true) {}
    operator const std::string&() const { return path; }

    std::string path;
    std::string bytes;
    bool read = false;
};

struct ConverterFunctions {
    // ConvertDXFOnProject / ConvertHPGLOnProject: (source, output, project file, the machine's table height (0:
    // the project's YHigh), what the job lacks of the source on 8) -> code.
    using ContourConverter = std::function<int(const std::string& source, const std::string& output,
                                               const ProjectSnapshot& project, double tableHeight, std::string& lost)>;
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
