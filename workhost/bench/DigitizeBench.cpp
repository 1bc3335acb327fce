// A digitize run of 1, 16 and 64 MiB through the host stream parser into the digitize buffer and onto disk:
// time per run (linear in the data when nothing is copied as a run grows), bytes per second as a multiple of a
// 115200-baud line (11,520 bytes/s), and the process's peak memory after the runs (the stream held by the
// benchmark itself, plus the data, one block and a read chunk). Sizes run in ascending order.

#include "CDigitizeService.h"
#include "CHostStreamParser.h"
#include "FakeComtrell.h"

#include <Registry.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
constexpr double kLineBytesPerSecond = 11520.0;

long PeakKiB()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Frames 6 of 1024 data bytes, as the machine sends them.
std::string Frames(std::size_t dataBytes)
{
    std::string stream;
    stream.reserve(dataBytes + dataBytes / 1024 * 3 + 16);
    std::string body(1024, 'X');
    for (std::size_t sent = 0; sent < dataBytes; sent += body.size())
        stream += "\xAD\x06" + body.substr(0, std::min(body.size(), dataBytes - sent)) + "\xAC";
    return stream;
}

void DigitizeRun(benchmark::State& state)
{
    const std::size_t bytes = static_cast<std::size_t>(state.range(0)) << 20;
    const fs::path root = fs::temp_directory_path() / ("digitize-bench-" + std::to_string(::getpid()));
    fs::create_directories(root / "out");
    ::setenv("CNCSUITE_HOME", root.c_str(), 1);
    platform::RegSetString(platform::HKEY_CURRENT_USER, "Software\\Quorvanta", "CNCExtension", "nc");
    const std::string start = "\xAD\x06\x06S2xBENCH\x06\xAC";
    const std::string data = Frames(bytes);
    const std::string end = "\xAD\x06\x06" "E00\xAC";
    long peak = 0;
    for (auto _ : state) {
        FakeComtrell fake;
        CComtrell comtrell(&fake);
        CAppProfile profile{"Quorvanta", "WorkHost"};
        WorkHostState host;
        CDigitizeService service({comtrell, profile, host, {}, [](const std::string&) {},
                                  [](const char*, const char*) { return 0; }, 2 * CDigitizeService::kDefaultRunLimit});
        service.ChooseFolder((root / "out").string());
        HostStreamServices services;
        services.digitize = &service;
        CHostStreamParser parser(comtrell, services);
        auto feed = [&](const std::string& bytesIn) {
            for (std::size_t at = 0; at < bytesIn.size(); at += CHostStreamParser::kReadChunk) {
                const std::size_t chunk = std::min<std::size_t>(CHostStreamParser::kReadChunk, bytesIn.size() - at);
                parser.ParseHostStream(reinterpret_cast<const std::uint8_t*>(bytesIn.data() + at), chunk);
            }
        };
        feed(start);
        feed(data);
        feed(end);
        peak = PeakKiB();
        if (fs::file_size(root / "out" / "BENCHDIG.nc") != bytes)
            state.SkipWithError("the file does not hold the data");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["lines"] = benchmark::Counter(static_cast<double>(state.iterations() * bytes) / kLineBytesPerSecond,
                                                 benchmark::Counter::kIsRate);
    state.counters["peak_KiB"] = static_cast<double>(peak);
    state.counters["data_KiB"] = static_cast<double>(bytes >> 10);
    std::error_code ignored;
    fs::remove_all(root, ignored);
}

}  // namespace

BENCHMARK(DigitizeRun)->Arg(1)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
