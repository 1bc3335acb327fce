#pragma once
// Helpers of Serialmark's core tests: a temporary folder, job files made from SQL text, and dates.

#include "CConfigRegistry.h"
#include "IClock.h"
#include "SqliteConnection.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace serialmark::test {

class TempFolder {
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "serialmark-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            ADD_FAILURE() << "mkdtemp failed";
        }
        m_path = pattern;
    }
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string File(const std::string& name) const { return (m_path / name).string(); }
    std::string WithSeparator() const { return m_path.string() + "/"; }
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// The current layout of a job file, version 4.23, without rows.
inline constexpr const char* kCurrentLayout = R"(
CREATE TABLE JobParameters (Diameter REAL, Units INTEGER, XReps INTEGER, XIncrement REAL, YReps INTEGER,
    YIncrement REAL, Feedrate REAL);
CREATE TABLE SerialNumber (Priority INTEGER, SNRule TEXT, Pause INTEGER, XPos REAL, YPos REAL, Height REAL,
    XRef TEXT, YRef TEXT, Spindle TEXT, Font TEXT, Rotation INTEGER);
CREATE TABLE TextItems (Priority INTEGER, TheText TEXT, Pause INTEGER, XPos REAL, YPos REAL, Height REAL,
    XRef TEXT, YRef TEXT, Spindle TEXT, Font TEXT, Rotation INTEGER);
CREATE TABLE GraphicItems (Priority INTEGER, GraphicFile TEXT, Pause INTEGER, XPos REAL, YPos REAL, Height REAL,
    Spindle TEXT, Rotation INTEGER);
CREATE TABLE Log (EventTime TEXT, UserID TEXT, SerialNumber TEXT, CycleTime INTEGER, Status TEXT);
CREATE TABLE Version (Version TEXT);
INSERT INTO Version VALUES ('4.23');
)";

// Makes the file `path` from SQL text (in the rollback-journal mode the station uses).
inline void MakeDatabase(const std::string& path, const std::string& sql)
{
    platform::SqliteConnection db(path);
    db.Execute("PRAGMA journal_mode=DELETE");
    db.Execute(sql);
}

inline std::string ReadBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::string& path, const std::string& text)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A font folder "FONT" in `data` whose characters `characters` each draw `glyph`, with equal advances, and the
// logo "logo.plt" beside it.
inline void WriteTestFont(const TempFolder& data, const std::string& characters, const std::string& glyph)
{
    std::string metrics = "[Font Metrics]\nSetHeight=2000\n[Char Metrics]\n";
    for (const char c : characters) {
        metrics += std::to_string(static_cast<int>(c)) + "=100,800,100,0,0,0,0\n";
        char name[16];
        std::snprintf(name, sizeof name, "%03d.plt", c);
        WriteFile(data.File(std::string("FONT/") + name), glyph);
    }
    WriteFile(data.File("FONT/METRICS.FM"), metrics);
    WriteFile(data.File("logo.plt"), "SP1;PU0,0;PD100,100;\n");
}

// The job "Part" of the station tests: a grid of xReps x yReps parts, each with its serial number SN-%4d (priority
// 1, at (1, 1)), the text "N-1" and the logo, in the font "FONT" (WriteTestFont); `logRows` are SQL statements
// that fill its Log.
inline void MakePartJob(const std::string& path, int xReps, double dx, int yReps, double dy,
                        const std::string& logRows)
{
    std::filesystem::remove(path);
    const std::string parameters = std::to_string(xReps) + ", " + std::to_string(dx) + ", " +
                                   std::to_string(yReps) + ", " + std::to_string(dy);
    MakeDatabase(path, std::string(kCurrentLayout) +
                           "INSERT INTO JobParameters VALUES (2.5, 0, " + parameters + ", 12.7);"
                           "INSERT INTO SerialNumber VALUES (1, 'SN-%4d', 0, 1.0, 1.0, 0.5, 'Left', 'Bottom', "
                           "'Left', 'FONT', 0);"
                           "INSERT INTO TextItems VALUES (0, 'N-1', 0, 5.0, 0.0, 0.5, 'Left', 'Bottom', 'Left', "
                           "'FONT', 0);"
                           "INSERT INTO GraphicItems VALUES (0, 'logo.plt', 0, 0.0, 0.0, 1.0, 'Left', 0);" +
                           logRows);
}

// A link clock whose fixed pauses pass at once, while the link's waits for an answer from the controller still
// run in real time (they poll the port until their deadline).
class SkippingClock final : public platform::IClock {
public:
    TimePoint Now() const override { return std::chrono::steady_clock::now() + m_skipped; }
    void SleepFor(Duration d) override { m_skipped += d; }

private:
    Duration m_skipped{};
};

struct LogRow {
    std::string serial;
    long cycleTime;
    std::string status;
};

// The Log rows that runs wrote, in the order they were added: every row but the job's old ones (status "OLD").
inline std::vector<LogRow> LogRows(const std::string& jobFile)
{
    platform::SqliteConnection db(jobFile);
    auto query =
        db.Prepare("SELECT SerialNumber, CycleTime, Status FROM Log WHERE Status <> 'OLD' ORDER BY rowid");
    std::vector<LogRow> rows;
    while (query.Step()) {
        rows.push_back({query.Text(0), static_cast<long>(query.Int(1)), query.Text(2)});
    }
    return rows;
}

// Damages the job file where its Log lies, so that it opens (its items read well) and fails with "database
// disk image is malformed" once a Log row is wanted: the Log grows over several pages, and four bytes of its
// first page (its page type and the start of its cell count) are overwritten.
inline void DamageTheLog(const std::string& jobFile)
{
    std::int64_t logRoot = 0;
    {
        platform::SqliteConnection db(jobFile);
        db.Execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
                   "INSERT INTO Log SELECT '2026-12-01 08:00:00', 'OP', 'SN-0041', 0, 'OLD' FROM n");
        auto root = db.Prepare("SELECT rootpage FROM sqlite_master WHERE name = 'Log'");
        ASSERT_TRUE(root.Step());
        logRoot = root.Int(0);
    }
    std::fstream file(jobFile, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp((logRoot - 1) * 4096);
    file.write("\x07\x07\x07\x07", 4);
}

// The registry's default connection "0001": a serial port at 19200 baud, no parity.
inline void SetSerialDefaultConnection()
{
    CConfigRegistry config;
    config.SetDefaultConnection("0001");
    config.SetType("0001", 1);
    config.SetPort("0001", "COM1");
    config.SetBaud("0001", 19200);
    config.SetParity("0001", 0);
}

inline std::tm Date(int year, int month, int day, int hour = 12, int minute = 0, int second = 0)
{
    std::tm date{};
    date.tm_year = year - 1900;
    date.tm_mon = month - 1;
    date.tm_mday = day;
    date.tm_hour = hour;
    date.tm_min = minute;
    date.tm_sec = second;
    return date;
}

}  // namespace serialmark::test
