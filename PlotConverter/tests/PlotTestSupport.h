#pragma once
// Helpers of the PlotConverter tests: a temporary folder that is also the suite's home (so the registry is
// private to the test), file reading and writing, the message lines of an error log, and a native job read
// back into strokes.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

class PlotTestFolder {
public:
    PlotTestFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "plotconverter-XXXXXX").string();
        m_path = ::mkdtemp(pattern.data()) ? pattern : std::string();
        if (const char* old = std::getenv("CNCSUITE_HOME"))
            m_oldHome = old;
        ::setenv("CNCSUITE_HOME", m_path.c_str(), 1);
    }
    ~PlotTestFolder()
    {
        if (m_oldHome.empty())
            ::unsetenv("CNCSUITE_HOME");
        else
            ::setenv("CNCSUITE_HOME", m_oldHome.c_str(), 1);
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    PlotTestFolder(const PlotTestFolder&) = delete;
    PlotTestFolder& operator=(const PlotTestFolder&) = delete;

    std::string operator/(const std::string& name) const { return m_path + "/" + name; }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
    std::string m_oldHome;
};

inline void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The lines of a log without its time stamp lines and empty lines, in order.
// What a shell command printed, and its exit status as pclose gives it.
struct CommandOutput {
    std::string text;
    int status = -1;
};

inline CommandOutput RunCommand(const std::string& command)
{
    CommandOutput output;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return output;
    char buffer[512];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.text.append(buffer, n);
    output.status = ::pclose(pipe);
    return output;
}

inline std::vector<std::string> LogMessages(const std::string& logPath)
{
    std::vector<std::string> lines;
    std::istringstream in(ReadText(logPath));
    std::string line;
    while (std::getline(in, line)) {
        // Entries end in "\r\n" written through a text-mode stream, which reach the file as "\r\r\n".
        while (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && line.front() != '[')
            lines.push_back(line);
    }
    return lines;
}

// A number of a job line, read without regard to the program's locale.
inline double Number(const std::string& text)
{
    double value = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// The blank-separated words of a job line.
inline std::vector<std::string> Words(const std::string& line)
{
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;)
        w.push_back(word);
    return w;
}

// The lines of two jobs side by side, each as its words, as far as the shorter one goes.
inline std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> WordsSideBySide(
    const std::string& first, const std::string& second)
{
    std::istringstream a(first);
    std::istringstream b(second);
    std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> lines;
    for (std::string lineA, lineB; std::getline(a, lineA) && std::getline(b, lineB);)
        lines.emplace_back(Words(lineA), Words(lineB));
    return lines;
}

// One stroke of a job: its tool and the points it passes, in output units.
struct JobStroke {
    int tool = 0;
    std::vector<std::pair<double, double>> points;
};

// The strokes of a native job: the point where the tool goes down, then every AC point until it goes up.
// An arc line makes the result empty with `arcSeen` set, since arcs cannot be compared point by point.
inline std::vector<JobStroke> ReadNativeStrokes(const std::string& job, bool& arcSeen)
{
    std::vector<JobStroke> strokes;
    std::istringstream in(job);
    std::string line;
    std::pair<double, double> at{0.0, 0.0};
    bool down = false;
    arcSeen = false;
    while (std::getline(in, line)) {
        const std::vector<std::string> w = Words(line);
        if (w.size() == 3 && w[2] == "AC") {
            at = {Number(w[0]), Number(w[1])};
            if (down)
                strokes.back().points.push_back(at);
        } else if (w.size() == 2 && w[1] == "PD") {
            strokes.push_back({static_cast<int>(Number(w[0])), {at}});
            down = true;
        } else if (w.size() == 2 && w[1] == "PU") {
            down = false;
        } else if (!w.empty() && w.back() == "R") {
            arcSeen = true;
        }
    }
    return strokes;
}

// A job's cut path as straight pieces, and distances to it.
using Point = std::pair<double, double>;
using Segment = std::pair<Point, Point>;

inline double DistanceToSegment(const Point& p, const Segment& s)
{
    double dx = s.second.first - s.first.first, dy = s.second.second - s.first.second;
    double length2 = dx * dx + dy * dy;
    double t = length2 > 0 ? ((p.first - s.first.first) * dx + (p.second - s.first.second) * dy) / length2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.first - (s.first.first + t * dx), p.second - (s.first.second + t * dy));
}

inline double DistanceToAny(const Point& p, const std::vector<Segment>& segments)
{
    double best = 1e300;
    for (const Segment& s : segments)
        best = std::min(best, DistanceToSegment(p, s));
    return best;
}

// The cut path of a native job: moves with the tool down, and arcs as chords about 0.02 long.
inline std::vector<Segment> JobSegments(const std::string& job)
{
    constexpr double kArcSampleStep = 0.02;
    std::vector<Segment> segments;
    std::istringstream in(job);
    std::string line;
    Point at{0, 0};
    bool down = false;
    while (std::getline(in, line)) {
        const std::vector<std::string> w = Words(line);
        if (w.size() == 3 && w[2] == "AC") {
            Point to{Number(w[0]), Number(w[1])};
            if (down)
                segments.push_back({at, to});
            at = to;
        } else if (w.size() == 2 && (w[1] == "PD" || w[1] == "PU")) {
            down = w[1] == "PD";
        } else if (w.size() == 6 && w[5] == "R") {
            double cx = Number(w[0]), cy = Number(w[1]), r = Number(w[2]);
            double a0 = Number(w[3]) * std::numbers::pi / 180, a1 = Number(w[4]) * std::numbers::pi / 180;
            int steps = std::max(8, static_cast<int>(std::fabs(a1 - a0) * r / kArcSampleStep));
            Point previous{cx + r * std::cos(a0), cy + r * std::sin(a0)};
            for (int i = 1; i <= steps; ++i) {
                double a = a0 + (a1 - a0) * i / steps;
                Point next{cx + r * std::cos(a), cy + r * std::sin(a)};
                segments.push_back({previous, next});
                previous = next;
            }
            at = previous;
        }
    }
    return segments;
}
