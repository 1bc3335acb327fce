#pragma once
// The tool path of a job as the simulated machine runs it: the straight moves, in millimetres of the job's
// own coordinates, that the suite's translators make of an HPGL plot or a G&M code program (arcs and curves
// come cut into short moves), each with its feed and whether it is a rapid move. A job the translators cannot
// read (ESSI, text without M90 or IN) has no path: the machine runs it without motion.

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace sim {

struct SimJobMove {
    std::array<double, 3> to{};   // X, Y, Z, mm
    double feed = 0.0;            // mm/s; 0 when the job gave none (the machine then goes as fast as its axes go)
    bool rapid = false;           // a positioning move: at the axes' top speed
};

class SimJobPath {
public:
    // Job type codes the console sends with a job (0x21 {17, type}, 0x25 {3, type}).
    static constexpr int kTypeHpgl = 2;
    static constexpr int kTypeGMCode = 5;
    // More moves than a machine's run needs to be watched: the rest of a longer job runs without motion.
    static constexpr std::size_t kMoveLimit = 200000;

    // The path of a job of that type code; a type code the machine does not know (0, a job put in the memory
    // by a test) is told from the text as the translators tell it (M90 at the start of a line, an IN command).
    static SimJobPath Read(int typeCode, const std::string& text);

    const std::vector<SimJobMove>& Moves() const { return m_moves; }
    bool Empty() const { return m_moves.empty(); }

    void Add(const SimJobMove& move);

private:
    std::vector<SimJobMove> m_moves;
};

}  // namespace sim
