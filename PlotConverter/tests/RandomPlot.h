#pragma once
// A plot of random pen-down vectors for the benchmarks and the memory test: strokes of eight vectors, anywhere
// on a 10 m sheet, in no order, each stroke a line of its own (about 15.7 bytes a vector). Strokes of fewer
// vectors (one: a CAD program's hatching or text) cost the converter more for each byte of the file.

#include <fmt/format.h>

#include <fstream>
#include <random>
#include <string>

namespace random_plot {

constexpr long kVectorsPerStroke = 8;
constexpr int kSheet = 400000;  // plotter units: 10 m
constexpr int kStep = 400;

// Writes the plot; the same vectors for the same count.
inline void Write(const std::string& path, long vectors, long vectorsPerStroke = kVectorsPerStroke)
{
    std::mt19937 random(54);
    std::uniform_int_distribution<int> anywhere(0, kSheet);
    std::uniform_int_distribution<int> step(-kStep, kStep);
    std::ofstream out(path, std::ios::binary);
    out << "IN;SP1;\n";
    std::string line;
    for (long stroke = 0; stroke < vectors / vectorsPerStroke; ++stroke) {
        int x = anywhere(random), y = anywhere(random);
        line = fmt::format("PU{},{};PD", x, y);
        for (long v = 0; v < vectorsPerStroke; ++v) {
            x += step(random);
            y += step(random);
            line += v ? fmt::format(",{},{}", x, y) : fmt::format("{},{}", x, y);
        }
        line += ";\n";
        out << line;
    }
    out << "PU;SP0;\n";
}

}  // namespace random_plot
