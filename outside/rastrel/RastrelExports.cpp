// The library's exports, the settings it keeps between calls and its log. No exception leaves an export.

#include "Rastrel.h"

#include "CErrorLog.h"
#include "CVersionInfo.h"

#include <fmt/format.h>

#include <mutex>

namespace {

// The program name written into the log by SetRastrelLog.
constexpr const char* kProgramName = "Rastrel.dll";
// Unavailable appends the source path to this text, giving for example "Raster conversion is not
// available in this build: in.bmp".
constexpr const char* kNotAvailable = "Raster conversion is not available in this build";
constexpr int kWritten = 0;
constexpr int kInternalFailure = 5;
constexpr int kInvalidArguments = 6;

// Both InitRasterConverter and UnInitRasterConverter reset these settings to their defaults. Each
// setter replaces a single field while holding g_mutex.
struct Settings {
    RubberStampParams rubberStamp{};
    int rubberStampMode = 0;
    int maximumBlankLines = -1;  // -1: blank lines are kept
    bool box = false;
    bool pictUpperLeft = false;
};

// Guards g_settings and g_log against calls made from several threads.
std::mutex g_mutex;
Settings g_settings;
CErrorLog g_log(CErrorLog::DefaultBeside::HostProgram);

// Its address stands for this module when SetRastrelLog reads the version, so the log gets the
// library's own version.
void ModuleAnchor()
{
}

int Unavailable(const char* sourcePath, const char* outputPath, const RasterParams* params)
{
    // The null check runs before locking or logging, so null arguments answer 6 and write nothing
    // to the log.
    if (!sourcePath || !outputPath || !params)
        return kInvalidArguments;
    std::lock_guard lock(g_mutex);
    g_log.Log(fmt::format("{}: {}", kNotAvailable, sourcePath), kInternalFailure, 2, "", 0);
    return kInternalFailure;
}

}  // namespace

extern "C" void InitRasterConverter()
{
    std::lock_guard lock(g_mutex);
    // Only the settings are reset here. The log path, name and version stay as SetRastrelLog left
    // them.
    g_settings = Settings{};
}

extern "C" void UnInitRasterConverter()
{
    std::lock_guard lock(g_mutex);
    g_settings = Settings{};
}

extern "C" void SetRastrelLog(const char* logPath)
{
    // Setting the path, formatting and reading the version can throw. The catch below keeps any
    // exception inside the export.
    try {
        std::lock_guard lock(g_mutex);
        // A null path keeps the earlier path, but the name and version are still set again.
        if (logPath)
            g_log.SetPath(logPath);
        g_log.SetProgramName(kProgramName);
        const CVersionInfo version(reinterpret_cast<CVersionInfo::ModuleHandle>(&ModuleAnchor));
        g_log.SetVersion(fmt::format("{}.{}.{}.{}", version.fileMajor, version.fileMinor, version.fileBuild,
                                     version.fileRevision));
    } catch (...) {
        // The log keeps what was set before the failure.
    }
}

extern "C" int ConvertRaster(const char* sourcePath, const char* outputPath, RasterParams* params)
{
    try {
        // Formatting or logging inside Unavailable may throw, and any such failure is answered as
        // 5.
        return Unavailable(sourcePath, outputPath, params);
    } catch (...) {
        return kInternalFailure;
    }
}

extern "C" int ConvertRasterJob(const char* sourcePath, const char* outputPath, RasterParams* params)
{
    try {
        return Unavailable(sourcePath, outputPath, params);
    } catch (...) {
        return kInternalFailure;
    }
}

extern "C" int SetRubberStampParams(RubberStampParams params)
{
    // The check runs before the lock. A refused profile answers 1 and leaves the stored profile
    // unchanged.
    if (params.baseWidth < 0 || params.splitPixel < 0 || params.splitPower < 0)
        return 1;
    std::lock_guard lock(g_mutex);
    g_settings.rubberStamp = params;
    return kWritten;
}

extern "C" void SetRubberStampMode(int mode)
{
    std::lock_guard lock(g_mutex);
    g_settings.rubberStampMode = mode;
}

extern "C" void SkipWhiteLines(int maximumBlankLines)
{
    std::lock_guard lock(g_mutex);
    // No range check is made here. The default -1 means blank lines are kept.
    g_settings.maximumBlankLines = maximumBlankLines;
}

extern "C" void EnableBox(int enable)
{
    std::lock_guard lock(g_mutex);
    // Any value other than zero turns the box on.
    g_settings.box = enable != 0;
}

extern "C" void OutputPICT_UL(int enable)
{
    std::lock_guard lock(g_mutex);
    g_settings.pictUpperLeft = enable != 0;
}
