/*
 * Fills a ConverterFunctions table whose entries forward to the linked DXF, HPGL and raster
 * converter functions, passing each std::string argument as a C string. The DXF and HPGL entries
 * hand over the project's bytes only when the snapshot says they were read. They also pass a
 * fixed-size buffer for the text about what the conversion lost, and copy that text into `lost`
 * afterwards. Each converting entry returns the converter's code as it came.
 */
#include "ConverterFunctions.h"

#include "DrawingConverter.h"
#include "PlotConverter.h"

namespace {

// Room for what a conversion lost: the host shows its first line and logs the rest.
constexpr int kLostCapacity = 2048;

}  // namespace

ConverterFunctions LinkedConverterFunctions()
{
    ConverterFunctions f;
    f.convertDxf = [](const std::string& source, const std::string& output, const ProjectSnapshot& project,
                      double tableHeight, std::string& lost) {
        // The buffer is zero-filled, so `lost` comes out empty when the converter writes nothing
        // into it.
        char text[kLostCapacity] = {};
        const int code = ConvertDXFOnProject(source.c_str(), output.c_str(), project.path.c_str(),
                                             project.read ? project.bytes.data() : nullptr,
                                             static_cast<long>(project.bytes.size()), tableHeight, text, kLostCapacity);
        lost = text;
        return code;
    };
    f.convertHpgl = [](const std::string& source, const std::string& output, const ProjectSnapshot& project,
                       double tableHeight, std::string& lost) {
        char text[kLostCapacity] = {};
        const int code = ConvertHPGLOnProject(source.c_str(), output.c_str(), project.path.c_str(),
                                              project.read ? project.bytes.data() : nullptr,
                                              static_cast<long>(project.bytes.size()), tableHeight, text,
                                              kLostCapacity);
        lost = text;
        return code;
    };
    f.setDxfLog = [](const std::string& path) { SetDXFConvertLog(path.c_str()); };
    f.setHpglLog = [](const std::string& path) { SetHPGLConvertLog(path.c_str()); };
    f.initRaster = [] { InitRasterConverter(); };
    f.uninitRaster = [] { UnInitRasterConverter(); };
    f.setRastrelLog = [](const std::string& path) { SetRastrelLog(path.c_str()); };
    // RasterParams goes to the converter by address, so the converter works on the caller's own
    // object and not on a copy.
    f.convertRaster = [](const std::string& source, const std::string& output, RasterParams& params) {
        return ConvertRaster(source.c_str(), output.c_str(), &params);
    };
    f.convertRasterJob = [](const std::string& source, const std::string& output, RasterParams& params) {
        return ConvertRasterJob(source.c_str(), output.c_str(), &params);
    };
    f.setRubberStampParams = [](const RubberStampParams& params) { return SetRubberStampParams(params); };
    f.setRubberStampMode = [](int mode) { SetRubberStampMode(mode); };
    f.skipWhiteLines = [](int lines) { SkipWhiteLines(lines); };
    f.enableBox = [](int enable) { EnableBox(enable); };
    f.outputPictUl = [](int enable) { OutputPICT_UL(enable); };
    return f;
}
