#pragma once
// One HPGL conversion: read, link, nest, order the rapid moves, mirror Y, write. Failures inside are raised as
// messages, logged and turned into the converter's result codes; nothing thrown leaves Convert.

#include "ProjectFileParams.h"

#include <functional>
#include <string>

class CContourList;
class CErrorLog;
class CIniFile;
class CToolList;

class CPlotConversion {
public:
    // Result codes shared with the drawing converter.
    static constexpr int kWritten = 0;
    static constexpr int kInputUnreadable = 2;
    static constexpr int kOutputUnwritable = 3;
    static constexpr int kInternalFailure = 5;
    static constexpr int kBadArgument = 6;
    static constexpr int kWrittenWithAnomalies = 8;

    // Where a test can make a step fail by throwing from the probe.
    enum class Step { Reading, Converting };
    using StepProbe = std::function<void(Step)>;

    explicit CPlotConversion(CErrorLog& log);

    int Convert(const char* inputPath, const char* outputPath, const char* projectPath);
    // Reads the plot into the list and tools: 0, 8, 2, 5 or 6.
    int ReadInputFile(const char* inputPath, CContourList* list, const char* projectPath, CToolList* tools);

    void SetStepProbe(StepProbe probe) { m_probe = std::move(probe); }

private:
    ProjectFileParams ReadProject(const char* projectPath);
    void Link(CContourList& list, double tolerance);
    void OrderRapidMoves(CContourList& list, const ProjectFileParams& project);
    // Mirrors in Y about the table height; false (and logged) when the project has no usable table height.
    bool InvertY(CContourList& list, double yHigh, int result);
    static int WriterMode(const char* outputPath);
    void WriteJob(const char* outputPath, CContourList& list, int mode, bool invertY, int& result);
    void Probe(Step step) const;

    CErrorLog& m_log;
    StepProbe m_probe;
};
