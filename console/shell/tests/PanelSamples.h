#pragma once
// The sample panels shipped with the console, by file name (PANEL_SAMPLES_DIR is the test program's).

#include <string>

namespace ZEL {

inline std::string PanelSample(const std::string& name)
{
    return std::string(PANEL_SAMPLES_DIR) + "/" + name;
}

}  // namespace ZEL
