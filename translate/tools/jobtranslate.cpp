// jobtranslate FILE [PROJECT] [--preview]: what a plot or a G&M code program becomes (a text with M90 at the
// start of a line is G&M code, one with an IN command a plot). Prints the controller texts, one a line, or with
// --preview the preview records. Every command that fails is named on stderr with its line and reason, and the
// exit code is then 1: a person checking a program learns what the machine would not do.
// PROJECT: a file that exists (relative to the current folder, or with a folder); a bare name that does not
// exist here names a file of the suite's data folder, as the job tools read it.

#include "PrivateProfile.h"
#include "ProjectFileCheck.h"
#include "StillFileReading.h"
#include "Translate.h"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

class TextPrinter final : public ITranslatorSink {
public:
    long Notify(TranslatorNotify& record) override
    {
        if (record.event != TranslatorEvent::kText)
            return 0;
        std::string text(record.text, static_cast<std::size_t>(record.value));
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
        fmt::print("{}\n", text);
        return record.value;
    }
};

class RecordPrinter final : public ITranslatorSink {
public:
    long Notify(TranslatorNotify& record) override
    {
        const double* a = record.first;
        const double* b = record.second;
        switch (record.event) {
        case TranslatorEvent::kBegin: fmt::print("begin\n"); break;
        case TranslatorEvent::kEnd: fmt::print("end\n"); break;
        case TranslatorEvent::kSegment:
            fmt::print("segment {:.3f} {:.3f} {:.3f} {:.3f} {:.3f} {:.3f} {:06X}\n", a[0], a[1], a[2], b[0], b[1], b[2],
                       record.colour);
            break;
        case TranslatorEvent::kExtents:
            fmt::print("extents {:.3f} {:.3f} {:.3f} {:.3f} {:.3f} {:.3f}\n", a[0], a[1], a[2], b[0], b[1], b[2]);
            break;
        default: break;
        }
        return 0;
    }
};

class Silent final : public ITranslatorSink {
public:
    long Notify(TranslatorNotify&) override { return 0; }
};

// The line (from 1) on which a position of the job lies.
long LineOf(const std::string& job, long position)
{
    position = std::clamp<long>(position, 0, static_cast<long>(job.size()));
    return 1 + static_cast<long>(std::count(job.begin(), job.begin() + position, '\n'));
}

// The named project file, or empty (with the reason printed) when it is a symbolic link to nothing: the
// translator would read a missing file as every default, where the converters refuse it.
std::string NamedProjectFile(const std::string& path)
{
    std::error_code error;
    if (std::filesystem::exists(std::filesystem::status(path, error)))
        return path;
    std::fprintf(stderr, "jobtranslate: %s\n", ProjectFileCheck::Message(path, std::strerror(ENOENT)).c_str());
    return {};
}

// The project file the argument names, or empty (with the reason printed) when there is none. Whatever stands
// under the name is taken as named (a folder or a FIFO too): the translator's check then refuses it by name.
std::string ProjectFilePath(const std::string& argument)
{
    std::error_code error;
    if (std::filesystem::exists(std::filesystem::symlink_status(argument, error)))
        return NamedProjectFile(std::filesystem::absolute(argument, error).string());
    const std::string inDataFolder = PrivateProfile::ProfilePath(argument);
    if (inDataFolder != argument && std::filesystem::exists(std::filesystem::symlink_status(inDataFolder, error)))
        return NamedProjectFile(inDataFolder);
    std::fprintf(stderr, "jobtranslate: project file %s not found (nor in the current folder, nor as %s)\n",
                 argument.c_str(), inDataFolder.c_str());
    return {};
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> paths;
    bool preview = false;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument == "--preview")
            preview = true;
        else
            paths.push_back(argument);
    }
    if (paths.empty() || paths.size() > 2) {
        std::fprintf(stderr, "usage: jobtranslate FILE [PROJECT] [--preview]\n");
        return 2;
    }
    // One version of the program, whole, even when another program rewrites the file meanwhile.
    std::string job;
    if (std::string why; !StillFileReading::ReadWhole(paths[0], job, why)) {
        std::fprintf(stderr, "jobtranslate: cannot read %s: %s\n", paths[0].c_str(), why.c_str());
        return 1;
    }

    std::string projectPath;
    if (paths.size() > 1) {
        projectPath = ProjectFilePath(paths[1]);
        if (projectPath.empty())
            return 1;
    }
    const char* project = projectPath.empty() ? nullptr : projectPath.c_str();
    const int type = CTranslator::GetTranFileType(job.data(), static_cast<long>(job.size()));
    if (type == 0) {
        std::fprintf(stderr,
                     "jobtranslate: %s is neither a G&M code program (no line starts with M90) nor an HPGL plot "
                     "(no IN command): nothing to translate\n",
                     paths[0].c_str());
        return 1;
    }

    TextPrinter texts;
    RecordPrinter records;
    Silent status;
    std::unique_ptr<CTranslator> translator;
    if (type == 1)
        translator = std::make_unique<CCNCTranslator>(project, 0);
    else
        translator = std::make_unique<CPlotConverter>(project);
    int failures = 0;
    translator->SetFailureHandler([&](long position, const std::string& reason) {
        std::fflush(stdout);  // the failure stands after the texts sent before it
        std::fprintf(stderr, "%s:%ld: %s\n", paths[0].c_str(), LineOf(job, position), reason.c_str());
        ++failures;
    });
    if (!translator->ProjectRefusal().empty()) {
        std::fprintf(stderr, "jobtranslate: %s\n", translator->ProjectRefusal().c_str());
        return 1;
    }
    if (translator->ProjectEmpty())
        std::fprintf(stderr, "jobtranslate: %s\n", ProjectFileCheck::EmptyNotice(projectPath).c_str());
    bool ready = preview ? translator->DoVideo(&records, &status) : translator->DoMotion(nullptr, &texts);
    if (!ready)
        return 1;
    translator->LoadBuffer(job.data(), static_cast<int>(job.size()), 0, static_cast<int>(job.size()));
    long position = -1;
    translator->StepTo(position, true, true);
    translator.reset();  // its end may still send the end of an open plot
    if (failures > 0) {
        std::fprintf(stderr, "jobtranslate: %d command%s of %s failed and moved nothing\n", failures,
                     failures == 1 ? "" : "s", paths[0].c_str());
        return 1;
    }
    return 0;
}
