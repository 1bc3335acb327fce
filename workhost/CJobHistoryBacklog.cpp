#include "CJobHistoryBacklog.h"

#include "SqliteConnection.h"
#include "StoredFields.h"
#include "TextFileIo.h"

#include <cerrno>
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

bool CJobHistoryBacklog::Attach(const std::string& file, std::string& error)
{
    m_file = file;
    m_rows.clear();
    int cause = 0;
    const std::optional<std::string> text = ReadFileBytes(file, cause);
    if (!text) {
        if (cause == ENOENT)
            return true;
        error = std::strerror(cause);
        return false;
    }
    auto rows = Parse(*text);
    if (!rows) {
        error = "it holds no list of rows this host wrote";
        return false;
    }
    m_rows = std::move(*rows);
    return true;
}

void CJobHistoryBacklog::Detach()
{
    m_file.clear();
    m_rows.clear();
}

bool CJobHistoryBacklog::Save(std::string& error)
{
    if (m_file.empty()) {
        error = "no database file is open";
        return false;
    }
    if (m_rows.empty()) {
        std::error_code removed;
        std::filesystem::remove(m_file, removed);
        if (removed)
            error = removed.message();
        return !removed;
    }
    return ReplaceFileContents(m_file, Format(m_rows), error);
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
