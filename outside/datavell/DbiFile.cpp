/*
 * Reads and writes DBI files through SQLite. Read opens a file read-only, checks its tables and
 * format version, and checks that the file's length matches its pages and that the pages are
 * sound, then lists the modules without their bytes. ReadModule fetches one module's bytes.
 * ReadModules reads every module's bytes in one read transaction and runs SQLite's integrity
 * check. Write builds the file under a temporary name and renames it over the target.
 */
#include "DbiFile.h"

#include <SqliteConnection.h>

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include <unistd.h>

namespace {

using platform::SqliteConnection;
using platform::SqliteError;

// True only when every wanted name is among the table's columns; extra columns are allowed.
bool HasColumns(SqliteConnection& db, const char* table, std::initializer_list<const char*> wanted) {
    std::vector<std::string> columns = db.TableColumns(table);
    return std::all_of(wanted.begin(), wanted.end(), [&](const char* name) {
        return std::find(columns.begin(), columns.end(), name) != columns.end();
    });
}

// Checks the layout and the format version; fills the file's format and family.
DbiFile::Check CheckLayout(SqliteConnection& db, double leastFormatVersion, DbiContents& contents) {
    // Both tables must have their columns before any row is read; a missing column makes the file
    // foreign, not damaged.
    if (!HasColumns(db, "Info", {"FormatVersion", "FamilyCode"}) ||
        !HasColumns(db, "MODULE", {"Name", "Number", "Version", "Data"})) {
        return DbiFile::Check::NotADbiFile;
    }
    auto info = db.Prepare("SELECT FormatVersion, FamilyCode FROM Info LIMIT 1");
    if (!info.Step()) return DbiFile::Check::NotADbiFile;
    contents.formatVersion = info.Text(0);
    contents.family = info.Text(1);
    auto version = DbiFile::ParseFormatVersion(contents.formatVersion);
    if (!version) return DbiFile::Check::NotADbiFile;
    // Compared as numbers: "1.10" is 1.1, so it meets a least version of 1.1, while "1.0" gives
    // TooOld.
    return *version < leastFormatVersion ? DbiFile::Check::TooOld : DbiFile::Check::Usable;
}

// A cut file can still hold whole tables while its modules' data pages are gone (SQLite reads a missing tail as
// zeros): the file must be as long as its pages, and its pages sound.
bool WholeAndSound(SqliteConnection& db, const std::string& path) {
    auto pages = db.Prepare("PRAGMA page_count");
    auto pageSize = db.Prepare("PRAGMA page_size");
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    // The size must equal page count times page size: 3 pages of 4096 bytes need exactly 12288
    // bytes, so a file cut short or with bytes appended fails, as does a size that cannot be read.
    if (error || !pages.Step() || !pageSize.Step() ||
        static_cast<std::uintmax_t>(pages.Int(0)) * static_cast<std::uintmax_t>(pageSize.Int(0)) != size) {
        return false;
    }
    // quick_check(1) stops at the first problem; a sound file answers a single row "ok".
    auto integrity = db.Prepare("PRAGMA quick_check(1)");
    return integrity.Step() && integrity.Text(0) == "ok";
}

// How long a read waits for another program that writes the file to let go of it.
constexpr auto kLockWait = std::chrono::seconds(1);

// What a failure of SQLite says of the file: no database at all, a file held by a writer, one that cannot be
// opened, or one that is damaged.
DbiFile::Check CheckOf(const SqliteError& error) {
    switch (error.Code()) {
    case SQLITE_NOTADB:
        return DbiFile::Check::NotADbiFile;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return DbiFile::Check::Locked;
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return DbiFile::Check::CannotOpen;
    default:
        return DbiFile::Check::Unreadable;
    }
}

}  // namespace

std::optional<double> DbiFile::ParseFormatVersion(const std::string& text) {
    double value = 0;
    const char* end = text.data() + text.size();
    // Fixed notation only, so exponents are refused, and the whole text must be consumed, so
    // "v1.1" and "1.1 " give nothing. A leading minus parses but is refused by the value check.
    auto [stop, error] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
    if (text.empty() || error != std::errc() || stop != end || !std::isfinite(value) || value < 0) return std::nullopt;
    return value;
}

