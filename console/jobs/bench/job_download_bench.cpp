// Job download benchmark: a job run while it is sent to the simulated controller, which keeps the
// line time of the baud rate and pulls the text one request at a time. Prints the job bytes per second
// beside the line's physical limit (baud / 11 bytes per second) and the ceiling of this traffic: job
// text in replies to the controller's pulls, cut into priority-2 chunks, framed and stuffed into CDMs
// of the engine's payload limit, each CDM with a poll before it and a poll whose answer acknowledges it.
//
// The job runs twice: on a bare line, and with panel controls subscribed to status items at 50 ms while
// the console's timer polls their cache every 20 ms. The second run prints the status bytes the polling
// adds, job and status bytes together beside the bare run's job bytes (polling should cost the job
// hardly any line time), and the share of one core that the polling takes on the user-interface thread.
//
//   job_download_bench [--baud=N] [--bytes=N] [--pull=N] [--subscribed=N]

#include "SimulatedJobLine.h"

#include "FifoPoster.h"
#include "MachineLoad.h"
#include "NCCPMessage.h"
#include "NoPanelEvents.h"
#include "PCCPFrame.h"
#include "PCCPStatistics.h"
#include "PStatusCache.h"
#include "PCCPTiming.h"
#include "RefusingPassthroughSink.h"
#include "ThreadCpuTime.h"

#include <fmt/core.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <unistd.h>

namespace {

using platform::ThreadCpuSeconds;

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

struct Options {
    int baud = 115200;
    std::size_t bytes = 1u << 20;
    std::size_t pull = sim::SimJobRunner::kDefaultPullSize;
    std::size_t subscribed = 30;
};

// The console's poll timer, and the period the controls ask of the cache.
constexpr auto kPollInterval = 20ms;
constexpr double kSubscriptionPeriodMs = 50.0;
// Digital inputs 0, 1, ... stand for the controls' items.
constexpr int kInputItem = 9;

struct RunResult {
    bool ran = false;
    bool identical = false;
    double seconds = 0;
    double cdmBytes = 0;      // payload bytes of the CDMs both ways
    double masterBytes = 0;   // stuffed CDM bytes the master wrote
    double pollSeconds = 0;   // CPU time of the polling on the user-interface thread
    std::size_t notices = 0;
};

bool ParseOption(std::string_view argument, std::string_view name, std::size_t& value)
{
    if (argument.substr(0, name.size()) != name)
        return false;
    const std::string_view digits = argument.substr(name.size());
    return std::from_chars(digits.data(), digits.data() + digits.size(), value).ec == std::errc();
}

bool ParseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        std::size_t baud = 0;
        if (ParseOption(argv[i], "--baud=", baud))
            options.baud = static_cast<int>(baud);
        else if (!ParseOption(argv[i], "--bytes=", options.bytes) && !ParseOption(argv[i], "--pull=", options.pull) &&
                 !ParseOption(argv[i], "--subscribed=", options.subscribed))
            return false;
    }
    return options.baud > 0 && options.bytes > 0 && options.pull > 0;
}

// Plotter lines with LF ends, so the file's size is the job's size.
std::string HpglText(std::size_t bytes)
{
    std::string text;
    for (unsigned line = 0; text.size() < bytes; ++line)
        text += fmt::format("PD{},{};\n", (line * 7919u) % 40000u, line % 30000u);
    text.resize(bytes);
    return text;
}

class ConnectedLink final : public ZEL::IControllerLink {
public:
    bool IsConnected(const ZEL::NController&) const override { return true; }
    std::uint32_t GetLinkStatistic(const ZEL::NController&, int) const override { return 0; }
};

