// The library's exports and its one error log. No exception leaves an export.

#include "PlotConverter.h"

#include "CErrorLog.h"
#include "CPlotConversion.h"
#include "ContourErrorLog.h"
#include "ConverterLog.h"
#include "TextFileReading.h"

#include <string>

namespace {

// The name every stamped log entry carries, as the job host's operators know it.
constexpr const char* kProgramName = "PlotConverter.dll";

CErrorLog g_log(CErrorLog::DefaultBeside::HostProgram);

// The contour library reports into this library's log.
const bool g_contourLogSet = (SetContourErrorLog(&g_log), true);

// An address inside this library, standing for it when its version is read.
void ModuleAnchor()
{
}

}  // namespace

extern "C" int ConvertHPGL(const char* inputPath, const char* outputPath, const char* projectPath)
{
    try {
        CPlotConversion conversion(g_log);
        return conversion.Convert(inputPath, outputPath, projectPath);
    } catch (...) {
        return CPlotConversion::kInternalFailure;
    }
}

extern "C" int ConvertHPGLOnTable(const char* inputPath, const char* outputPath, const char* projectPath,
                                double tableHeight, char* lost, int lostCapacity)
{
    try {
        CPlotConversion conversion(g_log);
        return conversion.ConvertOnTable(inputPath, outputPath, projectPath, tableHeight, lost, lostCapacity);
    } catch (...) {
        return CPlotConversion::kInternalFailure;
    }
}

extern "C" int ConvertHPGLOnProject(const char* inputPath, const char* outputPath, const char* projectPath,
                                  const char* projectText, long projectBytes, double tableHeight, char* lost,
                                  int lostCapacity)
{
    if (lost && lostCapacity > 0)
        *lost = '\0';
    try {
        if (projectText && (projectBytes < 0 || static_cast<unsigned long>(projectBytes) > TextFileReading::kMaxBytes))
            return CPlotConversion::kBadArgument;
        const std::string bytes = projectText ? std::string(projectText, static_cast<std::size_t>(projectBytes)) : "";
        CPlotConversion conversion(g_log);
        return conversion.ConvertOnTable(inputPath, outputPath, projectPath, tableHeight, lost, lostCapacity,
                                         projectText ? &bytes : nullptr);
    } catch (...) {
        return CPlotConversion::kInternalFailure;
    }
}

extern "C" void SetHPGLConvertLog(const char* logPath)
{
    SetConverterLog(g_log, logPath, kProgramName, reinterpret_cast<CVersionInfo::ModuleHandle>(&ModuleAnchor));
}
