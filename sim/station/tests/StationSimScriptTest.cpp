/*
 * Checks StationSimScript::Run against a StationSimulator that is never started, so no thread or
 * port is involved. Answer reaches the controller through With and takes the writes due up to an
 * hour ahead, so report delays set by the commands here are covered.
 */
#include "StationSimScript.h"

#include <gtest/gtest.h>

namespace sim {
namespace {

using Outcome = StationSimScript::Outcome;

std::string Answer(StationSimulator& simulator, const std::string& bytes)
{
    return simulator.With([&](StationController& c) {
        c.Receive(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), StationController::Clock::now());
        std::string all;
        // An hour ahead covers the end report's delay as well as immediate answers.
        for (const std::string& w : c.TakeDue(StationController::Clock::now() + std::chrono::hours(1)))
            all += w;
        return all;
    });
}

TEST(StationSimScriptTest, CommandsSetWhatTheControllerAnswers)
{
    StationSimulator simulator;
    EXPECT_EQ(StationSimScript::Run("status 0x1000 0x08", simulator), Outcome::Done);
    // 0x1000 comes back low byte first, followed by 0x08 and its padding byte.
    EXPECT_EQ(Answer(simulator, "\xE4\xED"), std::string("\x00\x10\x08\x00", 4));
    EXPECT_EQ(StationSimScript::Run("completion 7 0", simulator), Outcome::Done);
    EXPECT_EQ(Answer(simulator, "end_plot\r"), "\x06" "E7");
    EXPECT_EQ(StationSimScript::Run("tooltimes 60 50 10 1", simulator), Outcome::Done);
    EXPECT_EQ(Answer(simulator, "upload_tool_time\r"), "#1,60\n,50\n,10\n");
    EXPECT_EQ(StationSimScript::Run("fault no-hash on", simulator), Outcome::Done);
    EXPECT_EQ(Answer(simulator, "upload_tool_time\r"), "");
    EXPECT_EQ(StationSimScript::Run("fault no-hash off", simulator), Outcome::Done);
    EXPECT_EQ(StationSimScript::Run("pause 100", simulator), Outcome::Done);
    // Checked right after the command, well within the 100 pause.
    EXPECT_TRUE(simulator.With([](StationController& c) { return c.ReadsPaused(StationController::Clock::now()); }));
    EXPECT_EQ(StationSimScript::Run("", simulator), Outcome::Done);
    EXPECT_EQ(StationSimScript::Run("quit", simulator), Outcome::Quit);
}

TEST(StationSimScriptTest, UnknownCommandsAndBadArgumentsChangeNothing)
{
    StationSimulator simulator;
    for (const char* line : {"status", "status 0x10000", "status 12 256", "status x", "completion", "completion 10",
                             "completion 1 -5", "tooltimes 1 2", "tooltimes 1 2 3 10", "fault silent", "fault nosuch on",
                             "fault silent maybe", "pause", "pause -1", "splitgap x"})
        EXPECT_EQ(StationSimScript::Run(line, simulator), Outcome::BadArgument) << line;
    EXPECT_EQ(StationSimScript::Run("engrave now", simulator), Outcome::Unknown);
    // After every rejected line the status word is still the default 0x0200, low byte first, so
    // none of those lines took effect.
    EXPECT_EQ(Answer(simulator, "\xE4"), std::string("\x00\x02", 2));   // still the ready default
}

}  // namespace
}  // namespace sim
