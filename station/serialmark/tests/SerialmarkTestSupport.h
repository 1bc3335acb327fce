#pragma once
// Helpers of Serialmark's core tests: a temporary folder, job files made from SQL text, and dates.

#include "SqliteConnection.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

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
