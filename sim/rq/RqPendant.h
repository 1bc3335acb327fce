#pragma once
// The pendant program of the simulated RQ machine: it reads the Tarvo lines the host sends for the pendant
// (cut at CR and LF by the machine) and keeps what its display shows. Words run left to right; numbers are
// pushed as arguments for the words after them; "msg" and "msg_info" and the variables take the rest of their
// line; "ifexists NAME rest" runs rest when NAME is a word or variable it knows. 0xAF at the start of a line is
// the accept byte; inside a line it is text. An unknown word, or a word short of arguments, is recorded as an
// error. A page is laid out in the grid and entry width of the last start code it was told of.

#include <map>
#include <string>
#include <vector>

namespace sim {

class RqPendant {
public:
    struct Assignment {
        std::string variable;
        std::string value;
    };

    // One line without its CR or LF. True when it completed a screen (a getkey).
    bool OnLine(const std::string& line);
    // A pendant message the machine sent: start codes "1" and "6" set the grid (and width); a key ends the
    // wait for one.
    void OnPendantMessage(const std::string& text);

    // The display.
    const std::vector<std::string>& Messages() const { return m_messages; }
    const std::map<int, std::string>& InfoLines() const { return m_info; }
    // The selected slot of the page (from 0), or -1 when the screen is no page (information, prompts).
    int SelectedSlot() const { return m_selected; }
    std::string SelectedEntry() const;
    bool WaitingForKey() const { return m_waiting; }
    bool KeysOn() const { return m_keysOn; }
    int Rows() const { return m_rows; }
    int Columns() const { return m_columns; }
    int Width() const { return m_width; }
    // The screen as rqsim prints it: a page in rows of entries (the selected one marked ">entry<"), or the
    // message and information lines, then "(waiting for a key)" while it waits.
    std::string ScreenText() const;

    // What the host told it.
    int Accepts() const { return m_accepts; }
    int Terminations() const { return m_terminations; }
    int Sheets() const { return m_sheets; }
    int SheetRunsEnded() const { return m_sheetRunsEnded; }
    int JobType() const { return m_jobType; }
    const std::vector<int>& Strokes() const { return m_strokes; }
    const std::map<int, long long>& Ports() const { return m_ports; }
    const std::vector<Assignment>& Assignments() const { return m_assignments; }
    // The last value of a variable, empty when never set.
    std::string Variable(const std::string& name) const;
    const std::vector<std::string>& Errors() const { return m_errors; }

private:
    bool Run(const std::string& line);
    bool RunWord(const std::string& word, const std::string& rest, bool& lineDone);
    bool Pop(const std::string& word, std::size_t count);
    void Clear();
    void PutMessage(const std::string& text);
    void GetKey(long long offset, long long second);

    std::vector<long long> m_arguments;
    std::vector<std::string> m_messages;
    std::map<int, std::string> m_info;
    std::size_t m_cursorRow = 0;
    int m_selected = -1;
    bool m_waiting = false;
    bool m_keysOn = true;
    int m_rows = 2;
    int m_columns = 2;
    int m_width = 10;

    int m_accepts = 0;
    int m_terminations = 0;
    int m_sheets = 0;
    int m_sheetRunsEnded = 0;
    int m_jobType = 0;
    std::vector<int> m_strokes;
    std::map<int, long long> m_ports;
    std::vector<Assignment> m_assignments;
    std::vector<std::string> m_errors;
};

}  // namespace sim
