/*
 * Splits the job into lines and classifies each by its words. Leading header and unrecognised
 * lines are gathered as the header block, up to the first line of another kind. From there it
 * remembers the last tool change and pen line seen. At the first move or arc ending within
 * tolerance of the point, it assembles the restart from those remembered lines and the remaining
 * lines, copied unchanged.
 */
#include "ProxRestartScanner.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <string_view>
#include <vector>

namespace {

struct Line {
    std::string_view text;   // without its line end
    std::string_view whole;  // with it
};

// Each line keeps two views into job: text without its trailing "\r\n" or "\n", and whole with it,
// so later lines can be copied byte for byte. For "a\r\nb" the lines are ("a", "a\r\n") and ("b",
// "b").
std::vector<Line> SplitLines(const std::string& job) {
    std::vector<Line> lines;
    std::size_t pos = 0;
    while (pos < job.size()) {
        std::size_t end = job.find('\n', pos);
        std::size_t next = end == std::string::npos ? job.size() : end + 1;
        std::size_t textEnd = end == std::string::npos ? job.size() : end;
        if (textEnd > pos && job[textEnd - 1] == '\r') --textEnd;
        lines.push_back({std::string_view(job).substr(pos, textEnd - pos), std::string_view(job).substr(pos, next - pos)});
        pos = next;
    }
    return lines;
}

std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
        std::size_t start = pos;
        while (pos < text.size() && text[pos] != ' ' && text[pos] != '\t') ++pos;
        if (pos > start) words.push_back(text.substr(start, pos - start));
    }
    return words;
}

// A leading '+' is removed before from_chars parses the word. The whole word must parse and the
// value must be finite, so "nan" is not a number.
bool Number(std::string_view word, double& value) {
    if (!word.empty() && word.front() == '+') word.remove_prefix(1);
    auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    return error == std::errc() && end == word.data() + word.size() && std::isfinite(value);
}

enum class Kind { Other, Header, ToolChange, Pen, Move, Arc };

struct Reading {
    Kind kind = Kind::Other;
    double x = 0, y = 0;   // end point of a move or arc
};

Reading Read(std::string_view text) {
    std::vector<std::string_view> w = Words(text);
    Reading r;
    if (w.empty()) return r;
    if (w[0] == "start_plot" || (w.size() == 2 && w[1] == "lang")) {
        r.kind = Kind::Header;
    } else if (w.size() == 2 && w[1] == "tool_change") {
        r.kind = Kind::ToolChange;
    } else if (w.size() == 2 && (w[1] == "PD" || w[1] == "PU")) {
        r.kind = Kind::Pen;
    } else if (w.size() == 3 && w[2] == "AC" && Number(w[0], r.x) && Number(w[1], r.y)) {
        r.kind = Kind::Move;
    } else if (w.size() == 6 && w[5] == "R") {
        double cx, cy, radius, a0, a1;
        if (Number(w[0], cx) && Number(w[1], cy) && Number(w[2], radius) && Number(w[3], a0) && Number(w[4], a1)) {
            constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180.0;
            r.kind = Kind::Arc;
            r.x = cx + radius * std::cos(a1 * kRadiansPerDegree);
            r.y = cy + radius * std::sin(a1 * kRadiansPerDegree);
        }
    }
    return r;
}

bool LooksBinary(const std::string& job) {
    return job.find('\0') != std::string::npos;
}

}  // namespace

std::optional<std::string> ProxRestartScanner::BuildRestart(const std::string& job, double x, double y,
                                                            double tolerance) {
    if (LooksBinary(job)) return std::nullopt;
    std::vector<Line> lines = SplitLines(job);
    std::string header;
    bool headerSeen = false;
    bool inHeader = true;
    std::string_view toolChange, pen;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        Reading r = Read(lines[i].text);
        if (inHeader && (r.kind == Kind::Header || r.kind == Kind::Other)) {
            headerSeen = headerSeen || r.kind == Kind::Header;
            header += lines[i].whole;
            // A last line with no line end gets "\r\n", so the lines appended after the header
            // start on a new line.
            if (lines[i].whole.back() != '\n') header += "\r\n";
            continue;
        }
        inHeader = false;
        // The header block ended without any start_plot or lang line, so the text is not taken as
        // a job.
        if (!headerSeen) return std::nullopt;
        if (r.kind == Kind::ToolChange) toolChange = lines[i].text;
        if (r.kind == Kind::Pen) pen = lines[i].text;
        // Distance is Euclidean. For the point (1.5, 2.5) with tolerance 1, a move to (2, 3) lies
        // about 0.71 away and is taken.
        if ((r.kind != Kind::Move && r.kind != Kind::Arc) || std::hypot(r.x - x, r.y - y) > tolerance) continue;

        std::string restart = header;
        if (!toolChange.empty()) restart += std::string(toolChange) + "\r\n";
        restart += fmt::format("{:.5f} {:.5f} AC\r\n", r.x, r.y);
        if (!pen.empty()) restart += std::string(pen) + "\r\n";
        for (std::size_t j = i + 1; j < lines.size(); ++j) restart += lines[j].whole;
        return restart;
    }
    return std::nullopt;
}
