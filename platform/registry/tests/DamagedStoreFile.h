#pragma once
// Damages one page inside a hive file, past everything its opening checks (the header, the schema, the root
// key), as a failing disk or a crash in the middle of a copy might: the leaf page of the values that holds a given
// text is overwritten with bytes that are no page at all. The store still opens; the statements that reach that page
// fail with SQLITE_CORRUPT. Call it while no connection holds data of the file that is not yet in it (the
// write-ahead log is folded in first).

#include <sqlite3.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace regtest {

// Returns false (with a test failure) when the text is found in no leaf page past the first.
inline bool DamagePageHolding(const std::string& file, const std::string& text)
{
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    std::vector<char> bytes;
    {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (bytes.size() < 100) {
        ADD_FAILURE() << file << " is no database";
        return false;
    }
    // The page size stands big-endian at offset 16 of the header; 1 means 65536.
    std::size_t pageSize = static_cast<unsigned char>(bytes[16]) << 8 | static_cast<unsigned char>(bytes[17]);
    if (pageSize == 1) {
        pageSize = 65536;
    }
    // A leaf page of an index b-tree (the values' table has no row ids) begins with the byte 0x0A; the text may
    // stand in an interior page too, as the key that divides two leaves, and damaging that would cut off more.
    std::size_t page = 0;
    for (auto found = std::search(bytes.begin(), bytes.end(), text.begin(), text.end()); found != bytes.end();
         found = std::search(found + 1, bytes.end(), text.begin(), text.end())) {
        const std::size_t candidate = static_cast<std::size_t>(found - bytes.begin()) / pageSize;
        if (candidate > 0 && bytes[candidate * pageSize] == '\x0A') {
            page = candidate;
            break;
        }
    }
    if (page == 0) {
        ADD_FAILURE() << "no leaf page past the first of " << file << " holds " << text;
        return false;
    }
    std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(page * pageSize),
              bytes.begin() + static_cast<std::ptrdiff_t>(std::min(bytes.size(), (page + 1) * pageSize)), '\xA5');
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace regtest
