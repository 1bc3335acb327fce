#include "HpglPlotSettings.h"

#include "CIniFile.h"
#include "ProjectFileParams.h"

#include <cmath>

namespace {

// The largest number a plot can spell in the 19 characters of a number.
constexpr double kLargestPlotNumber = 1e19;
constexpr int kLargestTool = 32767;

}  // namespace

bool HpglPlotSettings::IsUsableResolution(double resolution)
{
    return std::isnormal(resolution) && resolution > 0.0 && std::isfinite(kLargestPlotNumber / resolution);
}

HpglPlotSettings HpglPlotSettings::FromProject(const ProjectFileParams& project)
{
    HpglPlotSettings settings;
    if (IsUsableResolution(project.xyResolution))
        settings.xyResolution = project.xyResolution;
    if (IsUsableResolution(project.zResolution))
        settings.zResolution = project.zResolution;
    // A tool the job file cannot number (tool numbers are 16-bit, from 1) leaves the pen its own number.
    for (std::size_t pen = 0; pen < settings.penTools.size(); ++pen) {
        const int tool = project.pens[pen];
        if (tool >= 1 && tool <= kLargestTool)
            settings.penTools[pen] = tool;
    }
    settings.ignoreList = project.ignoreCommands;
    return settings;
}

HpglPlotSettings HpglPlotSettings::Load(const char* projectPath)
{
    if (!projectPath) {
        HpglPlotSettings settings;
        settings.ignoreList.clear();
        return settings;
    }
    CIniFile ini;
    ini.Load(projectPath);
    return FromIni(ini);
}

HpglPlotSettings HpglPlotSettings::FromIni(const CIniFile& ini)
{
    ProjectFileParams project;
    project.ReadHpgl(ini);
    project.ReadCadImporter(ini);
    return FromProject(project);
}

int HpglPlotSettings::ToolOfPen(int pen) const
{
    return pen >= 1 && pen <= kPens ? penTools[static_cast<std::size_t>(pen - 1)] : pen;
}
