#pragma once
// Reads an HPGL plot file into contours: every pen-down stroke becomes a contour of lines and arcs, every
// circle a contour of its own, every selected pen a tool entry. Commands it cannot use are counted as
// anomalies and reported to the error log; a file with anomalies is still read to its end.

#include "CPoint3D.h"
#include "FileTextBuffer.h"
#include "HpglCommandSplitter.h"
#include "HpglNumberReader.h"
#include "HpglPlotSettings.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CContour;
class CContourList;
class CErrorLog;
class CToolEntry;
class CToolList;

class CHpglReader {
public:
    // Results of Init and Translate.
    static constexpr int kOk = 0;
    static constexpr int kInputUnreadable = 2;
    static constexpr int kOutOfMemory = 5;
    static constexpr int kBadArgument = 6;
    static constexpr int kAnomalies = 8;

    // Anomaly reports go to the log; without one they are only counted.
    explicit CHpglReader(CErrorLog* log);
    ~CHpglReader();
    CHpglReader(const CHpglReader&) = delete;
    CHpglReader& operator=(const CHpglReader&) = delete;

    // Reads the whole file into memory and the pen map, resolutions and ignore list from the project file
    // (which may be null), and makes pen 1's tool entry the current one.
    int Init(const char* path, const char* projectPath, CContourList* contours, CToolList* tools);
    // As Init, with the project already read (null: no project).
    int InitWithProject(const char* path, const CIniFile* project, CContourList* contours, CToolList* tools);
    // Parses the whole buffer: kOk, or kAnomalies when some statements could not be used.
    int Translate();

    int AnomalyCount() const { return m_anomalyCount; }
    // After a Translate that gave kAnomalies: the first anomaly as its line reads, then each command's count;
    // empty otherwise.
    std::string Losses() const;

private:
    using Handler = bool (CHpglReader::*)();

    // Reads the plot whole, as one version of it: kOk, kInputUnreadable or kOutOfMemory.
    int LoadFile(const char* path);
    char* PlaceFor(std::size_t size);
    void ReadProjectSettings(const CIniFile* project);

    // Runs one statement of the plot; false when it is an anomaly.
    bool ParseStatement(const HpglCommand::Statement& statement);
    // The code of a name; an unknown name is kNone and sets `unknown` unless the ignore list names it.
    int LookupCommand(char first, char second, bool& unknown) const;
    bool Dispatch(int code);
    bool ReadInt(int& value);
    bool ReadDouble(double& value);
    // Takes a number that was read; a number that cannot be read makes the statement an anomaly.
    bool Accepted(const HpglNumber::Reading& reading);
    void SkipSpaces();
    // Gives the memory of the text already parsed back to the system, a few megabytes at a time.
    void ReleaseParsedText();
    void EndContour();
    void ReportAnomaly();
    // The statement in progress as an anomaly line shows it.
    std::string StatementShown() const;
    // Each command's number of anomalies, in one line.
    std::string AnomalySummary() const;

    bool ReadCoordinateList();
    void AddLineTo(const CPoint3D& point);
    // The lines of the stroke so far go into its contour in one go, so that its points are allocated once.
    void FlushLines();
    bool DrawArc(const CPoint3D& centre, double sweepDegrees);
    bool ReadArcCentre(bool relative, CPoint3D& centre, double& sweep);

    // Opens a stroke at the current point, if none is open, with the pen at its cutting height.
    void LowerPen();
    bool DoPA();
    bool DoPD();
    bool DoPR();
    bool DoPU();
    bool DoAR();
    bool DoAA();
    bool DoCI();
    bool DoSP();
    bool DoZA();
    bool DoZR();
    bool DoZU();
    bool DoZD();
    bool DoZS();
    bool DoZZ();
    bool DoOT();
    bool DoSC();
    bool DoFeed(bool up);
    bool NotCut();
    bool Accept() { return true; }
    bool Refuse() { return false; }

    bool TwoDimensional() const { return m_lastCoordinateIndex == 1; }

    CErrorLog* m_log;
    CPoint3D m_current;
    std::unique_ptr<CContour> m_contour;
    std::vector<std::pair<CPoint3D, CPoint3D>> m_pendingLines;
    CToolEntry* m_toolEntry = nullptr;
    FileTextBuffer m_buffer;
    const char* m_cursor = nullptr;
    const char* m_end = nullptr;
    const char* m_released = nullptr;  // the text before this may have been given back
    static constexpr std::ptrdiff_t kReleaseStep = 4 << 20;
    static constexpr std::ptrdiff_t kReleaseMargin = 4096;
    CContourList* m_contours = nullptr;
    CToolList* m_tools = nullptr;
    int m_lastCoordinateIndex = 1;
    int m_relative = 0;
    int m_toolNumber = 0;
    int m_penDown = 0;
    HpglPlotSettings m_settings = HpglPlotSettings::Load(nullptr);
    double m_penDownHeight = 0.0;
    // The pen-down height the pen came down at: a ZD with the pen down takes effect when it next comes down,
    // as on the controller.
    double m_loweredHeight = 0.0;
    double m_penUpHeight = 0.0;
    double m_xyResolution = HpglPlotSettings::kDefaultResolution;
    double m_zResolution = HpglPlotSettings::kDefaultResolution;
    std::string m_path;
    int m_lineNumber = 1;
    int m_anomalyCount = 0;
    std::string m_firstAnomaly;
    std::map<std::string, int> m_anomaliesByCommand;
    const char* m_statementStart = nullptr;
    const char* m_statementEnd = nullptr;  // where the parameters of the statement in progress end
    std::string m_commandName;  // the two letters of the statement in progress, once read
    // What the anomaly of the statement in progress is, where a handler can say more than "an invalid command".
    std::string m_anomalyReason;
    bool m_badNumber = false;
    char m_labelTerminator;
};
