/*
 * Runs one drawing through CAutoCADFile with a project file and log written fresh in the fixture's
 * folder. It gathers the two result codes, a dump of the contour list and the log's messages into
 * a ReadOutcome.
 */
#pragma once
// Reading a drawing the test wrote through the drawing reader: what Init and Translate return, the contours
// as text (ContourDump.h) and the log's lines.

#include "CAutoCADFile.h"
#include "CCadLiteLibrary.h"
#include "CContourList.h"
#include "CErrorLog.h"
#include "CToolList.h"
#include "ContourDump.h"
#include "DxfFixture.h"
#include "PlotTestSupport.h"

#include <string>
#include <vector>

struct ReadOutcome {
    // -1 means the call was not made; translate stays -1 whenever Init did not return 0.
    int init = -1;
    int translate = -1;
    std::vector<std::string> contours;
    std::vector<std::string> log;
};

class DrawingReaderFixture {
public:
    // An empty project writes an empty project file; pass an InjectingCadLibrary as library to
    // make one call fail.
    ReadOutcome Read(const std::string& path, const std::string& project = "",
                     ICadLibrary& library = CCadLiteLibrary::Instance())
    {
        std::string projectPath = folder.Write("project.qva", project);
        std::string logPath = folder / "reader.log";
        // The old log is removed so that outcome.log holds only this read's lines.
        std::remove(logPath.c_str());
        CErrorLog log;
        log.SetPath(logPath);
        ReadOutcome outcome;
        CToolList tools;
        CContourList list;
        {
            CAutoCADFile reader(&log, library);
            outcome.init = reader.Init(path.c_str(), projectPath.c_str(), &list, &tools);
            if (outcome.init == 0)
                outcome.translate = reader.Translate();
        }
        outcome.contours = DumpList(list);
        outcome.log = LogMessages(logPath);
        return outcome;
    }
    ReadOutcome ReadEntities(const std::string& entities, const std::string& project = "")
    {
        // Each call overwrites drawing.dxf, so only the latest entities are read.
        return Read(folder.Write("drawing.dxf", EntitiesDxf(entities)), project);
    }

    DxfTestFolder folder;
};
