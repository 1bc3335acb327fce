#pragma once
// Helpers of the Morphel tests: a receiver that keeps what a session reports, the feeding loops of the preview
// (whole, in blocks with re-feeding of what was not consumed), and temporary project files.

#include "Morphel.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

struct Received {
    std::vector<MotionRecord> records;
    std::vector<int> subcodes;  // every notification's subcode, blocks of 0 records left out
    std::string text;           // the 2001 texts, joined
    int blocks = 0;
    long answer = 0;  // what the receiver answers
    int answerBelowZeroAfterRecords = -1;  // answers -1 once this many records have come

    int Count(int subcode) const { return static_cast<int>(std::count(subcodes.begin(), subcodes.end(), subcode)); }
};

inline long Receive(void* context, const MorphelNotify& notify)
{
    auto& received = *static_cast<Received*>(context);
    if (notify.subcode == MorphelSubcode::kMotion) {
        if (notify.block == nullptr || notify.block->count == 0)
            return received.answer;
        ++received.blocks;
        received.records.insert(received.records.end(), notify.block->records,
                                notify.block->records + notify.block->count);
        notify.block->count = 0;
    }
    if (notify.subcode == MorphelSubcode::kText)
        received.text.append(notify.text, static_cast<std::size_t>(notify.textLength));
    received.subcodes.push_back(notify.subcode);
    if (received.answerBelowZeroAfterRecords >= 0 &&
        static_cast<int>(received.records.size()) >= received.answerBelowZeroAfterRecords)
        return -1;
    return received.answer;
}

// A record as text, every field that its type fills, for comparing streams and reading failures.
inline std::string Describe(const MotionRecord& r)
{
    auto p = [](const MotionPoint& q) { return fmt::format("({:.6f} {:.6f} {:.6f})", q.x, q.y, q.z); };
    switch (r.type) {
    case MotionType::kArc:
        return fmt::format("6 k{} {} c({:.6f} {:.6f}) r{:.6f} a{:.6f}..{:.6f} s{:.6f}", r.kind, p(r.start), r.centreX,
                           r.centreY, r.radius, r.startAngle, r.endAngle, r.angleStep);
    case MotionType::kPoint: return fmt::format("7 {} v{}", p(r.start), r.value);
    case MotionType::kDrill:
    case MotionType::kDrillDetail:
        return fmt::format("{} ({:.6f} {:.6f}) z{:.6f}..{:.6f} d{:.6f} n{}", r.type, r.drillX, r.drillY, r.zTop,
                           r.zBottom, r.diameter, r.number);
    case MotionType::kGangDrill:
        return fmt::format("18 ({:.6f} {:.6f})-({:.6f} {:.6f}) d{:.6f} z{:.6f}..{:.6f}", r.first.x, r.first.y,
                           r.second.x, r.second.y, r.diameter, r.zTop, r.zBottom);
    default: return fmt::format("{} k{} {} {}", r.type, r.kind, p(r.start), p(r.end));
    }
}

inline std::vector<std::string> Describe(const std::vector<MotionRecord>& records)
{
    std::vector<std::string> lines;
    for (const MotionRecord& r : records)
        lines.push_back(Describe(r));
    return lines;
}

struct FeedResult {
    long consumed = 0;
    std::vector<int> breaks;  // every nonzero break code, in order
    int steps = 0;
};

// Feeds the text as the preview's reader does: blocks from `nextSize`, one carriage return appended to the last
// block, what was not consumed fed again (a block of which nothing was consumed grows by the next size).
inline FeedResult Feed(int handle, const std::string& job, const std::function<long()>& nextSize)
{
    FeedResult result;
    long position = 0;
    const long length = static_cast<long>(job.size());
    long size = 0;
    while (position < length) {
        size = std::min(size + nextSize(), length - position);
        std::string block = job.substr(static_cast<std::size_t>(position), static_cast<std::size_t>(size));
        const bool last = position + size == length;
        if (last)
            block += '\r';
        int count = static_cast<int>(block.size());
        const int answer = MorphelStep(handle, block.data(), &count);
        ++result.steps;
        if (answer >> 8)
            result.breaks.push_back(answer >> 8);
        if (count <= 0) {
            if (last)
                break;
            continue;
        }
        const long taken = std::min<long>(count, size);
        result.consumed += taken;
        position += taken;
        size = 0;
    }
    return result;
}

inline FeedResult FeedWhole(int handle, const std::string& job)
{
    return Feed(handle, job, [&] { return static_cast<long>(job.size()); });
}

inline FeedResult FeedBlocks(int handle, const std::string& job, long blockSize = 15000)
{
    return Feed(handle, job, [=] { return blockSize; });
}

inline FeedResult FeedRandom(int handle, const std::string& job, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<long> sizes(7, 300);
    return Feed(handle, job, [&] { return sizes(random); });
}

// A temporary folder with files, removed at the end.
class TempFolder {
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "morphel-XXXXXX").string();
        m_path = mkdtemp(pattern.data());
    }
    ~TempFolder() { std::filesystem::remove_all(m_path); }
    std::string Write(const std::string& name, const std::string& text) const
    {
        const std::filesystem::path path = m_path / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

private:
    std::filesystem::path m_path;
};

// One session with its receiver, ended at the end.
class Session {
public:
    Session(int fileType, const std::string& project = "", int mode = 2, int flags = MorphelBreak::kOutputAll)
        : m_project(project)
    {
        handle = MorphelStart(mode, &Receive, &received, m_project.empty() ? nullptr : m_project.c_str(), fileType, 0,
                             flags);
    }
    ~Session() { MorphelEnd(handle); }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    double Info(int id, double argument = 0.0) const { return MorphelGetSetInfo(handle, id, argument); }

    Received received;
    int handle = 0;

private:
    std::string m_project;
};
