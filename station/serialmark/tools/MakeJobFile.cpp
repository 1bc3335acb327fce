// Makes a job file (or any of Serialmark's database files) from SQL text: makejobfile <sql file> <output file>.
// The file is built beside the output and renamed into place, so a failed build leaves no half-made file.

#include "SqliteConnection.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: makejobfile <sql file> <output file>\n");
        return 2;
    }
    std::ifstream input(argv[1], std::ios::binary);
    if (!input) {
        std::fprintf(stderr, "makejobfile: cannot read %s\n", argv[1]);
        return 1;
    }
    const std::string sql((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
    const std::string output = argv[2];
    const std::string building = output + ".new";
    std::error_code ignored;
    std::filesystem::remove(building, ignored);
    try {
        platform::SqliteConnection db(building);
        db.Execute("PRAGMA journal_mode=DELETE");
        db.Execute(sql);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "makejobfile: %s: %s\n", argv[1], e.what());
        std::filesystem::remove(building, ignored);
        return 1;
    }
    std::filesystem::rename(building, output);
    return 0;
}
