#pragma once
// The preview application's state and its program-wide values. The fields the render thread touches are atomics;
// the rest belong to the user-interface thread.

#include <atomic>
#include <string>

struct CPathScopeAppState {
    std::atomic<int> sheetCount{0};  // 0: not counted since the job was opened
    std::atomic<bool> rendering{false};
    std::atomic<bool> fiducialPass{false};
    std::atomic<int> reRenderCount{0};  // redraws pending after an origin-shift nudge
    std::atomic<int> fileType{0};       // 1 CNC, 2 HPGL, 3 and 4 native
    bool translationMode = false;       // /M
    std::string jobPath;                // before the first job: the start folder followed by "*"
    std::string fiducialPath;           // "NONE" when the choice was cancelled
    std::string jobExtension;           // lower case, without the dot
    std::string programFolder;          // with its trailing separator

    bool editAllowed = false;      // /E or Settings\AllowEdit
    bool fiducialMode = false;     // /F
    bool originShiftMode = false;  // /T
    int currentSheet = 1;
};
