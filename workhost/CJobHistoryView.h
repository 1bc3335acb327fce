#pragma once
// The Job History window without its widgets: the latest rows of the host's JobHistory database, newest first,
// as six texts each, the number of rows to show, and the focused row, which keeps its index across a refresh.
// Reads only, and nothing while the window is closed; it refreshes when a job ends (ACK "E") and again when the
// machine's time of that job has been recorded, which comes after the end.

#include "IPendantReceiver.h"
#include "IPrompt.h"

#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace platform {
class SqliteConnection;
}

class CJobHistoryView : public IPendantReceiver {
public:
    static constexpr int kDefaultCount = 100;
    static constexpr int kMaxCount = 1000;
    static constexpr const char* kCountMessage = "Please enter an integer between 1 and 1000.";

    struct Row {
        std::string jobName, startTime, endTime, totalTime, machineTime, status;
    };

    // `localDateTime` formats a local date and time in the user's format.
    CJobHistoryView(platform::IPrompt& prompt, std::function<std::string(const std::tm& local)> localDateTime);

    // The host's open database, or null when it closed it.
    void SetDatabase(platform::SqliteConnection* database);
    // The window was shown (it refreshes then) or closed.
    void SetShown(bool shown);
    // The count typed by the operator: digits only, 1 to 1000; otherwise a message box and the last valid count
    // stays. False when refused.
    bool SetCountText(const std::string& text);
    int Count() const { return m_count; }

    // Rebuilds the rows (throws platform::SqliteError when the database fails to read).
    void Refresh();
    void OnPendantMessage(const std::string& text) override;
    void OnMachineTimeRecorded() override { Refresh(); }

    const std::vector<Row>& Rows() const { return m_rows; }
    int FocusedRow() const { return m_focused; }
    void SetFocusedRow(int index) { m_focused = index; }
    // Told after every refresh that read the database (the window redraws its rows).
    void SetRefreshed(std::function<void()> refreshed) { m_refreshed = std::move(refreshed); }

private:
    std::string DateText(const std::string& stored) const;

    platform::IPrompt& m_prompt;
    std::function<std::string(const std::tm&)> m_localDateTime;
    platform::SqliteConnection* m_db = nullptr;
    bool m_shown = false;
    int m_count = kDefaultCount;
    std::vector<Row> m_rows;
    int m_focused = -1;
    std::function<void()> m_refreshed;
};
