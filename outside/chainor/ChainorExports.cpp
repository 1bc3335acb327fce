// The exported functions of Chainor. Nothing thrown inside may leave them.

#include "Chainor.h"

#include "CContourLinker.h"
#include "CContourList.h"
#include "CErrorLog.h"

#include <fmt/format.h>

#include <optional>
#include <string>

namespace {

// Reports go to the log named by SetChainorLog; before that, or after a null path, nowhere.
CErrorLog g_log;
bool g_logging = false;

void Report(const std::string& message)
{
    if (g_logging)
        g_log.Log(message, 0, 0, "", 0);
}

}  // namespace

extern "C" void SetChainorLog(const char* logPath)
{
    try {
        g_logging = logPath != nullptr;
        if (logPath)
            g_log.SetPath(logPath);
    } catch (...) {
        g_logging = false;
    }
}

extern "C" void LinkContours(CContourList* list, double tolerance, int)
{
    if (!list)
        return;
    try {
        std::size_t before = list->Count();
        int joins = CContourLinker(tolerance).Link(*list);
        if (joins > 0)
            Report(fmt::format("Chainor: {} contours linked into {} at tolerance {:.5f}", before, list->Count(),
                               tolerance));
    } catch (...) {
        try {
            Report(fmt::format("Chainor: linking at tolerance {:.5f} stopped by an internal failure",
                               tolerance));
        } catch (...) {
        }
    }
}
