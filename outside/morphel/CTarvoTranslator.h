#pragma once
// The Tarvo job reader: postfix lines in which numbers are pushed and each word takes the numbers before it. The
// vocabulary is what the converters write and what the controller-text device sends (moves, arcs, curves,
// splines, pens, tools, feeds, delays, ports, spindle, drills, modes); an unknown word and its numbers are
// passed over. As in the other languages nothing but start_plot and the port words acts before the plot opens.

#include "CTranslator.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

class CTarvoTranslator : public CTranslator {
public:
    static constexpr int kMaxSplinePoints = 50;

    explicit CTarvoTranslator(const char* projectPath);
    ~CTarvoTranslator() override;

    bool PreStep(long& start, long& end) override;
    bool Step(long& position, bool extents, bool draw) override;
    bool StepTo(long& position, bool extents, bool draw) override;
    bool LoadProjectFileParams() override;
    const char* LastCmdEnd(const char* begin, const char* end) override;
    // One line.
    bool TranslateCommandLine() override;
    bool OpeningCommandFollows() override;

private:
    struct Number {
        double value;
        std::string_view text;
    };
    // False, with the failure's reason, when a number on the line is one no job may hold.
    bool AllNumbersInRange(std::string_view line);
    void RunLine(std::string_view line);
    void RunWord(std::string_view word, std::string_view rest);
    // The last `count` numbers pushed, or null when fewer stand.
    const Number* Take(std::size_t count) const;

    std::vector<Number> m_numbers;
    std::string m_line;
    bool m_splineOpen = false;
    double m_splineKind = 0.0;
    std::array<double, 4> m_splineEnds{};
    std::vector<double> m_splinePoints;
};
