#include "CJobHistoryBacklog.h"

#include "LockWithin.h"
#include "SqliteConnection.h"
#include "StoredFields.h"
#include "TextFileIo.h"

#include <fmt/format.h>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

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

namespace {

// The lock every WorkHost takes before it reads, changes or writes the kept rows of one database: a file of its
// own beside the backlog (the backlog itself is replaced by a rename, so it has no lasting inode to lock), or
// beside the second place when the database's folder takes no file. Where neither can be made, the rows are
// changed unlocked, as one WorkHost alone may.
class BacklogLock {
public:
    BacklogLock(const std::vector<std::string>& files, std::chrono::milliseconds patience)
    {
        for (const std::string& file : files) {
            if (file.empty())
                continue;
            std::error_code made;
            std::filesystem::create_directories(std::filesystem::path(file).parent_path(), made);
            m_fd = ::open(CJobHistoryBacklog::LockFileFor(file).c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
            if (m_fd >= 0) {
                m_path = CJobHistoryBacklog::LockFileFor(file);
                break;
            }
        }
        if (m_fd < 0)
            return;
        const LockOutcome outcome =
            LockWithin(patience, [this] { return ::flock(m_fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno; });
        if (outcome == LockOutcome::kHeld)
            return;
        // Another WorkHost kept it too long, or a file system without locks (as unlocked).
        m_busy = outcome == LockOutcome::kBusy;
        ::close(m_fd);
        m_fd = -1;
    }
    ~BacklogLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);   // lets go of the lock
    }
    BacklogLock(const BacklogLock&) = delete;
    BacklogLock& operator=(const BacklogLock&) = delete;

    // Another WorkHost held it past the patience.
    bool Busy() const { return m_busy; }
    std::string BusyText() const
    {
        return fmt::format("{}: another WorkHost kept the rows locked for too long", m_path);
    }

private:
    int m_fd = -1;
    bool m_busy = false;
    std::string m_path;
};

}  // namespace

std::vector<CJobHistoryBacklog::Row> CJobHistoryBacklog::ReadKept(std::string& error)
{
    // A place that cannot be read is told, and the rows of the other are taken all the same.
    std::string besideError, secondError;
    auto beside = ReadRows(m_file, besideError);
    auto second = m_fallback.empty() ? std::vector<Row>{} : ReadRows(m_fallback, secondError);
    error = besideError.empty() ? secondError : secondError.empty() ? besideError : besideError + "; " + secondError;
    const bool unread = !beside || !second;
    if (!beside)
        beside.emplace();
    if (!second)
        second.emplace();
    m_inFallback = !second->empty();
    // Each save writes the whole list to one of the two places and removes the other: the longer list holds the
    // shorter one when both come from the same rows (the removal failed).
    std::vector<Row> rows;
    if (StartsWith(*second, *beside)) {
        rows = std::move(*second);
    } else if (StartsWith(*beside, *second)) {
        rows = std::move(*beside);
    } else {
        rows = std::move(*beside);
        rows.insert(rows.end(), second->begin(), second->end());
    }
    // A place that cannot be read is no empty place: the rows last seen in the files that are not among those read
    // now are kept (the next save puts them where they can be read).
    if (unread) {
        std::vector<Row> read = rows;
        for (const Row& seen : m_seen) {
            const auto found = std::find(read.begin(), read.end(), seen);
            if (found != read.end())
                read.erase(found);
            else
                rows.push_back(seen);
        }
    }
    m_seen = rows;
    return rows;
}

bool CJobHistoryBacklog::Attach(const std::string& file, const std::string& fallbackFile, std::string& error)
{
    m_file = file;
    m_fallback = fallbackFile;
    m_inFallback = false;
    m_kept = true;
    m_held.clear();
    m_seen.clear();
    m_lastAdded.reset();
    m_rows = ReadKept(error);
    return error.empty();
}

void CJobHistoryBacklog::Detach()
{
    m_file.clear();
    m_fallback.clear();
    m_inFallback = false;
    m_kept = true;
    m_rows.clear();
    m_held.clear();
    m_seen.clear();
    m_lastAdded.reset();
}

bool CJobHistoryBacklog::WriteKept(const std::vector<Row>& rows, std::string& error)
{
    const auto remove = [](const std::string& file) {
        std::error_code removed;
        if (!file.empty())
            std::filesystem::remove(file, removed);
        return removed;
    };
    if (rows.empty()) {
        const std::error_code besideError = remove(m_file);
        const std::error_code secondError = remove(m_fallback);
        m_inFallback = false;
        if (besideError)
            error = besideError.message();
        else if (secondError)
            error = secondError.message();
        return !besideError && !secondError;
    }
    const std::string text = Format(rows);
    std::string besideError;
    if (ReplaceFileContents(m_file, text, besideError)) {
        // One place holds the rows: an older list in the second place would be read again with them.
        remove(m_fallback);
        m_inFallback = false;
        return true;
    }
    std::string secondError = "no second place";
    if (!m_fallback.empty()) {
        std::error_code made;
        std::filesystem::create_directories(std::filesystem::path(m_fallback).parent_path(), made);
        if (ReplaceFileContents(m_fallback, text, secondError)) {
            remove(m_file);
            m_inFallback = true;
            return true;
        }
    }
    error = m_fallback.empty() ? fmt::format("{}: {}", m_file, besideError)
                               : fmt::format("{}: {}; {}: {}", m_file, besideError, m_fallback, secondError);
    return false;
}

