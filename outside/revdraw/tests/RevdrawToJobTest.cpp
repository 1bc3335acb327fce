// A digitized program drawn by Revdraw and turned into a job by DrawingConverter, with a project file that
// maps layer "0" to a tool: the job passes through the drawing's strokes.

#include "DrawingConverter.h"
#include "Revdraw.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct Stroke {
    double x1, y1, x2, y2;
};

// The pen-down moves of a job in the machine's text: "x y AC" moves, "1 PD" and "1 PU" the pen.
std::vector<Stroke> Strokes(const std::string& job)
{
    std::vector<Stroke> strokes;
    std::istringstream lines(job);
    std::string line;
    bool down = false;
    double x = 0, y = 0;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::istringstream words(line);
        double nx = 0, ny = 0;
        std::string verb;
        if (line.ends_with(" AC") && (words >> nx >> ny >> verb)) {
            if (down)
                strokes.push_back({x, y, nx, ny});
            x = nx;
            y = ny;
        } else if (line.ends_with(" PD")) {
            down = true;
        } else if (line.ends_with(" PU")) {
            down = false;
        }
    }
    return strokes;
}

TEST(RevdrawToJob, TheJobFollowsTheDrawnStrokes)
{
    const fs::path folder = fs::temp_directory_path() / ("revdraw-job-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::ofstream(folder / "part.nc") << "G0 X10 Y0\nG1 X20\nG1 X20 Y7\nG0 X30 Y0\nG1 X35 Y5\n";
    std::ofstream(folder / "project.qva") << "[DXF]\nLayers1=0\n";
    ASSERT_EQ(ConvertRevdraw((folder / "part.nc").c_str(), (folder / "part.dxf").c_str()), 0);
    ASSERT_EQ(ConvertDXF((folder / "part.dxf").c_str(), (folder / "job.tr").c_str(), (folder / "project.qva").c_str()),
              0);
    std::ifstream in(folder / "job.tr");
    const std::string job((std::istreambuf_iterator<char>(in)), {});
    const std::vector<Stroke> strokes = Strokes(job);
    const Stroke drawn[] = {{10, 0, 20, 0}, {20, 0, 20, 7}, {30, 0, 35, 5}};
    ASSERT_EQ(strokes.size(), std::size(drawn)) << job;
    for (std::size_t i = 0; i < strokes.size(); ++i) {
        EXPECT_NEAR(strokes[i].x1, drawn[i].x1, 1e-4) << job;
        EXPECT_NEAR(strokes[i].y1, drawn[i].y1, 1e-4) << job;
        EXPECT_NEAR(strokes[i].x2, drawn[i].x2, 1e-4) << job;
        EXPECT_NEAR(strokes[i].y2, drawn[i].y2, 1e-4) << job;
    }
    fs::remove_all(folder);
}

}  // namespace
