#pragma once
// Who engraves where, as the start-up and the settings give it.

#include <string>

namespace serialmark {

struct StationSetup {
    std::string dataDir;
    std::string stationId;
    std::string userId;
    std::string captureFile;
    bool logPreviews = false;
    std::string localLogFile;
};

}  // namespace serialmark