// The share of the master's line that one pull's answer can fill with job text: the controller object
// fills the CDMs as the engine asks for them.
double TrafficCeiling(std::size_t pull, const ZEL::PCCPTiming& timing)
{
    platform::PostTargets targets;
    platform::FifoPoster poster(targets);
    ConnectedLink link;
    ZEL::NoPanelEvents panels;
    ZEL::RefusingPassthroughSink passthrough;
    const ZEL::NControllerServices services{poster, platform::SteadyClock::Instance(), link, panels, passthrough};
    ZEL::NRealKelvane controller("Kelvane00", services);

    const std::string text = HpglText(pull);
    ZEL::NCCPMessage reply(ZEL::kMessageReply);
    reply.PutBytes(text.data(), text.size());
    controller.Respond(0x8001, reply, 2);

    std::vector<std::uint8_t> payload(static_cast<std::size_t>(timing.payloadLimit));
    double lineBytes = 0;
    for (int length; (length = controller.FillTransmitFrame(payload.data(), timing.payloadLimit)) > 0;) {
        const std::vector<std::uint8_t> body = ZEL::PCCPFrame::BuildBody(payload.data(), std::size_t(length));
        std::vector<std::uint8_t> stuffed;
        ZEL::PCCPFrame::Stuff(body.data(), body.size(), stuffed);
        lineBytes += 2 + 2 + double(stuffed.size()) + 2 + 2;   // poll, CDM header, body, poll and its answer
        controller.OnTransmitDone();
    }
    return double(pull) / lineBytes;
}

// Runs the job to its end with `subscribed` status items subscribed and polled as the console does.
RunResult RunJob(const Options& options, const std::shared_ptr<ZEL::NJobText>& document, std::size_t subscribed)
{
    RunResult result;
    ZEL::test::SimulatedJobLine line(options.baud);
    std::string error;
    if (!line.Connect(error)) {
        fmt::print(stderr, "job_download_bench: {}\n", error);
        return result;
    }
    line.simulator.Jobs(0).SetPullSize(options.pull);
    ZEL::PStatusCache& cache = line.controller.GetStatusCache();
    const platform::PostTargetId window = line.targets.Register();
    for (std::size_t i = 0; i < subscribed; ++i) {
        line.simulator.Messages(0).SetItem(kInputItem, int(i), std::int64_t(i % 2));
        cache.Subscribe(kInputItem, int(i), cache.NewSubscriberId(), kSubscriptionPeriodMs, true, window, 1);
    }
    auto cdmBytes = [&] {
        using ZEL::PCCPStatistics;
        return double(line.station->GetStatistic(0, PCCPStatistics::TransmittedCdmBytesTotal)) +
               double(line.station->GetStatistic(0, PCCPStatistics::ReceivedCdmBytesTotal));
    };
    auto masterBytes = [&] {
        return double(line.station->GetStatistic(0, ZEL::PCCPStatistics::TransmittedCdmBytesTotal));
    };
    const double bytesBefore = cdmBytes();
    const double masterBytesBefore = masterBytes();

    // The pump's thread is the user-interface thread: it polls when the timer would fire.
    auto nextPoll = Clock::now();
    auto poll = [&] {
        if (subscribed == 0 || Clock::now() < nextPoll)
            return;
        nextPoll += kPollInterval;
        const double before = ThreadCpuSeconds();
        cache.Poll();
        result.pollSeconds += ThreadCpuSeconds() - before;
    };
    const auto start = Clock::now();
    line.job->StartJob(document, false);
    std::optional<sim::SimJob> ran;
    const double lineLimit = options.baud / 11.0;
    const auto limit = std::chrono::seconds(60 + options.bytes * 4 / std::size_t(lineLimit));
    if (!line.Pump(
            [&] {
                poll();
                return bool(ran = line.simulator.Jobs(0).WaitFinished(0ms));
            },
            limit) ||
        ran->outcome != sim::SimJobOutcome::Ran) {
        fmt::print(stderr, "job_download_bench: the job did not run to its end\n");
        return result;
    }
    result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    result.cdmBytes = cdmBytes() - bytesBefore;
    result.masterBytes = masterBytes() - masterBytesBefore;
    result.identical = ran->text == document->GetText().Slice(0, ZEL::NRollingBuffer::kToEnd);
    result.notices = line.StatusNoticeCount();
    result.ran = true;
    return result;
}

