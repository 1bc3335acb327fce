#pragma once
// The Folderloop and Digitize services bound to the running host: the control, the profile, the process-wide
// state, the job file types, job preparation, the session log and the host window's JobHistory. The windows
// supply their status lines, the Folderloop timer and the prompt.

#include "CDigitizeService.h"
#include "CFolderloopService.h"
#include "CJobFileTypes.h"
#include "CJobPreparer.h"
#include "CSessionLog.h"
#include "CWorkHostDlg.h"

#include <chrono>
#include <functional>
#include <string>

struct FolderloopHost {
    CComtrell& control;
    CAppProfile& profile;
    WorkHostState& state;
    const CJobFileTypes& fileTypes;
    CJobPreparer& preparer;
    CSessionLog& log;
    CWorkHostDlg& host;
    IHostTimer& timer;
    platform::IPrompt& prompt;
    std::function<void(std::chrono::milliseconds)> pause;
    std::function<void(const std::string&)> setStatus;
    std::function<void(const std::string&)> setButtonText;
};

CFolderloopService::Services BindFolderloopService(const FolderloopHost& host);

struct DigitizeHost {
    CComtrell& control;
    CAppProfile& profile;
    WorkHostState& state;
    CSessionLog& log;
    std::function<void(const std::string&)> setStatus;
    std::function<int(const char* cncPath, const char* dxfPath)> convert;
    IHostTimer& timer;
    std::function<void(std::chrono::milliseconds)> pause;
};

CDigitizeService::Services BindDigitizeService(const DigitizeHost& host);
