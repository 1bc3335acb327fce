// The exported functions of Enclavor. Nothing thrown inside may leave them.

#include "Enclavor.h"

#include "CContourList.h"
#include "CContourNester.h"
#include "CErrorLog.h"

#include <fmt/format.h>

#include <string>

namespace {

// Reports go to the log named by SetEnclavorLog; before that, or after a null path, nowhere.
CErrorLog g_log;
bool g_logging = false;

void Report(const std::string& message)
{
    if (g_logging)
        g_log.Log(message, 0, 0, "", 0);
}

}  // namespace

extern "C" void SetEnclavorLog(const char* logPath)
{
    try {
        g_logging = logPath != nullptr;
        if (logPath)
            g_log.SetPath(logPath);
    } catch (...) {
        g_logging = false;
    }
}

extern "C" void EmbeddContours(CContourList* list, int, int)
{
    if (!list)
        return;
    try {
        std::size_t before = list->Count();
        int nested = CContourNester().Nest(*list);
        if (nested > 0)
            Report(fmt::format("Enclavor: {} contours nested, {} of {} left at the top level", nested, list->Count(),
                               before));
    } catch (...) {
        try {
            Report("Enclavor: nesting stopped by an internal failure");
        } catch (...) {
        }
    }
}
