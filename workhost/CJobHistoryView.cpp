/*
 * Keeps the newest JobHistory rows as texts for the Job History window. Refresh reads only while a
 * database is set and the window is shown: up to m_count rows newest first, ties broken by rowid,
 * with the two times put into the user's format by DateText, then m_refreshed is called.
 * SetDatabase, SetShown, a pendant "E" acknowledgement and a recorded machine time each refresh;
 * SetCountText only stores the count for the next refresh.
 */
#include "CJobHistoryView.h"

#include "SqliteConnection.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

CJobHistoryView::CJobHistoryView(platform::IPrompt& prompt,
                                 std::function<std::string(const std::tm& local)> localDateTime)
    : m_prompt(prompt), m_localDateTime(std::move(localDateTime))
{
}

void CJobHistoryView::SetDatabase(platform::SqliteConnection* database)
{
    // Cleared here because Refresh returns without reading when there is no database.
    m_db = database;
    if (!m_db)
        m_rows.clear();
    Refresh();
}

void CJobHistoryView::SetShown(bool shown)
{
    m_shown = shown;
    Refresh();
}

bool CJobHistoryView::SetCountText(const std::string& text)
{
    // Four digits at most keeps stoi from overflowing: "0050" gives 50 and is taken, while
    // "10000", "1001" or "12a" get the message.
    const bool digits = !text.empty() && text.size() <= 4 &&
                        std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    const int count = digits ? std::stoi(text) : 0;
    if (count < 1 || count > kMaxCount) {
        m_prompt.MessageBox(kCountMessage, "WorkHost", platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return false;
    }
    m_count = count;
    return true;
}

void CJobHistoryView::Refresh()
{
    if (!m_db || !m_shown)
        return;
    auto latest = m_db->Prepare("SELECT Jobname, StartTime, StopTime, TotalTime, MachineTime, JobStatus "
                                "FROM JobHistory ORDER BY StartTime DESC, rowid DESC LIMIT ?1");
    latest.Bind(1, std::int64_t{m_count});
    std::vector<Row> rows;
    while (latest.Step()) {
        rows.push_back(Row{latest.Text(0), DateText(latest.Text(1)), DateText(latest.Text(2)), latest.Text(3),
                           latest.Text(4), latest.Text(5)});
    }
    m_rows = std::move(rows);
    // An index past the new rows becomes -1 (none); one in range stays, even if another row now
    // sits there.
    if (m_focused >= static_cast<int>(m_rows.size()))
        m_focused = -1;
    if (m_refreshed)
        m_refreshed();
}

void CJobHistoryView::OnPendantMessage(const std::string& text)
{
    // The byte 0x06 followed by 'E'; shorter or other texts are ignored.
    if (text.size() >= 2 && text[0] == '\x06' && text[1] == 'E')
        Refresh();
}

std::string CJobHistoryView::DateText(const std::string& stored) const
{
    // Stored as local "YYYY-MM-DD HH:MM:SS"; anything else is shown as it stands.
    std::tm local{};
    char end = 0;
    // %c matches only when text follows the seconds, making the count 7, so such a value is shown
    // raw.
    if (std::sscanf(stored.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &local.tm_year, &local.tm_mon, &local.tm_mday,
                    &local.tm_hour, &local.tm_min, &local.tm_sec, &end) != 6)
        return stored;
    local.tm_year -= 1900;
    local.tm_mon -= 1;
    // -1 lets mktime choose daylight saving; mktime also normalises fields, so a stored hour of 25
    // shows as 01 of the next day.
    local.tm_isdst = -1;
    std::tm normalised = local;
    if (std::mktime(&normalised) == static_cast<std::time_t>(-1))
        return stored;
    return m_localDateTime(normalised);
}
