#pragma once
// The project's HPGL settings as both HPGL readers use them (the plot converter's reader and the translator):
// plot units per output unit in XY and Z, the tool of each of the eight pens, and the commands to pass over.
// One set of defaults for both, so that a plot cuts alike whichever reads it: a project without the keys reads
// 1021 plot units per unit in XY and in Z, and pen n is tool n.

#include "HpglCommandTable.h"

#include <array>
#include <string>

class CIniFile;
struct ProjectFileParams;

struct HpglPlotSettings {
    static constexpr double kDefaultResolution = 1021.0;
    static constexpr int kPens = 8;

    double xyResolution = kDefaultResolution;
    double zResolution = kDefaultResolution;
    std::array<int, kPens> penTools{1, 2, 3, 4, 5, 6, 7, 8};
    std::string ignoreList = std::string(HpglCommand::kDefaultIgnoreList);

    // The settings of a project file; a file that cannot be read, or a key it lacks, gives the default. A
    // resolution that could not scale a plot (below, IsUsableResolution) gives the default too. Without a
    // project (null) the defaults stand and nothing is ignored.
    static HpglPlotSettings Load(const char* projectPath);
    // The settings of a project file already read (the translator finds a bare project name in the suite's
    // data folder before it reads it).
    static HpglPlotSettings FromIni(const CIniFile& ini);
    static HpglPlotSettings FromProject(const ProjectFileParams& project);

    // A resolution that keeps every coordinate of a plot a finite number of the same sign. Zero or below,
    // infinity, NaN, a subnormal or one so small that the largest number of a plot over it overflows would
    // turn coordinates into infinities or nothing, and the job would come out empty without a word.
    static bool IsUsableResolution(double resolution);

    // The tool of a pen: the project's map for pens 1 to 8, the number itself for any other pen.
    int ToolOfPen(int pen) const;
};