DbiFile::Check DbiFile::Read(const std::string& path, double leastFormatVersion, DbiContents& contents) {
    try {
        std::error_code error;
        // A missing path or a folder is CannotOpen before SQLite is asked.
        if (!std::filesystem::is_regular_file(path, error)) return Check::CannotOpen;
        SqliteConnection db(path, SqliteConnection::OpenMode::ReadOnly);
        // While a writer holds the file, SQLite retries for up to kLockWait before failing busy,
        // which CheckOf turns into Locked.
        db.SetBusyTimeout(kLockWait);
        DbiContents read;
        // The layout result is held until the soundness check has run, so a damaged file reports
        // Unreadable even when the damage made it look foreign or old.
        Check check = CheckLayout(db, leastFormatVersion, read);
        // A damaged page can hide a table as well as a module's data: a file whose pages are not sound is
        // damaged, whatever its layout seemed to be.
        if (!WholeAndSound(db, path)) return Check::Unreadable;
        if (check != Check::Usable) return check;
        // length(Data) gives each module's size without loading its bytes; rowid order keeps the
        // file's row order.
        auto rows = db.Prepare("SELECT Name, Number, Version, length(Data) FROM MODULE ORDER BY rowid");
        while (rows.Step()) read.modules.push_back({rows.Text(0), rows.Int(1), rows.Text(2), rows.Int(3)});
        // contents is replaced only here, so every earlier return leaves the caller's value as it
        // was.
        contents = std::move(read);
        return Check::Usable;
    } catch (const SqliteError& error) {
        return CheckOf(error);
    }
}

std::optional<DbiModuleImage> DbiFile::ReadModule(const std::string& path, const std::string& name) {
    try {
        SqliteConnection db(path, SqliteConnection::OpenMode::ReadOnly);
        DbiContents contents;
        // A least version of 0 accepts any format version that parses; this path makes none of
        // Read's length and page checks.
        if (CheckLayout(db, 0.0, contents) != Check::Usable) return std::nullopt;
        // Name is compared with = on TEXT, so "firmware" does not find "FIRMWARE"; among duplicate
        // names the lowest rowid wins.
        auto row = db.Prepare("SELECT Name, Number, Version, Data FROM MODULE WHERE Name = ?1 ORDER BY rowid LIMIT 1");
        row.Bind(1, name);
        if (!row.Step()) return std::nullopt;
        std::vector<std::uint8_t> bytes = row.Bytes(3);
        DbiModuleImage image{{row.Text(0), row.Int(1), row.Text(2), static_cast<std::int64_t>(bytes.size())}, contents.family,
                             std::string(bytes.begin(), bytes.end())};
        return image;
    } catch (const SqliteError&) {
        return std::nullopt;
    }
}

namespace {

// A module's rowid and name, listed before any bytes are read, so later messages can name it.
struct ModuleRow {
    std::int64_t rowid = 0;
    std::string name;
};

// The module whose row the integrity check names ("On tree page P cell C: ..."): the MODULE table's leaf pages
// in tree order, each with its cells in rowid order, give the row's place. Empty when the message names no
// cell of that table or the pages cannot be listed.
std::string ModuleOfIntegrityMessage(SqliteConnection& db, const std::string& message,
                                     const std::vector<ModuleRow>& modules) {
    long long page = 0;
    long long cell = 0;
    // Only messages that begin with a page and a cell number are placed; any other gives no name.
    if (std::sscanf(message.c_str(), "On tree page %lld cell %lld", &page, &cell) != 2 || cell < 0) return {};
    try {
        // Ordering dbstat's leaf pages of MODULE by path walks them left to right, so their cells
        // follow in rowid order.
        auto leaves = db.Prepare("SELECT pageno, ncell FROM dbstat WHERE name = 'MODULE' AND pagetype = 'leaf' "
                                 "ORDER BY path");
        std::size_t before = 0;
        while (leaves.Step()) {
            if (leaves.Int(0) == page) {
                // For example, leaves holding 3 and 4 cells and a message naming cell 1 of the
                // second leaf give 3 + 1 = 4, the fifth module listed.
                std::size_t index = before + static_cast<std::size_t>(cell);
                return index < modules.size() ? modules[index].name : std::string();
            }
            before += static_cast<std::size_t>(std::max<std::int64_t>(leaves.Int(1), 0));
        }
    } catch (const SqliteError&) {
    }
    return {};
}

}  // namespace

