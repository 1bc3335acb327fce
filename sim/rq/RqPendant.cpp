/*
 * Interprets the host's pendant lines and keeps the simulated display and counters they produce.
 * OnLine counts and strips leading accept bytes, empties the argument stack and hands the rest to
 * Run. Run splits the line at blanks, pushes numeric words as arguments and passes every other
 * word to RunWord. RunWord changes the messages, information lines, cursor, selection and key
 * wait, or the job counters. OnPendantMessage takes what the machine sends toward the host,
 * setting the grid and entry width and ending a key wait. ScreenText renders the display state.
 * Arguments carry across the words of one line but not to the next line.
 */
#include "RqPendant.h"

#include "ComtrellWire.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <optional>
#include <set>

namespace sim {

namespace {

constexpr char kAccept = '\xAF';
using comtrell::kHostAck;
// Caps the cursor row and information line numbers, so the display stays bounded whatever numbers
// the host sends.
constexpr std::size_t kMostMessages = 4096;

// Each of these takes the rest of its line as its value. ifexists also accepts them as known
// names.
const std::set<std::string> kVariables = {"RW_PATH",          "DNC_CYCLE_START", "QUERY_RESULT",
                                          "BROWSE_RESULT",    "Q_CYCLE_START",   "FOLDERLOOP_CYCLE_START"};
// Names ifexists treats as known; RunWord handles each of them.
const std::set<std::string> kWords = {"cls",  "msg",    "msg_info",   "getkey", "pos",   "POS",
                                      "kon",  "koff",   "kdm_stroke", "host_terminate", "jobtype", "sheet",
                                      "END_SHEETS", "set_port", "set_fixture", "CNC", "HPGL"};

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::optional<long long> Number(const std::string& word) {
    long long value = 0;
    // Only a whole word in range is a number: "-1" gives -1, while "+1", "12ab" and
    // "99999999999999999999" give nothing and so run as words, which records an unknown-word
    // error.
    auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size()) return std::nullopt;
    return value;
}

// Two decimal digits at `at`, or -1.
int TwoDigits(const std::string& text, std::size_t at) {
    // For "0304", TwoDigits at 0 is 3 and at 2 is 4; a short or non-digit pair gives -1.
    if (text.size() < at + 2) return -1;
    const char a = text[at], b = text[at + 1];
    if (a < '0' || a > '9' || b < '0' || b > '9') return -1;
    return (a - '0') * 10 + (b - '0');
}

}  // namespace

bool RqPendant::OnLine(const std::string& line) {
    std::size_t from = 0;
    // Only leading accept bytes are counted; one later in the line stays part of its text.
    while (from < line.size() && line[from] == kAccept) {
        ++m_accepts;
        ++from;
    }
    m_arguments.clear();
    return Run(line.substr(from));
}

void RqPendant::OnPendantMessage(const std::string& text) {
    // After the ack byte, "S10203" sets rows 2 and columns 3, and "S6030412" also sets width 12. A
    // zero row or column count leaves both unchanged, and a width under 4 is ignored. That keeps
    // ScreenText's modulo and GetKey's division from ever seeing zero.
    if (text.size() >= 3 && text[0] == kHostAck && text[1] == 'S' && (text[2] == '1' || text[2] == '6')) {
        const int rows = TwoDigits(text, 3), columns = TwoDigits(text, 5);
        if (rows > 0 && columns > 0) {
            m_rows = rows;
            m_columns = columns;
        }
        const int width = text[2] == '6' ? TwoDigits(text, 7) : -1;
        if (width >= 4) m_width = width;
    }
    // A key message, which starts with '#', ends the wait that getkey began.
    if (!text.empty() && text[0] == '#') m_waiting = false;
}

// Runs the words of a line; true when one of them completed a screen.
bool RqPendant::Run(const std::string& line) {
    bool screen = false;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && IsBlank(line[at])) ++at;
        if (at == line.size()) break;
        std::size_t end = at;
        while (end < line.size() && !IsBlank(line[end])) ++end;
        const std::string word = line.substr(at, end - at);
        // The rest starts one character after the word, so "msg  A" gives the rest " A": only the
        // first blank is dropped.
        const std::string rest = end < line.size() ? line.substr(end + 1) : std::string();
        at = end;
        if (const auto number = Number(word)) {
            m_arguments.push_back(*number);
            continue;
        }
        bool lineDone = false;
        // RunWord is called first, so it runs even once an earlier word has already completed a
        // screen.
        screen = RunWord(word, rest, lineDone) || screen;
        if (lineDone) break;
    }
    return screen;
}

bool RqPendant::Pop(const std::string& word, std::size_t count) {
    // Pop only checks the count; take removes the values. A shortage clears every argument, so
    // later words on the line cannot use stale ones.
    if (m_arguments.size() >= count) return true;
    m_errors.push_back(fmt::format("{} needs {} argument(s)", word, count));
    m_arguments.clear();
    return false;
}

