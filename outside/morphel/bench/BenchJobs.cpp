/*
 * Writes the synthetic benchmark jobs as G&M or Tarvo text into the temporary directory, then
 * reads such a file back in fixed blocks and passes it through a Morphel session that throws its
 * records away. WriteJob and WriteCamJob return the path that ReadInBlocks and MorphelPass take,
 * and ReadInBlocks carries any text a step left unconsumed into the next block. PeakKilobytes
 * reads the process's resident high-water mark from /proc.
 */
#include "BenchJobs.h"

#include <fmt/format.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

namespace morphel_bench {

std::string WriteJob(long lines, bool tarvo, long arcEvery)
{
    // The name holds the line count, the arc spacing and the process id, so runs of other sizes or
    // processes write separate files, while the same call in one process overwrites its file.
    const std::string path = (std::filesystem::temp_directory_path() /
                              fmt::format("morphel-bench-{}-{}-{}.{}", lines, arcEvery, getpid(), tarvo ? "tr" : "nc"))
                                 .string();
    std::ofstream out(path, std::ios::binary);
    out << (tarvo ? "start_plot CYCLE_START\r\n1 lang\r\n1 PD\r\n" : "M90\r\nG90\r\n");
    double x = 0.0, y = 0.0;
    for (long i = 0; i < lines; ++i) {
        // With arcEvery 50, arcs fall on i = 49, 99, … and rapids on i = 19, 39, …; i = 99 is both
        // and gets the arc. With arcEvery 5, i = 19 is both and gets the rapid instead.
        const bool arc = i % arcEvery == arcEvery - 1, rapid = i % 20 == 19;
        // Where both fall on one line the arc is written, unless arcs come so often that no rapid would be.
        if (arc && !(rapid && arcEvery < 20)) {
            // A quarter circle of radius 1 about the point one unit up.
            const double cx = x, cy = y + 1.0;
            // The current point lies at −90° from the centre, so the arc runs from there to 0°,
            // ending at (cx + 1, cy); G03 gives that end with I0 J1 as the offset from the current
            // point to the centre.
            if (tarvo)
                out << fmt::format("{:.3f} {:.3f} 1.000 -90.000 0.000 R\r\n", cx, cy);
            else
                out << fmt::format("G03 X{:.3f} Y{:.3f} I0 J1\r\n", cx + 1.0, cy);
            x = cx + 1.0;
            y = cy;
        } else if (rapid) {
            // Rapid targets cycle through 0 to 9.99 in X and 0 to 7.76 in Y.
            x = static_cast<double>(i % 1000) * 0.01;
            y = static_cast<double>(i % 777) * 0.01;
            out << (tarvo ? fmt::format("slew_mode\r\n{:.3f} {:.3f} AC\r\nmachine_mode\r\n", x, y)
                          : fmt::format("G00 X{:.3f} Y{:.3f}\r\n", x, y));
        } else {
            x += 0.01;
            out << (tarvo ? fmt::format("{:.3f} {:.3f} AC\r\n", x, y) : fmt::format("G01 X{:.3f} Y{:.3f}\r\n", x, y));
        }
    }
    out << (tarvo ? "end_plot\r\n" : "M02\r\n");
    return path;
}

std::string WriteCamJob(long lines, bool tarvo)
{
    const std::string path = (std::filesystem::temp_directory_path() /
                              fmt::format("morphel-bench-cam-{}-{}.{}", lines, getpid(), tarvo ? "tr" : "nc"))
                                 .string();
    std::ofstream out(path, std::ios::binary);
    out << (tarvo ? "start_plot CYCLE_START\r\n1 lang\r\n1 PD\r\n" : "M90\r\nG90\r\n");
    // A fixed seed makes the same job on every run.
    std::mt19937 random(20261216);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double pi = std::acos(-1.0);
    constexpr double kTable = 1000.0;
    // Lengths and radii spread evenly over their orders of magnitude, as a part's features are.
    const auto spread = [&](double low, double high) { return low * std::pow(high / low, unit(random)); };
    const auto onTable = [&](double px, double py) { return px >= 0 && px <= kTable && py >= 0 && py <= kTable; };
    // An arc's centre and radius from the current point, its circle wholly on the table: tried a few times.
    const auto arcOnTable = [&](double px, double py, double& cx, double& cy, double& radius, double& start) {
        for (int attempt = 0; attempt < 20; ++attempt) {
            radius = spread(0.2, 300.0);
            start = 2 * pi * unit(random);  // from the centre to the current point
            // The centre is found by stepping back from the current point along `start`, so the
            // current point lies on the circle.
            cx = px - radius * std::cos(start);
            cy = py - radius * std::sin(start);
            // The circle's bounding square must fit the table; after 20 misses the line becomes a
            // straight move.
            if (onTable(cx - radius, cy - radius) && onTable(cx + radius, cy + radius))
                return true;
        }
        return false;
    };
    double x = kTable / 2, y = kTable / 2;
    for (long i = 0; i < lines; ++i) {
        double cx = 0, cy = 0, radius = 0, start = 0;
        if (i % 500 == 499) {
            x = kTable * unit(random);
            y = kTable * unit(random);
            out << (tarvo ? fmt::format("slew_mode\r\n{:.3f} {:.3f} AC\r\nmachine_mode\r\n", x, y)
                          : fmt::format("G00 X{:.3f} Y{:.3f}\r\n", x, y));
        } else if (unit(random) < 0.23 && arcOnTable(x, y, cx, cy, radius, start)) {
            // A sweep of 5° to 355° in size; a positive sweep is written as G03, a negative one as
            // G02.
            const double sweep = (unit(random) < 0.5 ? -1.0 : 1.0) * (5.0 + 350.0 * unit(random));  // degrees
            const double end = start + sweep * pi / 180.0;
            const double ex = cx + radius * std::cos(end), ey = cy + radius * std::sin(end);
            if (tarvo)
                out << fmt::format("{:.3f} {:.3f} {:.3f} {:.3f} {:.3f} R\r\n", cx, cy, radius, start * 180.0 / pi,
                                   start * 180.0 / pi + sweep);
            else
                out << fmt::format("{} X{:.3f} Y{:.3f} I{:.3f} J{:.3f}\r\n", sweep > 0 ? "G03" : "G02", ex, ey,
                                   cx - x, cy - y);
            x = ex;
            y = ey;
        } else {
            // A move that would leave the table heads for its middle instead.
            const double length = spread(0.05, 20.0);
            double heading = 2 * pi * unit(random);
            if (!onTable(x + length * std::cos(heading), y + length * std::sin(heading)))
                heading = std::atan2(kTable / 2 - y, kTable / 2 - x);
            x += length * std::cos(heading);
            y += length * std::sin(heading);
            out << (tarvo ? fmt::format("{:.3f} {:.3f} AC\r\n", x, y) : fmt::format("G01 X{:.3f} Y{:.3f}\r\n", x, y));
        }
    }
    out << (tarvo ? "end_plot\r\n" : "M02\r\n");
    return path;
}

long PeakKilobytes()
{
    // The value after "VmHWM:" is in kB; 0 when the file or the line is not there.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return 0;
}

double ReadInBlocks(const std::string& path, const std::function<long(const char*, long)>& step)
{
    const auto start = std::chrono::steady_clock::now();
    std::ifstream in(path, std::ios::binary);
    std::string block(15002, '\0');
    std::string carry;
    for (;;) {
        in.read(block.data(), 15000);
        const long read = static_cast<long>(in.gcount());
        if (read < 1)
            break;
        // Unconsumed text from the previous step is put in front, so a command split across blocks
        // is fed whole.
        std::string text = carry + block.substr(0, static_cast<std::size_t>(read));
        // A short read is the end of the file: a CR ends the last line even without a newline, and
        // the loop stops after this step. A file of exactly 30000 bytes reads 15000, 15000, then 0
        // bytes, so no CR is added and any carry is dropped.
        if (read < 15000)
            text += '\r';
        const long consumed = step(text.data(), static_cast<long>(text.size()));
        // A negative answer counts as nothing consumed.
        carry = text.substr(static_cast<std::size_t>(std::max(consumed, 0L)));
        if (read < 15000)
            break;
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

namespace {
long Discard(void*, const MorphelNotify& notify)
{
    // Emptying the block is what the header asks of a receiver once it has dispatched the records;
    // answering 0 never stops the step.
    if (notify.block != nullptr)
        notify.block->count = 0;
    return 0;
}
}  // namespace

double MorphelPass(const std::string& path, int fileType)
{
    // Mode 2 sends no controller texts; 0x0F is the output mask for all records.
    const int handle = MorphelStart(2, &Discard, nullptr, nullptr, fileType, 0, 0x0F);
    const double seconds = ReadInBlocks(path, [&](const char* text, long length) {
        int count = static_cast<int>(length);
        // The status is ignored; only the consumed length written back into `count` is used.
        MorphelStep(handle, text, &count);
        return static_cast<long>(count);
    });
    MorphelEnd(handle);
    return seconds;
}

}  // namespace morphel_bench
