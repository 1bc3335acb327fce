#pragma once
// One conversion of an input file into a job file, shared by the plot and the drawing converter: read, link,
// nest, order the rapid moves, mirror Y, write. What differs between the converters (the reader, messages,
// source names and lines, language codes) comes in a ConversionDialect. Failures inside are raised as
// messages, logged and turned into the converters' result codes; nothing thrown leaves Convert. A plot that is
// not linked, nested or ordered is written as it is read (StreamedJob), so that it is never held whole.

#include "JobFileWriter.h"
#include "ProjectFileCheck.h"
#include "ProjectFileParams.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CContourList;
class CErrorLog;
class CIniFile;
class CToolList;
class StreamedJob;

// A converter's reader: Init opens the input and takes the project's reader keys (from the project as the
// conversion read it; null without a project), Translate fills the list.
class IConversionReader {
public:
    virtual ~IConversionReader() = default;
    virtual int Init(const char* inputPath, const CIniFile* project, CContourList* list, CToolList* tools) = 0;
    virtual int Translate() = 0;
    // After a Translate that gave 8: what did not go into the job as the input has it, one line each, the first
    // lost item first; empty when nothing was lost.
    virtual std::string Losses() const { return {}; }
};

struct ConversionDialect {
    std::function<std::unique_ptr<IConversionReader>(CErrorLog&)> makeReader;
    std::string initFailure;       // raised when the reader's Init fails
    std::string translateFailure;  // raised when its Translate fails; empty: the result passes as it is
    std::string fileFailure;       // raised when reading failed as a whole
    std::string sourceName;        // reported with "Unknown exception occured."
    int readFailureLine = 0;       // ... inside ReadInputFile
    int convertFailureLine = 0;    // ... elsewhere in Convert
    JobLanguageCodes languages = kPlotLanguages;
    // The reader lets go of each contour once the list took it in: a conversion that needs no contour twice
    // may then write each one as it is read.
    bool streamsContours = false;
    // The project's numbers the reader takes, besides the [CADImporter] and [Machine_Settings] ones of the
    // conversion itself.
    std::vector<ProjectFileCheck::NumberKey> readerNumbers;
};

class CContourConversion {
public:
    // Result codes shared by both converters.
    static constexpr int kWritten = 0;
    static constexpr int kInputUnreadable = 2;
    static constexpr int kOutputUnwritable = 3;
    static constexpr int kInternalFailure = 5;
    static constexpr int kBadArgument = 6;
    static constexpr int kWrittenWithAnomalies = 8;

    // Where a test can make a step fail by throwing from the probe.
    enum class Step { Reading, Converting };
    using StepProbe = std::function<void(Step)>;

    CContourConversion(CErrorLog& log, ConversionDialect dialect);
    virtual ~CContourConversion() = default;

    int Convert(const char* inputPath, const char* outputPath, const char* projectPath);
    // The dialect of the job written to the path: G-code when the registry lists its extension as a G-code
    // extension, the native Tarvo text otherwise.
    static int WriterMode(const char* outputPath);
    // For the user: which kind of job the path gets, and the registry value that chose it.
    static std::string JobKindNote(const char* outputPath);

    // A reader's result made to refuse an input in which nothing is drawn, whatever else it held (anomalies,
    // pen-up moves, skipped entities, layers that are off): such a file holds no job, and no machine is sent one.
    // Logged; 2 for a written result (0 or 8) over an empty list, the result itself otherwise.
    static int RefuseNothingToDraw(CErrorLog& log, const CContourList* list, int result);

    // Reads the input into the list and tools: 0, 8, 2, 5 or 6.
    int ReadInputFile(const char* inputPath, CContourList* list, const char* projectPath, CToolList* tools);

    void SetStepProbe(StepProbe probe) { m_probe = std::move(probe); }

    // A table height the caller gives (ConvertOnTable) above this stands for the project's [Machine_Settings] YHigh
    // in the mirroring of Y, whatever the project file says.
    static constexpr double kKnownTableHeight = 0.01;
    // After Convert returned 8: what the input held that the job does not (the reader's lines); empty otherwise.
    const std::string& Losses() const { return m_losses; }
    // The job host's conversion: Convert for the machine's table height, with Losses copied into `lost` (when not
    // null, `lostCapacity` bytes: cut between characters to fit, ended by a zero byte).
    // `projectBytes`, when given, are the project file's bytes as the caller read them: the conversion reads
    // those in place of the file, so that what the caller recorded of the project is what the job was made with.
    int ConvertOnTable(const char* inputPath, const char* outputPath, const char* projectPath, double tableHeight,
                       char* lost, int lostCapacity, const std::string* projectBytes = nullptr);

private:
    // The conversion's keys of the project as it was read for the conversion.
    ProjectFileParams ReadProject() const;
    // Reads the project once for the conversion (every step then takes its keys from that one reading, never
    // from another version of a file being saved meanwhile). Throws the failure that names a project file that is
    // named but cannot be read (missing, a folder, a FIFO, no permission, not text: UTF-16, NUL bytes, binary
    // data), with the result set to kBadArgument. An empty one is named in the log once.
    void RequireProject(const char* projectPath, int& result);
    // The project as read for the conversion; null when none is named.
    const CIniFile* Project() const;
    // The job written while the input is read, when the project asks for no linking, nesting or ordering and
    // the output can be written; the project read for it in `project`. Null otherwise.
    std::unique_ptr<StreamedJob> StartStreamedJob(const char* outputPath, CContourList& list,
                                                  ProjectFileParams& project);
    void Link(CContourList& list, double tolerance);
    void OrderRapidMoves(CContourList& list, const ProjectFileParams& project);
    // Mirrors in Y about the table height; false (and logged) when the project has no usable table height.
    bool InvertY(CContourList& list, double yHigh, int result);
    // False, with the result set, when a contour reaches beyond the numbers a job may carry (or is not finite).
    static bool RequireJobRange(CContourList& list, int& result);
    void WriteJob(const char* outputPath, CContourList& list, int mode, bool invertY, int& result);
    static void FinishStreamedJob(StreamedJob& job, int& result);
    void Probe(Step step) const;

    CErrorLog& m_log;
    // The project as this conversion read it, once.
    std::unique_ptr<CIniFile> m_project;
    bool m_projectRead = false;
    const std::string* m_projectBytes = nullptr;
    std::string m_toldEmpty;  // the empty project file the log has named
    std::string m_toldCommas;  // the project file whose decimal commas the log has named
    ConversionDialect m_dialect;
    StepProbe m_probe;
    double m_tableHeight = 0.0;
    std::string m_losses;
};