bool CJobHistoryBacklog::Update(const std::function<void(std::vector<Row>&)>& change, std::string& error)
{
    if (m_file.empty()) {
        change(m_held);
        m_rows = m_held;
        error = "no database file is open";
        m_kept = false;
        return false;
    }
    const BacklogLock lock({m_file, m_fallback}, m_patience);
    if (lock.Busy()) {
        // The files are another WorkHost's for now: the change waits in memory for the next that gets the lock.
        change(m_held);
        std::string unread;
        m_rows = ReadKept(unread);   // replaced whole by a rename: readable without the lock
        m_rows.insert(m_rows.end(), m_held.begin(), m_held.end());
        error = lock.BusyText();
        m_kept = false;
        return false;
    }
    std::string unread;
    std::vector<Row> rows = ReadKept(unread);
    const std::size_t inFiles = rows.size();
    rows.insert(rows.end(), m_held.begin(), m_held.end());
    change(rows);
    m_rows = rows;
    if (WriteKept(rows, error)) {
        m_held.clear();
        m_seen = rows;
        m_kept = true;
        return true;
    }
    // The files keep what they held; what they could not take waits in memory.
    m_held.assign(rows.begin() + static_cast<std::ptrdiff_t>(std::min(inFiles, rows.size())), rows.end());
    m_kept = m_held.empty();
    return false;
}

bool CJobHistoryBacklog::Save(std::string& error)
{
    return Update([](std::vector<Row>&) {}, error);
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
    m_lastAdded = row;
    return Update([&](std::vector<Row>& rows) { rows.push_back(std::move(row)); }, error);
}

bool CJobHistoryBacklog::Recode(const std::string& jobName, std::time_t start, char from, char to, std::string& error)
{
    bool found = false;
    const bool kept = Update([&](std::vector<Row>& rows) {
        const auto row = std::find_if(rows.rbegin(), rows.rend(), [&](const Row& kept) {
            return kept.jobName == jobName && kept.start == start && kept.code == from;
        });
        if (row == rows.rend())
            return;
        row->code = to;
        found = true;
    }, error);
    return kept && found;
}

bool CJobHistoryBacklog::SetLastMachineTime(double seconds, std::string& error)
{
    if (!m_lastAdded || !(seconds >= 0 && seconds <= std::numeric_limits<std::int32_t>::max()))
        return false;
    const Row before = *m_lastAdded;
    m_lastAdded->machineSeconds = std::floor(seconds);
    bool found = false;
    const bool kept = Update([&](std::vector<Row>& rows) {
        // The newest row that is this WorkHost's last: another WorkHost's rows may have come after it.
        const auto mine = std::find(rows.rbegin(), rows.rend(), before);
        if (mine == rows.rend())
            return;   // written into the database meanwhile, by another WorkHost
        mine->machineSeconds = m_lastAdded->machineSeconds;
        found = true;
    }, error);
    return kept && found;
}

std::size_t CJobHistoryBacklog::WriteInto(CJobHistoryDatabase& database)
{
    if (!database.IsOpen())
        return 0;
    std::error_code ignored;
    if (m_held.empty() && (m_file.empty() || !std::filesystem::exists(m_file, ignored)) &&
        (m_fallback.empty() || !std::filesystem::exists(m_fallback, ignored))) {
        m_rows.clear();
        return 0;   // nothing kept by any WorkHost: no lock, no file made
    }
    const BacklogLock lock({m_file, m_fallback}, m_patience);
    if (lock.Busy())
        throw platform::SqliteError(SQLITE_BUSY, lock.BusyText());
    std::string unread;
    std::vector<Row> rows = m_file.empty() ? std::vector<Row>{} : ReadKept(unread);
    rows.insert(rows.end(), m_held.begin(), m_held.end());
    m_rows = rows;
    if (rows.empty())
        return 0;
    {
        platform::SqliteConnection::Transaction write(*database.Connection(),
                                                      platform::SqliteConnection::Transaction::Write);
        for (const Row& row : rows) {
            const std::int64_t id = database.AddJob(row.jobName, row.start, row.stop, row.code);
            if (row.machineSeconds)
                database.SetMachineTime(id, *row.machineSeconds);
        }
        write.Commit();
    }
    m_held.clear();
    m_rows.clear();
    m_seen.clear();
    m_lastAdded.reset();
    std::string ignoredError;
    if (!m_file.empty())
        WriteKept({}, ignoredError);
    return rows.size();
}
