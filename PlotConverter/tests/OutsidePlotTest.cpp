// Plot files written by other programs (plotutils, gnuplot, pstoedit) convert, and the job's strokes are the
// plot's raw pen-down coordinates over the resolution. The plots are made at run time; a missing program
// skips its case.

#include "PlotConverter.h"
#include "PlotTestSupport.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace {

// Job coordinates are plot units divided by this, so a raw coordinate of 1021 is expected as
// exactly 1.0 in the job.
constexpr double kResolution = 1021.0;

// Looks for an executable file of this name in each PATH folder in turn, the way a shell would
// find it; a false result makes the case skip instead of fail.
bool HaveProgram(const std::string& name)
{
    const char* path = std::getenv("PATH");
    // With PATH unset, only the two usual system folders are searched.
    std::istringstream folders(path ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        if (::access((folder + "/" + name).c_str(), X_OK) == 0)
            return true;
    }
    return false;
}

// The pen-down strokes of a plot as a pen plotter draws them, read independently of the converter: only PU,
// PD, PA, PR and SP count; a stroke is drawn from PD to the next PU or pen change.
class RawStrokes {
public:
    // Splits the plot into statements at ';', line feeds and carriage returns. The last statement
    // may have no terminator, so it is handled after the loop, and then any open stroke is closed.
    explicit RawStrokes(const std::string& plot)
    {
        std::string statement;
        for (char c : plot) {
            if (c == ';' || c == '\n' || c == '\r') {
                Statement(statement);
                statement.clear();
            } else {
                statement += c;
            }
        }
        Statement(statement);
        Close();
    }
    std::vector<JobStroke> strokes;
    // Set when the plot has AA, AR or CI, whose curves this reader does not trace into points.
    bool arcs = false;

private:
    static bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

