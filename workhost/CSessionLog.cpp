/*
 * Sends WorkHost's messages to the connection's log file through CErrorLog and, when a view is
 * set, to the log window, and keeps both on one connection's path. SetSessionLogFile builds that
 * path from the connection name, hands it to the CErrorLog, tells each listener and retitles the
 * view, so later writes from any of them go to the same file. Refresh reads the whole file back
 * and shows it, with line breaks folded by DisplayText. Every view call is skipped while no view
 * is set.
 */
#include "CSessionLog.h"

#include "ComtrellError.h"

#include <fmt/format.h>

#include <cstdio>
#include <fstream>
#include <sstream>

CSessionLog::CSessionLog(CErrorLog& log, std::string folder) : m_log(log), m_folder(std::move(folder))
{
    m_log.SetProgramName(kProgramName);
}

std::string CSessionLog::SessionLogPath(const std::string& folder, const std::string& connection)
{
    std::string name = connection;
    for (char& c : name) {
        // Characters that cannot stand in a file name become "_": connection "COM1:A/B" gives
        // "<folder>/WorkHost_COM1_A_B_Log.txt".
        if (std::string_view("\\/:*?<>|").find(c) != std::string_view::npos)
            c = '_';
    }
    return folder + "/WorkHost_" + name + "_Log.txt";
}

void CSessionLog::SetSessionLogFile(const std::string& connection)
{
    m_path = SessionLogPath(m_folder, connection);
    m_log.SetPath(m_path);
    // Listeners are told only after the CErrorLog has the new path, so all writers switch to the
    // same file.
    for (const LogPathListener& listener : m_listeners)
        listener(m_path);
    if (m_view)
        m_view->SetLogTitle(m_path);
}

void CSessionLog::ShowMessage(const std::string& message, bool show, bool notToFile)
{
    if (!notToFile)
        m_log.Log(message, 0, 0, "", 0);
    if (!m_view)
        return;
    m_view->AppendText("\n" + message);
    if (show)
        m_view->ShowWithoutActivating();
}

void CSessionLog::LogEntry(const std::string& message, bool refresh, bool stamped)
{
    m_log.Log(message, 0, stamped ? 2 : 0, "", 0);
    if (refresh)
        Refresh();
}

void CSessionLog::LogDispatchError(const ComtrellError& failure)
{
    LogEntry(fmt::format("Connection Error {} - {}", failure.code, failure.Description()), true, true);
}

void CSessionLog::Refresh()
{
    if (!m_view)
        return;
    std::ifstream file(m_log.GetPath(), std::ios::binary);
    // A file that cannot be opened shows kMissingText. A read that fails partway shows the path
    // instead of part of the log.
    if (!file) {
        m_view->SetText(kMissingText);
    } else {
        std::ostringstream bytes;
        bytes << file.rdbuf();
        if (file.bad())
            m_view->SetText(fmt::format("Could not display all the errors.\nPlease see the errorlog file\n{}\n "
                                        "for the complete list of errors.",
                                        m_log.GetPath()));
        else
            m_view->SetText(DisplayText(bytes.str()));
    }
    m_view->ShowWithoutActivating();
}

void CSessionLog::Hide()
{
    if (m_view)
        m_view->Hide();
}

void CSessionLog::ClearLogFile()
{
    m_log.Clear();
}

void CSessionLog::DeleteLogFile()
{
    // A failed remove is not reported; Refresh then shows whatever file remains, or kMissingText
    // once it is gone.
    std::remove(m_log.GetPath().c_str());
    Refresh();
}

std::string CSessionLog::DisplayText(const std::string& fileBytes)
{
    std::string text;
    text.reserve(fileBytes.size());
    for (std::size_t i = 0; i < fileBytes.size(); ++i) {
        // A run of CRs followed by LF becomes one "\n": "a\r\r\nb" gives "a\nb" (at i=1, j stops
        // at 3 on the LF, i jumps to 3). CRs with no LF after them are copied unchanged.
        if (fileBytes[i] == '\r') {
            std::size_t j = i;
            while (j < fileBytes.size() && fileBytes[j] == '\r')
                ++j;
            if (j < fileBytes.size() && fileBytes[j] == '\n') {
                text += '\n';
                i = j;
                continue;
            }
        }
        text += fileBytes[i];
    }
    return text;
}
