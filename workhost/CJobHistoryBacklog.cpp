#include "CJobHistoryBacklog.h"

#include "SqliteConnection.h"
#include "StoredFields.h"
#include "TextFileIo.h"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string_view>
#include <system_error>

namespace {

constexpr std::string_view kHeader = "WorkHost JobHistory rows not yet written 1\n";

// A time a row may hold: up to the end of the year 9999.
constexpr long long kLatestTime = 253402300799;

}  // namespace

std::string CJobHistoryBacklog::Format(const std::vector<Row>& rows)
{
    std::string text(kHeader);
    for (const Row& row : rows) {
        text += row.code;
        text += '\t';
        if (row.start)
            text += std::to_string(static_cast<std::int64_t>(*row.start));
        text += '\t';
        text += std::to_string(static_cast<std::int64_t>(row.stop));
        text += '\t';
        if (row.machineSeconds)
            text += std::to_string(static_cast<std::int64_t>(*row.machineSeconds));
        text += '\t';
        text += storedfields::Escape(row.jobName);
        text += '\n';
    }
    return text;
}

std::optional<std::vector<CJobHistoryBacklog::Row>> CJobHistoryBacklog::Parse(const std::string& text)
{
    std::string_view rest = text;
    if (!rest.starts_with(kHeader))
        return std::nullopt;
    rest.remove_prefix(kHeader.size());
    std::vector<Row> rows;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        if (end == std::string_view::npos || rows.size() >= kMaxRows)
            return std::nullopt;   // a line cut off, or far more than this host ever keeps
        const std::vector<std::string_view> fields = storedfields::Split(rest.substr(0, end));
        rest.remove_prefix(end + 1);
        if (fields.size() != 5 || fields[0].size() != 1)
            return std::nullopt;
        Row row;
        row.code = fields[0][0];
        if (!fields[1].empty()) {
            const auto start = storedfields::Integer(fields[1], 0, kLatestTime);
            if (!start)
                return std::nullopt;
            row.start = static_cast<std::time_t>(*start);
        }
        const auto stop = storedfields::Integer(fields[2], 0, kLatestTime);
        if (!stop)
            return std::nullopt;
        row.stop = static_cast<std::time_t>(*stop);
        if (!fields[3].empty()) {
            const auto seconds = storedfields::Integer(fields[3], 0, std::numeric_limits<std::int32_t>::max());
            if (!seconds)
                return std::nullopt;
            row.machineSeconds = static_cast<double>(*seconds);
        }
        auto name = storedfields::Unescape(fields[4]);
        if (!name)
            return std::nullopt;
        row.jobName = std::move(*name);
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string CJobHistoryBacklog::FallbackFileFor(const std::string& databasePath, const std::string& dataFolder)
{
    // FNV-1a: the same name for the same database at every start, whatever the build.
    std::uint64_t hash = 14695981039346656037ull;
    for (const unsigned char c : databasePath) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    char name[64];
    std::snprintf(name, sizeof name, "JobHistory-%016llx.unwritten", static_cast<unsigned long long>(hash));
    return (std::filesystem::path(dataFolder) / name).string();
}

namespace {

// The rows of one file: none when it does not exist; nothing (with `error`) when it cannot be read or is no list.
std::optional<std::vector<CJobHistoryBacklog::Row>> ReadRows(const std::string& file, std::string& error)
{
    int cause = 0;
    const std::optional<std::string> text = ReadFileBytes(file, cause);
    if (!text) {
        if (cause == ENOENT)
            return std::vector<CJobHistoryBacklog::Row>{};
        error = file + ": " + std::strerror(cause);
        return std::nullopt;
    }
    auto rows = CJobHistoryBacklog::Parse(*text);
    if (!rows)
        error = file + ": it holds no list of rows this host wrote";
    return rows;
}

bool StartsWith(const std::vector<CJobHistoryBacklog::Row>& rows, const std::vector<CJobHistoryBacklog::Row>& start)
{
    return rows.size() >= start.size() && std::equal(start.begin(), start.end(), rows.begin());
}

}  // namespace

bool CJobHistoryBacklog::Attach(const std::string& file, const std::string& fallbackFile, std::string& error)
{
    m_file = file;
    m_fallback = fallbackFile;
    m_inFallback = false;
    m_kept = true;
    m_rows.clear();
    // A place that cannot be read is told, and the rows of the other are taken all the same.
    std::string besideError, secondError;
    auto beside = ReadRows(file, besideError);
    auto second = fallbackFile.empty() ? std::vector<Row>{} : ReadRows(fallbackFile, secondError);
    error = besideError.empty() ? secondError : secondError.empty() ? besideError : besideError + "; " + secondError;
    if (!beside)
        beside.emplace();
    if (!second)
        second.emplace();
    // Rows are only ever added at the end of the list, and each save writes the whole list to one of the two
    // places: the longer list holds the shorter one when both come from the same rows.
    if (StartsWith(*second, *beside))
        m_rows = std::move(*second);
    else if (StartsWith(*beside, *second))
        m_rows = std::move(*beside);
    else {
        m_rows = std::move(*beside);
        m_rows.insert(m_rows.end(), second->begin(), second->end());
    }
    m_inFallback = !second->empty();
    return error.empty();
}

void CJobHistoryBacklog::Detach()
{
    m_file.clear();
    m_fallback.clear();
    m_inFallback = false;
    m_kept = true;
    m_rows.clear();
}

bool CJobHistoryBacklog::Save(std::string& error)
{
    if (m_file.empty()) {
        error = "no database file is open";
        m_kept = false;
        return false;
    }
    const auto remove = [](const std::string& file) {
        std::error_code removed;
        if (!file.empty())
            std::filesystem::remove(file, removed);
        return removed;
    };
    if (m_rows.empty()) {
        const std::error_code besideError = remove(m_file);
        const std::error_code secondError = remove(m_fallback);
        m_inFallback = false;
        m_kept = true;
        if (besideError)
            error = besideError.message();
        else if (secondError)
            error = secondError.message();
        return !besideError && !secondError;
    }
    const std::string text = Format(m_rows);
    std::string besideError;
    if (ReplaceFileContents(m_file, text, besideError)) {
        // One place holds the rows: an older list in the second place would be read again with them.
        remove(m_fallback);
        m_inFallback = false;
        m_kept = true;
        return true;
    }
    std::string secondError = "no second place";
    if (!m_fallback.empty()) {
        std::error_code made;
        std::filesystem::create_directories(std::filesystem::path(m_fallback).parent_path(), made);
        if (ReplaceFileContents(m_fallback, text, secondError)) {
            remove(m_file);
            m_inFallback = true;
            m_kept = true;
            return true;
        }
    }
    error = m_fallback.empty() ? fmt::format("{}: {}", m_file, besideError)
                               : fmt::format("{}: {}; {}: {}", m_file, besideError, m_fallback, secondError);
    m_kept = false;
    return false;
}

std::string CJobHistoryBacklog::Describe() const
{
    std::string text;
    for (const Row& row : m_rows) {
        if (!text.empty())
            text += '\n';
        text += fmt::format("{} ({}, ended {})", row.jobName, CJobHistoryDatabase::StatusText(row.code),
                            CJobHistoryDatabase::FormatLocalTime(row.stop));
    }
    return text;
}

bool CJobHistoryBacklog::Add(Row row, std::string& error)
{
    m_rows.push_back(std::move(row));
    return Save(error);
}

bool CJobHistoryBacklog::SetLastMachineTime(double seconds, std::string& error)
{
    if (m_rows.empty() || !(seconds >= 0 && seconds <= std::numeric_limits<std::int32_t>::max()))
        return false;
    m_rows.back().machineSeconds = std::floor(seconds);
    return Save(error);
}

std::size_t CJobHistoryBacklog::WriteInto(CJobHistoryDatabase& database)
{
    if (m_rows.empty() || !database.IsOpen())
        return 0;
    {
        platform::SqliteConnection::Transaction write(*database.Connection(),
                                                      platform::SqliteConnection::Transaction::Write);
        for (const Row& row : m_rows) {
            const std::int64_t id = database.AddJob(row.jobName, row.start, row.stop, row.code);
            if (row.machineSeconds)
                database.SetMachineTime(id, *row.machineSeconds);
        }
        write.Commit();
    }
    const std::size_t written = m_rows.size();
    m_rows.clear();
    std::string ignored;
    Save(ignored);
    return written;
}
