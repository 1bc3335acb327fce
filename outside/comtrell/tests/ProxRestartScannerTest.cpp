/*
 * Checks ProxRestartScanner::BuildRestart against a table of plot jobs. Each case gives a job, a
 * point, a tolerance and the restart text expected, or nothing when no restart can be built.
 */
#include "ProxRestartScanner.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// The two-line job header that every case but the last starts with; each expected restart keeps it
// unchanged.
const std::string kHeader = "start_plot CYCLE_START\r\n1 lang\r\n";

struct Case {
    const char* name;
    std::string job;
    double x, y, tolerance;
    std::optional<std::string> restart;
};

TEST(ProxRestartScannerTest, RestartsAtTheFirstNearEndPoint) {
    const std::string body = "2 tool_change\r\n"
                             "0.00000 0.00000 AC\r\n"
                             "2 PD\r\n"
                             "10.00000 0.00000 AC\r\n"
                             "10.00000 10.00000 AC\r\n"
                             "2 PU\r\n"
                             "end_plot\r\n";
    // In each expected restart the tool change is kept, the first point becomes the first end
    // point within the tolerance, and the moves before it are dropped. For example, (10.01, 0.02)
    // lies about 0.022 from (10, 0), which is inside 0.05.
    const Case cases[] = {
        {"on a move", kHeader + body, 10.01, 0.02, 0.05,
         kHeader + "2 tool_change\r\n10.00000 0.00000 AC\r\n2 PD\r\n10.00000 10.00000 AC\r\n2 PU\r\nend_plot\r\n"},
        {"exact point, tolerance 0", kHeader + body, 10, 10, 0,
         kHeader + "2 tool_change\r\n10.00000 10.00000 AC\r\n2 PD\r\n2 PU\r\nend_plot\r\n"},
        {"on an arc's end",
         kHeader + "1 tool_change\r\n5.00000 0.00000 AC\r\n1 PD\r\n0.00000 0.00000 5.00000 0.00000 90.00000 R\r\n"
                   "1 PU\r\nend_plot\r\n",
         0, 5, 0.001, kHeader + "1 tool_change\r\n0.00000 5.00000 AC\r\n1 PD\r\n1 PU\r\nend_plot\r\n"},
        {"after a second tool change",
         kHeader + "1 tool_change\r\n1.00000 1.00000 AC\r\n1 PD\r\n2.00000 2.00000 AC\r\n1 PU\r\n"
                   "3 tool_change\r\n7.00000 7.00000 AC\r\n3 PD\r\n8.00000 8.00000 AC\r\n3 PU\r\nend_plot\r\n",
         8, 8, 0.1, kHeader + "3 tool_change\r\n8.00000 8.00000 AC\r\n3 PD\r\n3 PU\r\nend_plot\r\n"},
        {"none near", kHeader + body, 50, 50, 1, std::nullopt},
        {"binary", kHeader + std::string("0.0 0.0 AC\r\n\0\x01", 14), 0, 0, 1, std::nullopt},
        {"no Tarvo header", "G00 X10 Y0\r\n10.00000 0.00000 AC\r\n", 10, 0, 1, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Compared as optionals, so a restart where none is expected fails as well.
        EXPECT_EQ(ProxRestartScanner::BuildRestart(c.job, c.x, c.y, c.tolerance), c.restart);
    }
}

}  // namespace
