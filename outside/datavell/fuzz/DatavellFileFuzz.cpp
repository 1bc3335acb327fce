// Bounded fuzz run of the DBI file reader: a valid DBI file is damaged (bytes changed, cut short, pages
// swapped) or replaced by random bytes, then opened, walked to its end and searched for a module. Checked:
// nothing crashes (ASan/UBSan), Open answers one of its four codes, and only a usable file can be walked.
//
// Usage: DatavellFileFuzz [--seed=N] [--count=N]

#include "FuzzArguments.h"
#include "DatavellControl.h"
#include "DbiFile.h"
#include "DbiModuleReader.h"
#include "FileBytes.h"
#include "TempFolder.h"

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace {

std::string Damaged(const std::string& valid, std::mt19937& random) {
    std::string bytes = valid;
    switch (random() % 4) {
    case 0:
        for (int n = 1 + static_cast<int>(random() % 8); n > 0; --n) bytes[random() % bytes.size()] = static_cast<char>(random());
        break;
    case 1: bytes.resize(random() % bytes.size()); break;
    case 2: {
        std::size_t page = 1024, pages = bytes.size() / page;
        if (pages >= 2) {
            std::size_t a = random() % pages, b = random() % pages;
            for (std::size_t i = 0; i < page; ++i) std::swap(bytes[a * page + i], bytes[b * page + i]);
        }
        break;
    }
    default:
        bytes.assign(random() % 8192, '\0');
        for (char& c : bytes) c = static_cast<char>(random());
        break;
    }
    return bytes;
}

// Opens one file and walks its modules: a usable file is walked to its end, a refused one not at all.
bool CheckOne(const std::string& path, unsigned i) {
    DatavellControl datavell;
    long result = datavell.Open(path, 1.1);
    if (result < 0 || result > 3) {
        std::fprintf(stderr, "DatavellFileFuzz: Open answered %ld (iteration %u)\n", result, i);
        return false;
    }
    try {
        datavell.SetTableName("MODULE");
        for (datavell.MoveFirst(0); datavell.IsEndOfTable() == 0; datavell.MoveNext()) {
            datavell.Name();
            datavell.Number();
            datavell.Version();
        }
        if (result != 0) {
            std::fprintf(stderr, "DatavellFileFuzz: a refused file was walked (iteration %u)\n", i);
            return false;
        }
    } catch (const DatavellError&) {
        if (result == 0) {
            std::fprintf(stderr, "DatavellFileFuzz: a usable file could not be walked (iteration %u)\n", i);
            return false;
        }
    }
    DbiModuleReader::Read(path, "MOTION");
    return true;
}

}  // namespace

#ifdef CNCSUITE_LIBFUZZER

// One DBI file as libFuzzer gives it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = platform::FuzzScratchFolder() + "/fuzz.dbi";
    WriteBytes(path, std::string(reinterpret_cast<const char*>(data), size));
    if (!CheckOne(path, 0))
        std::abort();
    return 0;
}

#else

int main(int argc, char** argv) {
    const auto arguments = platform::ReadFuzzArguments(argc, argv, {33, 400, {}});
    if (!arguments)
        return 2;
    const auto iterations = static_cast<unsigned>(arguments->count);
    std::mt19937 random(arguments->seed);
    TempFolder folder;
    std::string validPath = folder / "valid.dbi";
    std::string module(5000, 'm');
    DbiFile::Write(validPath, "1.1", "RQ32",
                   {{{"FIRMWARE", 1, "3.10", 0}, "", module}, {{"PARAMS", 2, "1.0", 0}, "", "p"},
                    {{"MOTION", 3, "2.0", 0}, "", std::string(3000, '\xAD')}});
    const std::string valid = ReadBytes(validPath);
    std::string path = folder / "damaged.dbi";
    for (unsigned i = 0; i < iterations; ++i) {
        WriteBytes(path, Damaged(valid, random));
        if (!CheckOne(path, i))
            return 1;
    }
    return 0;
}

#endif
