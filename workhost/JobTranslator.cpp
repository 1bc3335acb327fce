#include "JobTranslator.h"

#include "Translate.h"

#include <fmt/format.h>

#include <algorithm>
#include <climits>
#include <memory>

namespace {

// Collects the controller text the motion device sends.
class TextCollector final : public ITranslatorSink {
public:
    std::string text;
    long Notify(TranslatorNotify& record) override
    {
        if (record.event != TranslatorEvent::kText || record.text == nullptr || record.value < 0)
            return 0;
        text.append(record.text, static_cast<std::size_t>(record.value));
        return record.value;
    }
};

long LineOf(const std::string& job, long position)
{
    position = std::clamp<long>(position, 0, static_cast<long>(job.size()));
    return 1 + static_cast<long>(std::count(job.begin(), job.begin() + position, '\n'));
}

std::unique_ptr<CTranslator> TranslatorFor(JobFileType type, const char* project)
{
    if (type == JobFileCnc)
        return std::make_unique<CCNCTranslator>(project, 0);
    return std::make_unique<CPlotConverter>(project);
}

const char* LanguageName(JobFileType type)
{
    return type == JobFileCnc ? "G&M code program" : "HPGL plot";
}

const char* OpeningCommand(JobFileType type)
{
    return type == JobFileCnc ? "M90" : "IN";
}

}  // namespace

JobTranslator::Result JobTranslator::Translate(const std::string& job, JobFileType type,
                                               const std::string& projectFile)
{
    Result result;
    if (job.size() > static_cast<std::size_t>(INT_MAX)) {
        result.failures.push_back({0, "the job is larger than the translator can read (2 GB)"});
        return result;
    }
    TextCollector collector;
    {
        // The translator ends before the text is taken: its device may still send the end of an open plot.
        std::unique_ptr<CTranslator> translator = TranslatorFor(type, projectFile.empty() ? nullptr : projectFile.c_str());
        translator->SetFailureHandler([&](long position, const std::string& reason) {
            result.failures.push_back({LineOf(job, position), reason});
        });
        if (!translator->DoMotion(nullptr, &collector)) {
            result.failures.push_back({0, "the translator could not open its output"});
            return result;
        }
        if (!job.empty()) {
            const int length = static_cast<int>(job.size());
            translator->LoadBuffer(job.data(), length, 0, length);
            long position = -1;
            translator->StepTo(position, false, true);
        }
    }
    result.text = std::move(collector.text);
    return result;
}

std::string JobTranslator::TranslateOrThrow(const std::string& job, JobFileType type, const std::string& projectFile)
{
    Result result = Translate(job, type, projectFile);
    if (result.failures.empty() && !result.text.empty())
        return std::move(result.text);
    if (result.failures.empty())
        throw ComtrellError(comtrell::kErrTranslate,
                            fmt::format("The {} holds nothing the machine could run (no {} opens it); nothing "
                                        "was sent",
                                        LanguageName(type), OpeningCommand(type)));
    std::string named;
    for (std::size_t i = 0; i < result.failures.size() && i < kNamedFailures; ++i) {
        const Failure& failure = result.failures[i];
        named += failure.line > 0 ? fmt::format("\nline {}: {}", failure.line, failure.reason)
                                  : fmt::format("\n{}", failure.reason);
    }
    if (result.failures.size() > kNamedFailures)
        named += fmt::format("\n... and {} more", result.failures.size() - kNamedFailures);
    throw ComtrellError(comtrell::kErrTranslate,
                        fmt::format("The translator refused {} command(s) of the {}; nothing was sent:{}",
                                    result.failures.size(), LanguageName(type), named));
}

std::function<std::string(const std::string&, JobFileType)> JobTranslator::ForControl(IComtrell& control)
{
    return [&control](const std::string& job, JobFileType type) {
        return TranslateOrThrow(job, type, control.GetProjectFile());
    };
}
