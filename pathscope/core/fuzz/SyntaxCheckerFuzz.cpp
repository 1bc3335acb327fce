// Bounded fuzz run of the syntax checker: mutated CNC texts (bytes flipped, inserted, deleted, lines repeated),
// checked to the end and resumed after every error, and through Validate Job itself. Nothing may crash or read
// past the text, every resumed call must make headway, and every error entry must lie inside the text.

#include "FuzzDriver.h"
#include "CCNCSyntaxChecker.h"
#include "CSyntaxErrorRecorder.h"
#include "JobValidation.h"
#include "SyntaxErrorText.h"

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

const std::vector<std::string> kLines = {
    "M90", "M02", "G00 X0 Y0 T1", "G01 X1.5 Y2 F100", "G02 X1 Y0 I0 J1", "G03 X1 Y1 Z1", "G17", "G19 X1",
    "G26 R1 A0 B0", "G26 R3", "G27 X1 Y1", "G25 A1 B1", "G04 F1", "G41 I1", "G98 P1 D2", "G83 R1 Z-1 D0.5 F1",
    "X2 Y3", "N10 G01 X1", "'comment", "  // late comment", "M03", "G90", "G72 X1 K1", "G00 X1 C anything",
};

std::string Mutate(std::mt19937& random)
{
    std::string text;
    const int lines = static_cast<int>(random() % 40);
    for (int i = 0; i < lines; ++i) {
        text += kLines[random() % kLines.size()];
        switch (random() % 4) {
        case 0: text += "\n"; break;
        case 1: text += "\r"; break;
        default: text += "\r\n"; break;
        }
    }
    const int edits = static_cast<int>(random() % 8);
    for (int e = 0; e < edits && !text.empty(); ++e) {
        const std::size_t at = random() % text.size();
        switch (random() % 3) {
        case 0: text[at] = static_cast<char>(random()); break;
        case 1: text.insert(at, 1, static_cast<char>(random())); break;
        default: text.erase(at, 1); break;
        }
    }
    return text;
}

// One text checked to its end, resumed after every error, and validated as a whole.
bool CheckOne(const std::string& source, std::mt19937& random, long i)
{
    // An exact-size copy, so that a read past the counted characters shows under the sanitizers.
    std::vector<char> text(source.begin(), source.end());
    CSyntaxCheckOptions options;
    options.acceptG70 = random() % 2;
    options.readG73AsG72 = random() % 2;
    options.minimumArcRadius = 0.002;
    CCNCSyntaxChecker checker(&options);
    int offset = 0;
    const int size = static_cast<int>(text.size());
    while (offset < size) {
        CSyntaxErrorRecorder sink;
        int count = size - offset;
        checker.CheckSyntax(text.data() + offset, count, sink);
        if (count <= 0 || count > size - offset) {
            std::fprintf(stderr, "iteration %ld: no headway at offset %d (count %d)\n", i, offset, count);
            return false;
        }
        std::string message;
        SyntaxErrorText(sink.code, message);
        if (message.empty())
            return false;
        offset += count;
    }
    const ValidationReport report = ValidateJobText(source);
    int previousEnd = 0;
    for (const SyntaxErrorEntry& entry : report.entries) {
        if (entry.start < previousEnd || entry.length < 0 || entry.start + entry.length > size) {
            std::fprintf(stderr, "iteration %ld: entry %d+%d outside the text\n", i, entry.start, entry.length);
            return false;
        }
        previousEnd = entry.start + entry.length;
    }
    return true;
}

}  // namespace

#ifdef CNCSUITE_LIBFUZZER

// One job text as libFuzzer gives it, through the syntax checker and Validate Job.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::mt19937 random = platform::FuzzRandomFor(data, size);
    if (!CheckOne(std::string(reinterpret_cast<const char*>(data), size), random, 0))
        std::abort();
    return 0;
}

#else

int main(int argc, char** argv)
{
    return platform::RunFuzzDriver(argc, argv, {1215, 40000, {}}, [](std::mt19937& random, unsigned long i) {
        return CheckOne(Mutate(random), random, static_cast<long>(i));
    });
}

#endif
