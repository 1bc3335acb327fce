// jobtranslate FILE [PROJECT] [--preview]: what a plot or a G&M code program becomes (a text with M90 at the
// start of a line is G&M code). Prints the controller texts, one a line, or with --preview the preview records.

#include "Translate.h"

#include <fmt/format.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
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
    std::ifstream file(paths[0], std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "jobtranslate: cannot read %s\n", paths[0].c_str());
        return 1;
    }
    std::ostringstream bytes;
    bytes << file.rdbuf();
    const std::string job = bytes.str();

    TextPrinter texts;
    RecordPrinter records;
    Silent status;
    const char* project = paths.size() > 1 ? paths[1].c_str() : nullptr;
    std::unique_ptr<CTranslator> translator;
    if (CTranslator::GetTranFileType(job.data(), static_cast<long>(job.size())) == 1)
        translator = std::make_unique<CCNCTranslator>(project, 0);
    else
        translator = std::make_unique<CPlotConverter>(project);
    bool ready = preview ? translator->DoVideo(&records, &status) : translator->DoMotion(nullptr, &texts);
    if (!ready)
        return 1;
    if (!job.empty()) {
        translator->LoadBuffer(job.data(), static_cast<int>(job.size()), 0, static_cast<int>(job.size()));
        long position = -1;
        translator->StepTo(position, true, true);
    }
    return 0;
}
