#include "FontMetricsExport.h"

#include "ProjectFileCheck.h"

#include "Windows1252.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr const char* kSection = "Char Metrics";

// The first UTF-8 sequence of the text.
std::string_view FirstCharacter(std::string_view text)
{
    std::size_t length = 1;
    const auto lead = static_cast<unsigned char>(text.front());
    if (lead >= 0xF0)
        length = 4;
    else if (lead >= 0xE0)
        length = 3;
    else if (lead >= 0xC0)
        length = 2;
    return text.substr(0, length);
}

int Scaled(float value, int resolution)
{
    return static_cast<int>(static_cast<double>(value) * resolution);
}

}  // namespace

std::string FontMetricsKey(const std::string& character)
{
    if (character.empty())
        return {};
    // A character the code page lacks becomes '?', as Windows turns typed text into the program's code page.
    std::optional<std::string> byte = Utf8ToWindows1252(FirstCharacter(character));
    if (!byte || byte->size() != 1)
        byte = "?";
    return std::to_string(static_cast<signed char>((*byte)[0]));
}

std::string FontMetricsValue(const FontMetricsRequest& request, int resolution)
{
    return fmt::format("{},{},{},{},{},{},{}", 0, Scaled(request.xMax - request.xMin, resolution), 500,
                       Scaled(request.xMin, resolution), Scaled(request.xMax, resolution),
                       Scaled(request.yMax, resolution), Scaled(request.yMin, resolution));
}

std::string ExportFontMetrics(const FontMetricsRequest& request, const CIniFile::Reporter& reporter)
{
    const std::string key = FontMetricsKey(request.character);
    if (request.fontFolder.empty() || key.empty())
        return kFontMetricsMissingInput;
    CIniFile project;
    if (auto refusal = ProjectFileCheck::Load(project, request.projectFile, ProjectFileCheck::Missing::kDefaults);
        refusal && !request.projectFile.empty())
        return ProjectFileCheck::Message(request.projectFile, *refusal);
    const int resolution = project.GetInt("HPGL", "XYResolution", 0);
    CIniFile metrics(reporter);
    // A missing file starts empty; the path is kept for the save. A file that exists but cannot be read is not
    // replaced by one holding this character alone.
    const std::string path = request.fontFolder + "/metrics.fm";
    if (!metrics.Load(path) && metrics.LoadError() != ENOENT) {
        if (reporter)
            reporter(ProjectFileCheck::Message(path, metrics.LoadFailure()));
        return {};
    }
    metrics.SetString(kSection, key, FontMetricsValue(request, resolution));
    metrics.Save("");
    return {};
}
