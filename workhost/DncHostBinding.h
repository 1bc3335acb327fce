#pragma once
// The DNC service bound to the running host: the control, the profile, the process-wide state, the job file
// types, job preparation, the preview, the session log, and the host window's JobHistory. The DNC window
// supplies the status and the elapsed-time display; until it exists both may be empty.

#include "CDncService.h"
#include "CJobFileTypes.h"
#include "CJobPreparer.h"
#include "CPreviewLauncher.h"
#include "CSessionLog.h"
#include "CWorkHostDlg.h"

#include <chrono>
#include <ctime>
#include <functional>
#include <string>

struct DncHost {
    CComtrell& control;
    CAppProfile& profile;
    WorkHostState& state;
    const CJobFileTypes& fileTypes;
    CJobPreparer& preparer;
    CSessionLog& log;
    CWorkHostDlg& host;
    CPreviewLauncher& preview;
    std::function<void(std::chrono::milliseconds)> pause;
    std::function<void(const std::string&)> setStatus;
    std::function<void(bool shown)> showElapsed;
};

CDncService::Services BindDncService(const DncHost& host);

// The short date of the user's LC_TIME ("%x").
std::string UserShortDate(const std::tm& local);