    // Collects signed decimal numbers separated by any other characters; "10,-5" gives 10 and -5.
    static std::vector<double> Numbers(const std::string& text)
    {
        std::vector<double> numbers;
        std::string number;
        // The appended space ends the last number, so it is kept too.
        for (char c : text + " ") {
            if ((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+') {
                number += c;
            } else if (!number.empty()) {
                // A leading '+' is HPGL's; from_chars takes none.
                numbers.push_back(Number(number.front() == '+' ? number.substr(1) : number));
                number.clear();
            }
        }
        return numbers;
    }

    // Reads the first two letters after any leading non-letters as the command, so a lower-case or
    // misspelled command is ignored; a statement without two letters does nothing.
    void Statement(const std::string& text)
    {
        std::size_t at = 0;
        while (at < text.size() && !IsLetter(text[at]))
            ++at;
        if (at + 1 >= text.size() + 0 || !IsLetter(text[at + 1]))
            return;
        std::string command = text.substr(at, 2);
        std::vector<double> numbers = Numbers(text.substr(at + 2));
        if (command == "PU") {
            Close();
            Points(numbers, false);
        } else if (command == "PD") {
            // A stroke begins at the current pen position with the current tool, before PD's own
            // points are added.
            if (!m_open)
                strokes.push_back({m_tool, {{m_x, m_y}}});
            m_open = true;
            Points(numbers, false);
        } else if (command == "PA" || command == "PR") {
            // PA and PR only switch the coordinate mode and move; the mode persists for later PU
            // and PD points.
            m_relative = command == "PR";
            Points(numbers, false);
        } else if (command == "SP" && !numbers.empty() && static_cast<int>(numbers[0]) != m_pen) {
            m_pen = static_cast<int>(numbers[0]);
            m_tool = m_pen;
            Close();
        } else if (command == "AA" || command == "AR" || command == "CI") {
            arcs = true;
        }
    }

    // Consumes coordinates in pairs, so an odd trailing number is ignored; each pair moves the pen
    // even when it is up.
    void Points(const std::vector<double>& numbers, bool)
    {
        for (std::size_t i = 0; i + 1 < numbers.size(); i += 2) {
            m_x = m_relative ? m_x + numbers[i] : numbers[i];
            m_y = m_relative ? m_y + numbers[i + 1] : numbers[i + 1];
            // A point equal to the stroke's last point is not added again.
            if (m_open && strokes.back().points.back() != std::make_pair(m_x, m_y))
                strokes.back().points.push_back({m_x, m_y});
        }
    }

    void Close()
    {
        // A stroke that never leaves its first point draws nothing.
        if (m_open && strokes.back().points.size() < 2)
            strokes.pop_back();
        m_open = false;
    }

    double m_x = 0.0, m_y = 0.0;
    bool m_open = false, m_relative = false;
    // The tool starts at 1, so strokes drawn before any SP carry tool 1.
    int m_pen = 0, m_tool = 1;
};

struct OutsideCase {
    const char* name;
    const char* program;
    // Makes "plot.hpgl" in the current folder.
    const char* command;
};

class OutsidePlotTest : public ::testing::TestWithParam<OutsideCase> {};

TEST_P(OutsidePlotTest, JobStrokesArePenDownCoordinatesOverTheResolution)
{
    const OutsideCase& c = GetParam();
    if (!HaveProgram(c.program))
        GTEST_SKIP() << c.program << " is not installed";
    PlotTestFolder folder;
    WriteText(folder / "drawing.ps",
              "%!PS\nnewpath 100 100 moveto 200 100 lineto 200 200 lineto closepath stroke\n"
              "newpath 300 300 50 0 360 arc stroke\n"
              "newpath 50 400 moveto 150 500 250 300 350 400 curveto stroke\nshowpage\n");
    // The command runs in the test folder with its output discarded; only its exit status and
    // plot.hpgl matter.
    std::string command = "cd '" + folder.Path() + "' && (" + c.command + ") >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::string plot = ReadText(folder / "plot.hpgl");
    RawStrokes expected(plot);
    // The comparison needs straight strokes, since arcs would give curve points that this reader
    // cannot reproduce.
    ASSERT_FALSE(expected.arcs) << "the comparison covers straight strokes only";
    ASSERT_FALSE(expected.strokes.empty());

    // An empty project leaves every converter setting at its default.
    WriteText(folder / "project.qva", "");
    std::string input = folder / "plot.hpgl";
    std::string output = folder / "job.tr";
    std::string project = folder / "project.qva";
    int result = ConvertHPGL(input.c_str(), output.c_str(), project.c_str());
    // 8 is accepted because the converter reports anomalies that way while still writing a
    // complete job.
    EXPECT_TRUE(result == 0 || result == 8) << result;
    bool arcSeen = false;
    std::vector<JobStroke> job = ReadNativeStrokes(ReadText(output), arcSeen);
    EXPECT_FALSE(arcSeen);
    ASSERT_EQ(job.size(), expected.strokes.size());
    for (std::size_t s = 0; s < job.size(); ++s) {
        const JobStroke& want = expected.strokes[s];
        EXPECT_EQ(job[s].tool, want.tool) << "stroke " << s;
        ASSERT_EQ(job[s].points.size(), want.points.size()) << "stroke " << s;
        for (std::size_t p = 0; p < want.points.size(); ++p) {
            // A tolerance of 6e-6 output units allows for the rounding of the job file's written
            // numbers.
            EXPECT_NEAR(job[s].points[p].first, want.points[p].first / kResolution, 6e-6) << s << "/" << p;
            EXPECT_NEAR(job[s].points[p].second, want.points[p].second / kResolution, 6e-6) << s << "/" << p;
        }
    }
}

// Each case is named after its program, and the program must be present or the case is skipped.
INSTANTIATE_TEST_SUITE_P(
    Programs, OutsidePlotTest,
    ::testing::Values(
        OutsideCase{"Plotutils", "plot",
                    "printf '0 0\\n10 10\\n20 5\\n\\n0 5\\n20 15\\n' | graph -T meta > graph.meta && "
                    "plot -T hpgl graph.meta > plot.hpgl"},
        OutsideCase{"Gnuplot", "gnuplot",
                    "gnuplot -e 'set terminal hpgl; set output \"plot.hpgl\"; "
                    "plot sin(x) with linespoints, cos(x)'"},
        OutsideCase{"Pstoedit", "pstoedit", "pstoedit -f hpgl drawing.ps plot.hpgl"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
