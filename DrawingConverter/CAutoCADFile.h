#pragma once
// Reads one DXF drawing into contours: the entities of its model space, in the order the drawing library
// delivers them, become contours of lines and arcs, each with the tool that its layer maps to through the
// project's [DXF] layer lists. Every entity it does not convert is named in the log. Strictly 2-D: every
// point lies at z = 0, in drawing units as they are.

#include "ICadLibrary.h"

#include <array>
#include <cstdint>
#include <memory>
#include <map>
#include <set>
#include <string>
#include <vector>

class CContour;
class CContourList;
class CErrorLog;
class CIniFile;
class CGeomElement;
class CToolDefinition;
class CToolList;

class CAutoCADFile {
public:
    static constexpr int kOk = 0;
    static constexpr int kInputUnreadable = 2;
    static constexpr int kInternalFailure = 5;
    static constexpr int kBadArgument = 6;
    // Converted, but geometry was skipped or the drawing's units are not millimetres: the log names it.
    static constexpr int kSkipped = 8;
    static constexpr int kLayerLists = 8;

    CAutoCADFile(CErrorLog* log, ICadLibrary& library);
    virtual ~CAutoCADFile();
    CAutoCADFile(const CAutoCADFile&) = delete;
    CAutoCADFile& operator=(const CAutoCADFile&) = delete;

    // Opens the drawing and reads the layer lists of the project (which may be null: every layer then gets
    // tool 1). 0, 2, 5 or 6.
    int Init(const char* path, const char* projectPath, CContourList* contours, CToolList* tools);
    // As Init, with the project already read (null: no project).
    int InitWithProject(const char* path, const CIniFile* project, CContourList* contours, CToolList* tools);
    // Converts the whole model space into the contour list: 0, 8 (entities skipped, units that are not
    // converted, or a listed layer that no drawing layer can match), 2 (no entity) or 5.
    int Translate();
    // After a Translate that gave 8: what did not go into the job as drawn, one line each (the kinds skipped with
    // their counts, units left unconverted); empty otherwise.
    std::string Losses() const;

    // The tool number of a layer: the first list naming it (case ignored), else 1.
    int ToolNumberOfLayer(const std::string& layerName) const;

private:
    int OpenDrawing(const char* path, const CIniFile* project);
    std::int32_t StartStillReading(const char* path);
    void ReadLayerLists(const CIniFile& project);
    // Names a listed layer that no drawing layer can match (a letter Windows-1252 lacks), once a conversion.
    void NoteUnmatchableLayer(const std::string& entry, int list);
    void WalkModelSpace();
    void ConvertEntity(const CadEntityRecord& record);
    std::unique_ptr<CGeomElement> ReadEntity(const CadEntityRecord& record);
    std::unique_ptr<CGeomElement> MakeLine(const CadEntityRecord& record);
    std::unique_ptr<CGeomElement> MakeArc(const CadEntityRecord& record, double radius, double start, double end);
    std::unique_ptr<CContour> ReadPolyline(const CadEntityRecord& record);
    std::unique_ptr<CContour> ReadLwPolyline(const CadEntityRecord& record);
    std::unique_ptr<CContour> ReadEllipse(const CadEntityRecord& record);
    void AssignTool(CContour& contour, const CadEntityRecord& record);
    std::string GetLayerName(std::int32_t layerId);
    // Whether the layer is off or frozen; the first entity of such a layer is noted in the log.
    bool OnHiddenLayer(std::int32_t layerId);
    CToolDefinition* FindTool(const std::string& layerName);
    std::string LibraryText();
    void Note(const std::string& message);
    // Logs the line of an entity whose geometry is not converted and counts it under `what` (its kind's name).
    void Skip(const std::string& what, const std::string& line);
    // One line naming each kind skipped with its count; empty when nothing was skipped.
    std::string SkippedSummary() const;
    // The drawing's units, when they are neither millimetres nor unitless: the line that says so, else empty.
    std::string UnitsNotConverted();

    CErrorLog* m_log;
    ICadLibrary& m_library;
    std::string m_path;
    CToolList* m_tools = nullptr;
    CContourList* m_contours = nullptr;
    std::array<std::vector<std::string>, kLayerLists> m_layerLists;
    std::set<std::int32_t> m_hiddenLayersNoted;
    std::map<std::string, int> m_skipped;
    std::string m_unitsNote;
    std::vector<std::string> m_unmatchedLayers;   // listed layers no drawing layer can match, as Losses names them
    std::int32_t m_handle = -1;
};
