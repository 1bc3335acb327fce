// The plot converter's golden files: a plot, its Tarvo job and its G-code job draw the same thing.

#include "MorphelTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Reads the file in binary mode, so CR LF line ends reach the reader unchanged. A file that cannot
// be opened yields an empty string.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Drawing {
    // The bounds start at plus and minus 1e300 so that the first Grow call replaces both. A
    // drawing that gets no records keeps these values, and they are then what gets compared.
    double minimum[2] = {1e300, 1e300};
    double maximum[2] = {-1e300, -1e300};
    std::vector<int> tools;
    // Maps each tool number to the value Info(1, tool) returns for it, which is its cut distance.
    std::map<int, double> cut;

    void Grow(double x, double y)
    {
        minimum[0] = std::min(minimum[0], x);
        minimum[1] = std::min(minimum[1], y);
        maximum[0] = std::max(maximum[0], x);
        maximum[1] = std::max(maximum[1], y);
    }
};

// The extents of the cuts (arcs sampled every degree), the tools and the cut distance of each.
Drawing Draw(int fileType, const std::string& job, const std::string& project)
{
    Session session(fileType, project);
    FeedBlocks(session.handle, job, 64);
    Drawing drawing;
    for (const MotionRecord& r : session.received.records) {
        // Records of kind 0 are skipped, so they never widen the extents. In the records tests
        // these are the slews.
        if (r.kind == 0)
            continue;
        if (r.type == MotionType::kArc) {
            // The sweep is split into 360 equal parts, so 361 points are taken, ends included. For
            // example, a sweep of -90..0 gives points 0.25 degrees apart, each converted to
            // radians before cos and sin.
            const double sweep = r.endAngle - r.startAngle;
            for (int i = 0; i <= 360; ++i) {
                const double a = (r.startAngle + sweep * i / 360.0) * 3.141592653589793 / 180.0;
                drawing.Grow(r.centreX + r.radius * std::cos(a), r.centreY + r.radius * std::sin(a));
            }
        } else {
            drawing.Grow(r.start.x, r.start.y);
            drawing.Grow(r.end.x, r.end.y);
        }
    }
    // Info(24) gives the number of tools, and Info(24, i) gives the i-th tool for i counted from
    // 1.
    const int tools = static_cast<int>(session.Info(24));
    for (int i = 1; i <= tools; ++i) {
        const int tool = static_cast<int>(session.Info(24, i));
        drawing.tools.push_back(tool);
        drawing.cut[tool] = session.Info(1, tool);
    }
    return drawing;
}

TEST(MorphelEquivalenceTest, GoldenPlotTarvoAndGCodeDrawTheSame)
{
    TempFolder folder;
    // Pen n is set to tool n, so the plot's pen numbers match the tool numbers of the other two
    // jobs.
    const std::string project = folder.Write(
        "p.qva", "[Hpgl]\nPen1=1\nPen2=2\nPen3=3\nPen4=4\nPen5=5\nPen6=6\nPen7=7\nPen8=8\n");
    for (const std::string name : {"sample", "shapes"}) {
        const std::string base = std::string(PLOT_TEST_DATA) + "/" + name;
        // The plot read as file type 2 is the reference that the Tarvo (3) and G-code (1) jobs
        // must match. Extents must agree within 0.001 and each tool's distance within 0.002.
        const Drawing plot = Draw(2, ReadFile(base + ".plt"), project);
        ASSERT_FALSE(plot.tools.empty()) << name;
        for (auto [fileType, extension] : {std::pair{3, ".tr"}, std::pair{1, ".nc"}}) {
            const Drawing other = Draw(fileType, ReadFile(base + extension), project);
            for (int axis = 0; axis < 2; ++axis) {
                EXPECT_NEAR(other.minimum[axis], plot.minimum[axis], 0.001) << name << extension << " axis " << axis;
                EXPECT_NEAR(other.maximum[axis], plot.maximum[axis], 0.001) << name << extension << " axis " << axis;
            }
            EXPECT_EQ(other.tools, plot.tools) << name << extension;
            for (const auto& [tool, distance] : plot.cut)
                EXPECT_NEAR(other.cut.at(tool), distance, 0.002) << name << extension << " tool " << tool;
        }
    }
}

}  // namespace
