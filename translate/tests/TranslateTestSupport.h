#pragma once
// Helpers of the Translate tests: sinks that record what they receive and answer from a script, a clock that
// records waits instead of sleeping, and a temporary project file.

#include "Translate.h"

#include "IClock.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

// Records text records whole (as taken) and every other record; answers text records from `answers` while it
// lasts, then takes everything.
class RecordingSink final : public ITranslatorSink {
public:
    long Notify(TranslatorNotify& record) override
    {
        records.push_back(record);
        if (record.event != TranslatorEvent::kText)
            return 0;
        offered.emplace_back(record.text, static_cast<std::size_t>(record.value));
        long answer = record.value;
        if (!answers.empty()) {
            answer = answers.front();
            answers.pop_front();
        } else if (answerWith) {
            answer = answerWith(record);
        }
        if (answer > 0)
            partial += std::string(record.text, static_cast<std::size_t>(std::min<long>(answer, record.value)));
        if (answer >= record.value) {
            texts.push_back(partial);
            partial.clear();
        } else if (answer < 0) {
            partial.clear();
        }
        return answer;
    }
    std::vector<int> Events() const
    {
        std::vector<int> events;
        for (const TranslatorNotify& r : records)
            events.push_back(r.event);
        return events;
    }
    std::vector<TranslatorNotify> Records(int event) const
    {
        std::vector<TranslatorNotify> found;
        for (const TranslatorNotify& r : records)
            if (r.event == event)
                found.push_back(r);
        return found;
    }

    std::vector<TranslatorNotify> records;
    std::vector<std::string> offered;  // every text record's remaining text
    std::vector<std::string> texts;    // texts taken whole
    std::deque<long> answers;
    std::function<long(const TranslatorNotify&)> answerWith;

private:
    std::string partial;
};

class RecordingClock final : public platform::IClock {
public:
    TimePoint Now() const override { return m_now; }
    void SleepFor(Duration d) override
    {
        waits.push_back(d);
        m_now += d;
    }
    std::vector<Duration> waits;

private:
    TimePoint m_now{};
};

// A project file in a fresh temporary folder, removed at the end.
class ProjectFile {
public:
    explicit ProjectFile(const std::string& text)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "translate-XXXXXX").string();
        m_folder = ::mkdtemp(pattern.data()) ? pattern : std::string();
        m_path = m_folder + "/project.qva";
        std::ofstream(m_path, std::ios::binary) << text;
    }
    ~ProjectFile()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    ProjectFile(const ProjectFile&) = delete;
    ProjectFile& operator=(const ProjectFile&) = delete;
    const char* Path() const { return m_path.c_str(); }
    const std::string& Folder() const { return m_folder; }

private:
    std::string m_folder;
    std::string m_path;
};

// The first text a G&M code job sends.
inline const char* const kStart = "start_plot CYCLE_START\r";

// Hands `job` to a translator in two pieces cut at `cut`, as a job that arrives over a link comes, and steps
// through what each piece holds.
inline void StepThroughInTwoPieces(CTranslator& translator, const std::string& job, std::size_t cut)
{
    const int total = static_cast<int>(job.size());
    const std::string first = job.substr(0, cut), second = job.substr(cut);
    translator.LoadBuffer(first.data(), static_cast<int>(first.size()), 0, total);
    long position = -1;
    translator.StepTo(position, false, true);
    translator.LoadBuffer(second.data(), static_cast<int>(second.size()), static_cast<int>(cut), total);
    position = -1;
    translator.StepTo(position, false, true);
}

// The texts a motion translator sends for a whole job stepped to the end.
// A refusal of the G&M code translator: where its line starts in the job, why, and how many texts the job had
// sent before it.
struct CncFailure {
    long position;
    std::string reason;
    std::size_t textsBefore = 0;
};

// What a G&M code job sent, and what it refused.
struct CncRun {
    std::vector<std::string> texts;
    std::vector<CncFailure> failures;
};

// Translates a whole job in one piece; `prepare` fills the translator's table first.
inline CncRun RunCncJob(const std::string& job, const std::function<void(CCNCTranslator&)>& prepare = {})
{
    CncRun result;
    RecordingSink sink;
    {
        CCNCTranslator translator(nullptr, 0);
        if (prepare)
            prepare(translator);
        translator.SetFailureHandler(
            [&](long position, const std::string& reason) {
                result.failures.push_back({position, reason, sink.texts.size()});
            });
        translator.DoMotion(nullptr, &sink);
        translator.LoadBuffer(job.data(), static_cast<int>(job.size()), 0, static_cast<int>(job.size()));
        long position = -1;
        translator.StepTo(position, false, true);
    }
    result.texts = sink.texts;
    return result;
}

inline std::vector<std::string> MotionTexts(const std::string& job, const char* projectPath = nullptr)
{
    RecordingSink sink;
    {
        CPlotConverter translator(projectPath);
        translator.DoMotion(nullptr, &sink);
        translator.LoadBuffer(job.data(), static_cast<int>(job.size()), 0, static_cast<int>(job.size()));
        long position = -1;
        translator.StepTo(position, true, true);
    }
    return sink.texts;
}

// The texts a motion G&M code translator sends for a job stepped to the end; `prepare` may load its
// tool-compensation table first.
inline std::vector<std::string> CncMotionTexts(const std::string& job, const char* projectPath = nullptr,
                                               const std::function<void(CCNCTranslator&)>& prepare = {})
{
    RecordingSink sink;
    {
        CCNCTranslator translator(projectPath, 0);
        if (prepare)
            prepare(translator);
        translator.DoMotion(nullptr, &sink);
        translator.LoadBuffer(job.data(), static_cast<int>(job.size()), 0, static_cast<int>(job.size()));
        long position = -1;
        translator.StepTo(position, false, true);
    }
    return sink.texts;
}
