// Peak memory of a plot's conversion as WorkHost makes it: a random plot of a given size (45 MB by default) goes
// through the job preparer with the linked converters, the conversion on a thread of its own while the calling
// thread pumps, as in the window. Each project setting that makes WorkHost convert a plot runs in a process of
// its own, so that its peak is its own; each peak is printed with the file's size, their ratio and its aim
// (under 4 times the file). Not run by the tests.
//
//   workhost_plot_bench [MEGABYTES]

#include "CJobPreparer.h"
#include "RandomPlot.h"
#include "RecordingComtrell.h"

#include <Registry.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr double kAim = 4.0;
// About 15.7 bytes a vector in the random plot.
constexpr double kBytesPerVector = 15.75;

struct Setting {
    const char* name;
    const char* cadImporter;
};

// The lightest setting that converts, and linking with nesting (which orders by chaining).
const Setting kSettings[] = {
    {"Y inverted", "InvertY=1\n"},
    {"linked, nested, chained", "LinkContours=1\nEmbeddContours=1\n"},
};

// The window thread with no messages to deliver.
class IdlePump : public platform::IMessagePump {
public:
    void PumpFor(std::chrono::milliseconds limit) override { std::this_thread::sleep_for(limit); }
};

long CurrentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = 0;
    while (status >> key) {
        if (key == "VmRSS:" && status >> value)
            return value;
    }
    return 0;
}

// In the child: one preparation of the plot under the setting; 0 when it gave a converted job.
int Convert(const fs::path& root, const fs::path& plot, const Setting& setting)
{
    ::setenv("CNCSUITE_HOME", root.c_str(), 1);
    platform::RegSetString(platform::HKEY_CURRENT_USER, "Software\\Quorvanta", "HPGLExtension", "plt");
    platform::RegSetString(platform::HKEY_CURRENT_USER, "Software\\Quorvanta", "TarvoExtension", "trj");
    const fs::path project = root / "bench.qva";
    std::ofstream(project) << "[CADImporter]\n" << setting.cadImporter << "[Machine_Settings]\nYHigh=10000\n";
    CAppProfile profile{"Quorvanta", "WorkHost"};
    profile.WriteProfileString("DNC", "Path", (root / "dnc").string());
    profile.WriteProfileString("", "ProjectFile", project.string());
    CJobFileTypes fileTypes;
    fileTypes.Load(project.string());
    CErrorLog errorLog;
    CSessionLog log{errorLog, root.string()};
    log.SetSessionLogFile("RQ1");
    WorkHostState state;
    CJobPreparer preparer{{profile, fileTypes, log, state, LinkedConverterFunctions(), {}}};
    IdlePump pump;
    preparer.SetPump(&pump);
    RecordingComtrell fake;
    CComtrell control{&fake};
    std::fprintf(stderr, "before the conversion: %ld KiB\n", CurrentKiB());
    const std::string result = preparer.PrepareJob(plot.string(), control);
    if (result.rfind("ERROR", 0) == 0 || !fs::exists(result)) {
        std::fprintf(stderr, "%s\n", result.c_str());
        return 1;
    }
    return 0;
}

struct Peak {
    bool ok = false;
    double seconds = 0;
    long kib = 0;
};

Peak Measure(const char* self, const fs::path& root, const fs::path& plot, int setting)
{
    std::fflush(stdout);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        const std::string index = std::to_string(setting);
        ::execl(self, self, "--convert", root.c_str(), plot.c_str(), index.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    Peak peak;
    peak.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    peak.kib = usage.ru_maxrss;
    peak.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return peak;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && std::string(argv[1]) == "--convert")
        return Convert(argv[2], argv[3], kSettings[std::atoi(argv[4]) % std::size(kSettings)]);
    const double megabytes = argc > 1 ? std::atof(argv[1]) : 45.0;
    if (!(megabytes > 0 && megabytes <= 2000)) {
        std::fprintf(stderr, "usage: workhost_plot_bench [MEGABYTES from 0 to 2000]\n");
        return 64;
    }
    std::string folder = (fs::temp_directory_path() / "workhost-plot-bench-XXXXXX").string();
    if (!::mkdtemp(folder.data()))
        return 1;
    const fs::path plot = fs::path(folder) / "bench.plt";
    random_plot::Write(plot.string(), static_cast<long>(megabytes * 1e6 / kBytesPerVector));
    const double fileMiB = static_cast<double>(fs::file_size(plot)) / 1048576.0;
    std::printf("Plot: %.1f MiB (%.1f MB) of random vectors\n", fileMiB, fileMiB * 1.048576);
    int failures = 0;
    for (int i = 0; i < static_cast<int>(std::size(kSettings)); ++i) {
        const fs::path root = fs::path(folder) / std::to_string(i);
        fs::create_directories(root / "dnc");
        const Peak peak = Measure(argv[0], root, plot, i);
        if (!peak.ok) {
            std::printf("  %-26s FAILED\n", kSettings[i].name);
            ++failures;
            continue;
        }
        const double ratio = peak.kib / 1024.0 / fileMiB;
        std::printf("  %-26s peak %7.1f MiB in %6.1f s: %5.2f times the file, aim < %.0f: %s\n", kSettings[i].name,
                    peak.kib / 1024.0, peak.seconds, ratio, kAim, ratio < kAim ? "met" : "NOT MET");
    }
    fs::remove_all(folder);
    return failures == 0 ? 0 : 1;
}
