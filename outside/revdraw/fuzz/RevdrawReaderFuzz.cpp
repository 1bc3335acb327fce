// Bounded fuzz run of the digitized program reader and the DXF writer: programs of G-code pieces, mutated
// byte-wise. Checked: nothing crashes (ASan/UBSan); every number drawn is finite, every radius above 0; the
// written file holds one entity record per entity and ends with EOF.
//
// Usage: RevdrawReaderFuzz [--seed=N] [--count=N]

#include "FuzzDriver.h"
#include "CDigitizedProgramReader.h"
#include "CDxfR12Writer.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>

namespace {

// Joins up to 199 pieces with no separator, so an "X" followed by "1e308" forms "X1e308". It then
// overwrites up to three random bytes, which reach comment marks, line breaks and bytes outside
// ASCII.
std::string RandomProgram(std::mt19937& random)
{
    static const char* const kPieces[] = {"G0", "G1", "G2", "G3", "G17", "G18", "G19", "G90", "G91", "X", "Y", "Z",
                                          "I", "J", "R", "N10", "F100", "1", "-2.5", ".5", "1.", "+3", "0", "1e308",
                                          "nan", "(", ")", ";", "%", " ", "\n", "\r\n", "-", "X1e", "\x01", "\xAD"};
    std::string text;
    const int parts = static_cast<int>(random() % 200);
    for (int i = 0; i < parts; ++i)
        text += kPieces[random() % (sizeof kPieces / sizeof *kPieces)];
    for (int flips = static_cast<int>(random() % 4); flips > 0 && !text.empty(); --flips)
        text[random() % text.size()] = static_cast<char>(random() % 256);
    return text;
}

bool Finite(const revdraw::Point3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// Angles must lie in [0, 360) as Degrees produces them, and radii must be above 0 as DrawArc's
// kSamePoint checks require.
bool Sound(const revdraw::Entity& entity)
{
    if (const auto* point = std::get_if<revdraw::DrawnPoint>(&entity))
        return Finite(point->at);
    if (const auto* line = std::get_if<revdraw::DrawnLine>(&entity))
        return Finite(line->from) && Finite(line->to);
    if (const auto* arc = std::get_if<revdraw::DrawnArc>(&entity))
        return Finite(arc->center) && arc->radius > 0 && std::isfinite(arc->radius) && arc->startDegrees >= 0 &&
               arc->startDegrees < 360 && arc->endDegrees >= 0 && arc->endDegrees < 360;
    // The last of the four alternatives, so std::get always matches here.
    const auto& circle = std::get<revdraw::DrawnCircle>(entity);
    return Finite(circle.center) && circle.radius > 0 && std::isfinite(circle.radius);
}

std::size_t CountRecords(const std::string& dxf)
{
    std::size_t count = 0;
    // Each name is searched with its group-0 line and CR LF. A name therefore matches only as an
    // entity start, and header words such as SECTION are not counted.
    for (const char* name : {"  0\r\nPOINT\r\n", "  0\r\nLINE\r\n", "  0\r\nARC\r\n", "  0\r\nCIRCLE\r\n"})
        for (std::size_t at = dxf.find(name); at != std::string::npos; at = dxf.find(name, at + 1))
            ++count;
    return count;
}

}  // namespace

int main(int argc, char** argv)
{
    return platform::RunFuzzDriver(argc, argv, {28, 20000, {}}, [](std::mt19937& random, unsigned long i) {
        const std::string program = RandomProgram(random);
        revdraw::CDigitizedProgramReader reader;
        std::istringstream lines(program);
        std::string line;
        // Splits the program on "\n", just as ConvertRevdraw reads a file.
        while (std::getline(lines, line))
            reader.ReadLine(line);
        for (const revdraw::Entity& entity : reader.Entities()) {
            if (!Sound(entity)) {
                std::fprintf(stderr, "iteration %lu: an entity with a number out of range\n", i);
                return false;
            }
        }
        const std::string dxf = revdraw::CDxfR12Writer::Write(reader.Entities());
        // The writer must give exactly one record per entity and finish with the EOF group.
        if (CountRecords(dxf) != reader.Entities().size() || !dxf.ends_with("  0\r\nEOF\r\n")) {
            std::fprintf(stderr, "iteration %lu: the drawing does not match its entities\n", i);
            return false;
        }
        return true;
    });
}
