/*
 * Runs a CNC or HPGL job through a translator and gathers the text its motion device emits into a
 * TextCollector, while two callbacks turn the byte position of each refused or passed-over command
 * into a line number. Translate only collects results. TranslateOrThrow turns an empty or refused
 * result into a ComtrellError and reports passed-over commands to the note. ForControl binds a
 * control so that each call reads that control's project file.
 */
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
        // Keeps only text events that carry a buffer and a non-negative length, and returns the
        // byte count it appended; it returns 0 for anything it ignores.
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

std::unique_ptr<CTranslator> TranslatorFor(JobFileType type, const char* project,
                                           const CPlotConverter::PassedOverHandler& passedOver)
{
    // A CNC job gets the CNC translator, and every other type goes to the plot converter, which is
    // the only one given the passed-over handler.
    if (type == JobFileCnc)
        return std::make_unique<CCNCTranslator>(project, 0);
    auto plot = std::make_unique<CPlotConverter>(project);
    plot->SetPassOverUnknown(passedOver);
    return plot;
}

std::string Listed(const std::vector<JobTranslator::Failure>& items)
{
    std::string named;
    // Names at most kNamedFailures items, and a line of 0 means the failure has no place in the
    // job, so only its reason is shown.
    for (std::size_t i = 0; i < items.size() && i < JobTranslator::kNamedFailures; ++i) {
        const JobTranslator::Failure& item = items[i];
        named += item.line > 0 ? fmt::format("\nline {}: {}", item.line, item.reason)
                               : fmt::format("\n{}", item.reason);
    }
    // With 7 failures, the first 5 are named and "... and 2 more" follows.
    if (items.size() > JobTranslator::kNamedFailures)
        named += fmt::format("\n... and {} more", items.size() - JobTranslator::kNamedFailures);
    return named;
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
    // The length reaches the translator as an int, so a job above INT_MAX bytes is refused before
    // any translator is made.
    if (job.size() > static_cast<std::size_t>(INT_MAX)) {
        result.failures.push_back({0, "the job is larger than the translator can read (2 GB)"});
        return result;
    }
    TextCollector collector;
    {
        // The translator ends before the text is taken: its device may still send the end of an open plot.
        std::unique_ptr<CTranslator> translator =
            TranslatorFor(type, projectFile.empty() ? nullptr : projectFile.c_str(),
                          [&](long position, const std::string& command) {
                              // Records each passed-over command with its line while the job is
                              // stepped through.
                              result.passedOver.push_back({LineOf(job, position), command});
                          });
        translator->SetFailureHandler([&](long position, const std::string& reason) {
            result.failures.push_back({LineOf(job, position), reason});
        });
        // A project file the translator refused ends the run before any motion is opened, and its
        // text is the only failure.
        if (!translator->ProjectRefusal().empty()) {
            result.failures.push_back({0, translator->ProjectRefusal()});
            return result;
        }
        // The collector becomes the motion device's sink, and failing to open it is the other
        // failure that has no line.
        if (!translator->DoMotion(nullptr, &collector)) {
            result.failures.push_back({0, "the translator could not open its output"});
            return result;
        }
        // An empty job is never loaded, so it yields no text and no failures, which
        // TranslateOrThrow reports as nothing to run.
        if (!job.empty()) {
            const int length = static_cast<int>(job.size());
            // Loads the whole job as one buffer and lets the translator step through it, while
            // failures and passed-over commands arrive through the handlers.
            translator->LoadBuffer(job.data(), length, 0, length);
            long position = -1;
            translator->StepTo(position, false, true);
        }
    }
    result.text = std::move(collector.text);
    return result;
}

std::string JobTranslator::TranslateOrThrow(const std::string& job, JobFileType type, const std::string& projectFile,
                                            const Note& note)
{
    Result result = Translate(job, type, projectFile);
    // Success needs both no failures and some text, and passed-over commands are only reported,
    // never a reason to refuse.
    if (result.failures.empty() && !result.text.empty()) {
        if (note && !result.passedOver.empty())
            note(fmt::format("The {} held {} command(s) outside the HPGL table; they were passed over:{}",
                             LanguageName(type), result.passedOver.size(), Listed(result.passedOver)));
        return std::move(result.text);
    }
    // No failures but no text means nothing opened a program, so the error names the command (M90
    // or IN) that would have.
    if (result.failures.empty())
        throw ComtrellError(comtrell::kErrTranslate,
                            fmt::format("The {} holds nothing the machine could run (no {} opens it); nothing "
                                        "was sent",
                                        LanguageName(type), OpeningCommand(type)));
    throw ComtrellError(comtrell::kErrTranslate,
                        fmt::format("The translator refused {} command(s) of the {}; nothing was sent:{}",
                                    result.failures.size(), LanguageName(type), Listed(result.failures)));
}

std::function<std::string(const std::string&, JobFileType)> JobTranslator::ForControl(IComtrell& control, Note note)
{
    // The control is captured by reference, so it must outlive the returned function, and its
    // project file is read at each call rather than when the function is made.
    return [&control, note = std::move(note)](const std::string& job, JobFileType type) {
        return TranslateOrThrow(job, type, control.GetProjectFile(), note);
    };
}
