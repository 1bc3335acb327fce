/*
 * Ends a part in two calls: QueryToolTimes sends the tool-time queries over the link and reads up
 * to three decimal replies, then Record adds the spindle times to the station's lapse counters and
 * stamps the part's rows. Show and QueryToolTimes share m_failed, which marks the times incomplete
 * after any failed step, whether or not a message could be shown. Waits that read byte by byte run
 * one window message between polls when a pump is given, and a missing clock or pause falls back
 * to the steady clock or a sleep.
 */
#include "JobEnd.h"

#include "JobStatus.h"
#include "MessageCaption.h"
#include "SerialmarkSettings.h"

#include <fmt/format.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace serialmark {

namespace {

constexpr const char* kToolTimeInit = "\rifmissing upload_tool_time : upload_tool_time \" #0 Defined Tools@\" ;\r";
constexpr auto kReplyLineLimit = std::chrono::seconds(2);

}  // namespace

bool JobEnd::SendText(const std::string& text)
{
    // True only when the link took every byte; the queries go on regardless and rely on the
    // awaited reply instead.
    return m_link.Send(text.data(), static_cast<int>(text.size())) == static_cast<int>(text.size());
}

void JobEnd::Show(const std::string& text)
{
    // Set even when a lost link keeps the message from showing, so the result still reads
    // incomplete.
    m_failed = true;
    if (!m_link.Lost()) {
        m_services.prompt->MessageBox(text, kMessageCaption, platform::MB_OK);
    }
}

void JobEnd::Pause(int milliseconds)
{
    if (m_services.pause) {
        m_services.pause(milliseconds);
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
}

// After `WaitFor(',')`: the decimal number at the start of the reply, read byte by byte up to a line feed. -1
// (after its message) when the comma or the line feed does not come within the limit.
long JobEnd::ReadReplyNumber(const char* failure)
{
    if (!m_link.WaitFor(',', 2)) {
        Show(failure);
        return -1;
    }
    platform::SteadyClock steady;
    platform::IClock& clock = m_services.clock ? *m_services.clock : steady;
    const auto deadline = clock.Now() + kReplyLineLimit;
    std::string reply;
    for (;;) {
        // A 0 byte means nothing has arrived yet, and only then is the deadline checked.
        const std::uint8_t byte = m_link.ReadStatusByte();
        if (byte == '\n') {
            break;
        }
        if (byte != 0) {
            reply += static_cast<char>(byte);
            continue;
        }
        if (clock.Now() >= deadline || !m_link.IsOpen()) {
            Show("Tool time reply incomplete.");
            return -1;
        }
        if (m_services.pumpOne) {
            m_services.pumpOne();
        }
        clock.SleepFor(std::chrono::milliseconds(5));
    }
    // Only leading digits count: a reply of "125\r" gives 125, and one with no digits gives 0.
    return std::strtol(reply.c_str(), nullptr, 10);
}

ToolTimes JobEnd::QueryToolTimes()
{
    // Cleared so that `complete` reflects this query alone.
    m_failed = false;
    Pause(500);
    long times[3] = {0, 0, 0};
    static const char* const kFailures[3] = {"Invalid response from controller getting total tool time",
                                             "Invalid response from controller getting tool 1 time",
                                             "Invalid response from controller getting tool 2 time"};
    SendText(kToolTimeInit);
    if (!m_link.WaitFor(';', 2)) {
        Show("No response from controller: upload_tool_time query init");
    } else {
        SendText("\rupload_tool_time\r");
        Pause(200);
        if (!m_link.WaitFor('#', 2)) {
            Show("No response from controller: upload_tool_time query");
        } else if (const std::uint8_t count = m_link.ReadStatusByte(); count > '0' && count <= '9') {
            for (int i = 0; i < 3; ++i) {
                const long time = ReadReplyNumber(kFailures[i]);
                // The first failed read stops the rest and keeps the earlier times: total 125
                // read, then tool 1 cut off, gives {125, 0, 0, false}.
                if (time < 0) {
                    break;
                }
                times[i] = time;
            }
        }
    }
    return {times[0], times[1], times[2], !m_failed};
}

std::string JobEnd::Record(const EndedPart& part, const ToolTimes& times, CJobDatabase& job,
                           LocalLogDatabase* localLog, const std::string& localLogPath)
{
    // Counter A at 3600 with tool1 90 becomes 3690; both counters are saved before any row is
    // stamped, so a job-file throw below leaves them counted.
    const auto lapseA = LapseSeconds('A') + static_cast<std::uint32_t>(times.tool1);
    const auto lapseB = LapseSeconds('B') + static_cast<std::uint32_t>(times.tool2);
    SetLapseSeconds('A', lapseA);
    SetLapseSeconds('B', lapseB);
    // The cycle line shows this part's own times, while the local log below is given the running
    // counters.
    const std::string cycleTime = fmt::format("Last Job Cycle Time: {}, LapseA: {}, LapseB: {}",
                                              MinutesSeconds(times.total), MinutesSeconds(times.tool1),
                                              MinutesSeconds(times.tool2));
    if (part.logToJobFile) {
        for (const std::int64_t row : part.logRows) {
            if (row != 0) {
                job.UpdateLogRow(row, times.total, part.status);
            }
        }
    }
    if (localLog) {
        try {
            // One try spans the whole loop, so after a failure the remaining local rows are
            // skipped and the end goes on.
            for (const std::int64_t row : part.localLogRows) {
                if (row != 0) {
                    localLog->RecordJobEnd(row, part.letter, times.total, lapseA, lapseB);
                }
            }
        } catch (const platform::SqliteError& error) {
            m_services.report(fmt::format("The local log {} could not be written:\n\n{}", localLogPath, error.what()));
        }
    }
    return cycleTime;
}

}  // namespace serialmark
