#pragma once
// Reading a job: the file fed to the translator block by block, the wanted sheet's output captured as the source
// text, the statistics and origin values handed over at the end. Runs on the reading thread.

#include "CRenderScene.h"
#include "IJobReadFrame.h"

#include <atomic>
#include <string>

// A snapshot taken on the user-interface thread before the read starts.
struct JobReadRequest {
    std::string path;
    std::string projectFile;
    std::string jobExtension;
    std::string cncExtensions, hpglExtensions, tarvoExtensions;
    int sheet = 1;
    int lastValidSheet = 1;
    bool reRender = false;
    bool translationMode = false;  // /M
    bool originShiftMode = false;  // /T
    OriginValues origin;
    bool jobHasOriginPreamble = false;
    bool countSheets = true;  // the job pass after an open; never the fiducial pass
    int maxXRastor = 512, maxYRastor = 512, scaling = 0;
};

struct JobReadOutcome {
    int result = 0;  // 0 normal pass, 1 cannot open / aborted, -1 unknown type
    int fileType = 0;
    int sheetCount = 0;  // when counted
    int lastValidSheet = 1;
};

JobReadOutcome ReadJob(const JobReadRequest& request, IJobReadFrame& frame, const std::atomic<bool>& abort);