bool RqPendant::RunWord(const std::string& word, const std::string& rest, bool& lineDone) {
    // Arguments come off the top: for "3 4 getkey" the first take gives 4 and the next gives 3.
    auto take = [this] {
        const long long value = m_arguments.back();
        m_arguments.pop_back();
        return value;
    };
    if (kVariables.count(word) != 0) {
        // Appended, never replaced, so Variable finds the newest value by searching from the end.
        m_assignments.push_back({word, rest});
        lineDone = true;
    } else if (word == "ifexists") {
        lineDone = true;
        // The name ends at the first blank. "ifexists msg msg hi" runs "msg hi", and an unknown
        // name runs nothing. The recursion makes nested ifexists work.
        const std::size_t blank = rest.find_first_of(" \t");
        const std::string name = rest.substr(0, blank);
        if (kVariables.count(name) != 0 || kWords.count(name) != 0)
            return Run(blank == std::string::npos ? std::string() : rest.substr(blank + 1));
    } else if (word == "msg") {
        PutMessage(rest);
        lineDone = true;
    } else if (word == "msg_info") {
        // lineDone is set before the argument check, so the text of a short msg_info is never run
        // as words.
        lineDone = true;
        if (!Pop(word, 1)) return false;
        const long long line = take();
        // A line number out of range is dropped without an error.
        if (line >= 0 && line < static_cast<long long>(kMostMessages)) m_info[static_cast<int>(line)] = rest;
    } else if (word == "cls") {
        Clear();
    } else if (word == "getkey") {
        if (!Pop(word, 2)) return false;
        const long long second = take();
        // The top argument is the second value and the one under it is the offset.
        GetKey(take(), second);
        return true;
    } else if (word == "pos" || word == "POS") {
        if (!Pop(word, 2)) return false;
        const long long row = take();
        // The column is discarded; only the row moves the cursor.
        take();
        if (row >= 0 && row < static_cast<long long>(kMostMessages)) m_cursorRow = static_cast<std::size_t>(row);
    } else if (word == "kon" || word == "koff") {
        m_keysOn = word == "kon";
    } else if (word == "kdm_stroke") {
        if (!Pop(word, 1)) return false;
        m_strokes.push_back(static_cast<int>(take()));
        m_waiting = false;
    } else if (word == "host_terminate") {
        ++m_terminations;
        m_waiting = false;
        m_selected = -1;
    } else if (word == "jobtype") {
        if (!Pop(word, 1)) return false;
        m_jobType = static_cast<int>(take());
    } else if (word == "sheet") {
        ++m_sheets;
    } else if (word == "END_SHEETS") {
        ++m_sheetRunsEnded;
    } else if (word == "set_port") {
        if (!Pop(word, 2)) return false;
        const long long port = take();
        // The top argument is the port number and the one under it is the value: "10 2 set_port"
        // sets port 2 to 10.
        m_ports[static_cast<int>(port)] = take();
    } else if (word == "set_fixture") {
        // The argument is discarded. With none, only the error is recorded.
        if (Pop(word, 1)) take();
    } else if (word != "CNC" && word != "HPGL") {
        m_errors.push_back("unknown word: " + word);
    }
    return false;
}

// Besides emptying the display, a clear ends any page selection and any key wait.
void RqPendant::Clear() {
    m_messages.clear();
    m_info.clear();
    m_cursorRow = 0;
    m_selected = -1;
    m_waiting = false;
}

void RqPendant::PutMessage(const std::string& text) {
    if (m_cursorRow >= kMostMessages) return;
    // Skipped rows are filled with empty strings. Writing at row 3 of an empty display gives four
    // messages, the first three empty.
    if (m_messages.size() <= m_cursorRow) m_messages.resize(m_cursorRow + 1);
    m_messages[m_cursorRow++] = text;
}

void RqPendant::GetKey(long long offset, long long second) {
    m_waiting = true;
    // "99 99 getkey", or a negative offset, is a prompt with no selection. Otherwise the slot is
    // offset / width, so offset 30 at width 10 selects slot 3. The cap keeps the int cast in
    // range.
    const bool page = !(offset == 99 && second == 99) && offset >= 0;
    m_selected = page ? static_cast<int>(std::min<long long>(offset / m_width, 1 << 20)) : -1;
}

std::string RqPendant::SelectedEntry() const {
    // A selection past the last message reads as an empty entry.
    if (m_selected < 0 || m_selected >= static_cast<int>(m_messages.size())) return {};
    return m_messages[static_cast<std::size_t>(m_selected)];
}

std::string RqPendant::Variable(const std::string& name) const {
    for (auto it = m_assignments.rbegin(); it != m_assignments.rend(); ++it)
        if (it->variable == name) return it->value;
    return {};
}

std::string RqPendant::ScreenText() const {
    std::string text;
    if (m_selected >= 0) {
        // Each entry is padded or cut to the width, and a line break follows every m_columns
        // entries and the last entry. m_columns is always positive, so the modulo is defined.
        const std::size_t columns = static_cast<std::size_t>(m_columns);
        for (std::size_t slot = 0; slot < m_messages.size(); ++slot) {
            const bool selected = static_cast<int>(slot) == m_selected;
            std::string entry = m_messages[slot];
            entry.resize(static_cast<std::size_t>(m_width), ' ');
            text += selected ? ">" + entry + "<" : " " + entry + " ";
            if ((slot + 1) % columns == 0 || slot + 1 == m_messages.size()) text += "\n";
        }
    } else {
        for (const std::string& message : m_messages) text += " " + message + "\n";
        // The information lines follow the messages, in line number order, since the map is
        // sorted.
        for (const auto& [line, info] : m_info) text += fmt::format(" {}: {}\n", line, info);
    }
    if (m_waiting) text += "(waiting for a key)\n";
    return text;
}

}  // namespace sim
