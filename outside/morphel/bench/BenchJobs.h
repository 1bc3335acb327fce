#pragma once
// The generated jobs of the Morphel benchmarks and the pieces both benchmarks time them with: moves, a 90° arc
// every 50 lines (or as often as asked: every 5 lines in the arc-heavy job), a rapid move every 20, as G&M code
// or as Tarvo; the file read in 15000-byte blocks as the
// preview reads it; a bare Morphel pass that discards the records; the peak resident memory.

#include "Morphel.h"

#include <functional>
#include <string>

namespace morphel_bench {

// Writes the job to a temporary file and returns its path (".nc" or ".tr"): a quarter arc every `arcEvery` lines.
constexpr long kArcEvery = 50;
constexpr long kArcHeavyArcEvery = 5;
std::string WriteJob(long lines, bool tarvo, long arcEvery = kArcEvery);
// A job shaped as CAM output, written to a temporary file: arcs of radii from 0.2 to 300 mm (about one line in four,
// clockwise or counter-clockwise, of any sweep) among straight moves of any length and direction, so that no long
// straight run merges on screen, and a rapid move every 500 lines; kept on a table of a metre. The same job on
// every run.
std::string WriteCamJob(long lines, bool tarvo);
// VmHWM of this process in kB.
long PeakKilobytes();
// Reads the file in 15000-byte blocks; `step` consumes a prefix and answers its length. The seconds taken.
double ReadInBlocks(const std::string& path, const std::function<long(const char*, long)>& step);
// A Morphel pass over the file (1 CNC, 3 Tarvo) with the records discarded. The seconds taken.
double MorphelPass(const std::string& path, int fileType);

}  // namespace morphel_bench