std::string DbiFile::ReadModules(const std::string& path, std::vector<DbiModuleImage>& modules) {
    modules.clear();
    std::vector<ModuleRow> rows;
    std::vector<DbiModuleImage> read;
    std::string current;
    try {
        SqliteConnection db(path, SqliteConnection::OpenMode::ReadOnly);
        // One snapshot of the file: what is checked below is what was read.
        SqliteConnection::Transaction snapshot(db, SqliteConnection::Transaction::Read);
        DbiContents contents;
        // modules stays empty on every early return, since it was cleared and is assigned only
        // after the check passes.
        if (CheckLayout(db, 0.0, contents) != Check::Usable) return "the file is no DBI file";
        {
            auto list = db.Prepare("SELECT rowid, Name FROM MODULE ORDER BY rowid");
            while (list.Step()) rows.push_back({list.Int(0), list.Text(1)});
        }
        for (const ModuleRow& module : rows) {
            // Remembered so that an SQLite exception while reading this row names the module.
            current = module.name;
            auto row = db.Prepare("SELECT length(Data), Data, Number, Version FROM MODULE WHERE rowid = ?1");
            row.Bind(1, module.rowid);
            if (!row.Step()) return "module " + module.name + ": its row cannot be read";
            std::int64_t length = row.Int(0);
            std::vector<std::uint8_t> bytes = row.Bytes(1);
            // A row whose bytes do not match length(Data), such as 9000 expected and 4096 read, is
            // reported with both counts.
            if (length < 0 || static_cast<std::uint64_t>(length) != bytes.size())
                return "module " + module.name + ": " + std::to_string(bytes.size()) + " bytes read of " +
                       std::to_string(length);
            read.push_back({{module.name, row.Int(2), row.Text(3), length}, contents.family,
                            std::string(bytes.begin(), bytes.end())});
        }
        // Cleared so that a failure of the integrity check below names no module.
        current.clear();
        // Reports at most 20 problem lines; a sound file answers a single "ok".
        auto check = db.Prepare("PRAGMA integrity_check(20)");
        std::vector<std::string> problems;
        while (check.Step()) {
            std::string line = check.Text(0);
            if (line != "ok") problems.push_back(line);
        }
        if (problems.empty()) {
            modules = std::move(read);
            return {};
        }
        // The first problem that can be tied to a module names it; otherwise the first problem is
        // reported bare.
        for (const std::string& problem : problems) {
            std::string module = ModuleOfIntegrityMessage(db, problem, rows);
            if (!module.empty()) return "module " + module + ": the integrity check failed (" + problem + ")";
        }
        return "the integrity check failed (" + problems.front() + ")";
    } catch (const SqliteError& error) {
        return (current.empty() ? std::string() : "module " + current + ": ") + error.what();
    }
}

void DbiFile::Write(const std::string& path, const std::string& formatVersion, const std::string& family,
                    const std::vector<DbiModuleImage>& modules) {
    std::filesystem::path target(path);
    // A hidden file beside the target: for dir/rq.dbi the pattern is dir/.rq.dbi.XXXXXX, and a
    // bare file name uses the current folder.
    std::string pattern = (target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path()) /
                          ("." + target.filename().string() + ".XXXXXX");
    // mkstemp fills in the Xs and creates the file empty; it is closed at once because SQLite
    // opens it by name.
    int fd = ::mkstemp(pattern.data());
    if (fd < 0) throw std::runtime_error("cannot create a file beside " + path);
    ::close(fd);
    try {
        {
            SqliteConnection db(pattern, SqliteConnection::OpenMode::ExistingOnly);
            db.Execute("CREATE TABLE Info (FormatVersion TEXT, FamilyCode TEXT);"
                       "CREATE TABLE MODULE (Name TEXT, Number INTEGER, Version TEXT, Data BLOB)");
            SqliteConnection::Transaction transaction(db, SqliteConnection::Transaction::Write);
            db.Prepare("INSERT INTO Info VALUES (?1, ?2)").Bind(1, formatVersion).Bind(2, family).Run();
            for (const DbiModuleImage& image : modules) {
                db.Prepare("INSERT INTO MODULE VALUES (?1, ?2, ?3, ?4)")
                    .Bind(1, image.module.name)
                    .Bind(2, image.module.number)
                    .Bind(3, image.module.version)
                    .BindBlob(4, image.data.data(), image.data.size())
                    .Run();
            }
            transaction.Commit();
        }
        // The target is replaced only once the file is whole; on any failure the temporary file is
        // removed and the target is left as it was.
        std::filesystem::rename(pattern, target);
    } catch (const std::exception& error) {
        std::remove(pattern.c_str());
        throw std::runtime_error("cannot write " + path + ": " + error.what());
    }
}