std::string WriteJobFile(const std::string& text)
{
    const auto path = std::filesystem::temp_directory_path() / fmt::format("job-download-bench-{}.plt", ::getpid());
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        fmt::print(stderr, "usage: job_download_bench [--baud=N] [--bytes=N] [--pull=N] [--subscribed=N]\n");
        return 2;
    }
    const ZEL::PCCPTiming timing = ZEL::PCCPTiming::FromBaud(options.baud);
    const double lineLimit = options.baud / 11.0;
    const double ceiling = TrafficCeiling(options.pull, timing);

    const std::string path = WriteJobFile(HpglText(options.bytes));
    auto document = std::make_shared<ZEL::NJobText>(ZEL::JobKind::Hpgl);
    const bool read = document->ReadFile(path);
    std::filesystem::remove(path);
    if (!read) {
        fmt::print(stderr, "job_download_bench: cannot read the job file {}\n", path);
        return 1;
    }
    document->SetTitle("BENCH.PLT");

    const RunResult bare = RunJob(options, document, 0);
    const RunResult polled = RunJob(options, document, options.subscribed);
    if (!bare.ran || !polled.ran)
        return 1;

    const double jobPerSecond = double(options.bytes) / bare.seconds;
    fmt::print("Line {} baud, 11 bits a byte: physical limit {:.1f} bytes/s; CDM payload limit {} bytes\n",
               options.baud, lineLimit, timing.payloadLimit);
    fmt::print("Job of {} bytes pulled {} bytes at a time: {:.1f} s{}\n\n", options.bytes, options.pull, bare.seconds,
               bare.identical ? "" : " (ARRIVED CHANGED)");
    fmt::print("{:>14}{:>10}{:>18}{:>12}\n", "job B/s", "of line", "traffic ceiling", "of ceiling");
    fmt::print("{:>14.1f}{:>9.1f}%{:>17.1f}%{:>11.1f}%\n\n", jobPerSecond, 100 * jobPerSecond / lineLimit,
               100 * ceiling, 100 * jobPerSecond / lineLimit / ceiling);

    // The job's own CDM bytes are the same in both runs; what the polled run moves beyond them is status.
    const double polledJob = double(options.bytes) / polled.seconds;
    const double statusPerSecond = std::max(0.0, polled.cdmBytes - bare.cdmBytes) / polled.seconds;
    fmt::print("With {} items subscribed at {:.0f} ms and the cache polled every {} ms ({} notices):\n",
               options.subscribed, kSubscriptionPeriodMs, kPollInterval.count(), polled.notices);
    fmt::print("{:>14}{:>14}{:>16}{:>14}{:>16}\n", "job B/s", "status B/s", "job+status B/s", "of bare job",
               "polling CPU");
    fmt::print("{:>14.1f}{:>14.1f}{:>16.1f}{:>13.1f}%{:>15.2f}%{}\n", polledJob, statusPerSecond,
               polledJob + statusPerSecond, 100 * (polledJob + statusPerSecond) / jobPerSecond,
               100 * polled.pollSeconds / polled.seconds, polled.identical ? "" : " (ARRIVED CHANGED)");
    // The master's side of the line is the one the job fills: the status requests riding in its CDMs
    // take their own bytes' line time from the job, whatever the order of the chunks.
    const double requestSeconds = std::max(0.0, polled.masterBytes - bare.masterBytes) / lineLimit;
    fmt::print("Status requests in the master's CDMs: {:.0f} bytes, {:.1f} s of line time, "
               "{:.1f}% of the bare job's time\n",
               polled.masterBytes - bare.masterBytes, requestSeconds, 100 * requestSeconds / bare.seconds);
    const double slowdown = 100 * (polled.seconds / bare.seconds - 1);
    fmt::print("\nFigures (load average {:.1f}):\n  job download time added by the polling {:>8.1f}%   aim <= 5%   {}\n",
               platform::LoadAverage(), slowdown, slowdown <= 5 ? "met" : "NOT MET");
    return bare.identical && polled.identical ? 0 : 1;
}
