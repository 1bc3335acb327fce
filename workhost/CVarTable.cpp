/*
 * Parses a machine's table of "name value" lines into fixed arrays of views over a buffer the
 * table owns, and answers typed lookups with result codes. Parse bounds and cleans the text and
 * appends LF EOT. ParseCleaned then keeps that buffer, and ReadEntries fills at most ten entries.
 * When more entries follow, the remainder is parsed into a chained node. Each getter searches this
 * node with Find and passes the request down the chain when the name is not found, so kNoSuchName
 * comes only from the last node.
 */
#include "CVarTable.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace {

// The end-of-table byte: Parse cuts the text at its first one, and every buffer ParseCleaned reads
// ends with LF followed by it.
constexpr char kEot = 0x04;

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

std::size_t SkipBlanks(std::string_view text, std::size_t pos) {
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
    return pos;
}

// Only spaces may follow a number; Parse has already dropped tabs along with every other control
// byte except CR and LF.
bool OnlyBlanksFrom(std::string_view text, std::size_t pos) {
    for (; pos < text.size(); ++pos) {
        if (text[pos] != ' ') return false;
    }
    return true;
}

// The value's leading real number (optional blanks, sign, digits, point, exponent); the position after it.
std::size_t LeadingDouble(std::string_view text, double& out) {
    std::size_t start = SkipBlanks(text, 0);
    std::size_t numberStart = start;
    if (numberStart < text.size() && text[numberStart] == '+') ++numberStart;  // from_chars takes no '+'
    // A '-' right after a '+' is refused, so "+-5" gives 0 even though from_chars alone would
    // accept "-5".
    if (numberStart < text.size() && text[numberStart] == '-' && numberStart != start) return 0;
    auto [end, error] = std::from_chars(text.data() + numberStart, text.data() + text.size(), out);
    // "inf", "nan" and what overflows a double are no numbers of a machine.
    if (error != std::errc() || !std::isfinite(out)) return 0;
    // The offset counts from the start of the value, and a parsed number takes at least one
    // character, so 0 is free to mean failure.
    return static_cast<std::size_t>(end - text.data());
}

// The value's leading whole decimal number; the position after it, 0 when there is none.
std::size_t LeadingLong(std::string_view text, long& out) {
    std::size_t start = SkipBlanks(text, 0);
    if (start < text.size() && text[start] == '+') ++start;
    // A value too large for a long gives result_out_of_range and 0, which sends GetInt on to its
    // real-number path.
    auto [end, error] = std::from_chars(text.data() + start, text.data() + text.size(), out, 10);
    if (error != std::errc()) return 0;
    return static_cast<std::size_t>(end - text.data());
}

}  // namespace

int CVarTable::Parse(const char* text) {
    if (text == nullptr) return kMissingArgument;
    if (m_parsed) return kParsedAlready;
    // Look no further than the text's terminating zero, and no further than the limit.
    std::size_t length = strnlen(text, kMaxTextBeforeEot + 1);
    const char* eot = static_cast<const char*>(std::memchr(text, kEot, length));
    if (eot == nullptr) return kNoEndOfTable;

    std::string cleaned;
    cleaned.reserve(static_cast<std::size_t>(eot - text) + 3);
    for (const char* p = text; p != eot; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        // Keeps printable bytes plus CR and LF, so a tab or other control byte inside a value
        // disappears rather than ending it.
        if (!IsControl(c) || c == '\n' || c == '\r') cleaned.push_back(*p);
    }
    // The trailing LF and EOT let the name and value scans in ReadEntries run without bounds
    // checks: each scan stops at the LF at the latest.
    cleaned.push_back('\n');
    cleaned.push_back(kEot);
    return ParseCleaned(std::move(cleaned));
}

int CVarTable::ParseCleaned(std::string cleaned) {
    // The names and values are views into m_buffer, so the buffer must not change while entries
    // are stored; Clear empties both together.
    m_buffer = std::move(cleaned);
    m_parsed = true;
    std::size_t pos = 0;
    int code = ReadEntries(pos);
    // Text that holds only blanks before EOT is a table with no entries and counts as malformed.
    if (code == kOk && m_nodeCount == 0) code = kMalformed;
    if (code != kOk) {
        Clear();
        return code;
    }
    m_totalCount = m_nodeCount;
    // Only a full node with real text left over chains a new node. Example: 23 entries give nodes
    // of 10, 10 and 3, with TotalCount 23, 13 and 3.
    if (m_nodeCount == kEntriesPerNode && RestHoldsEntries(pos)) {
        m_next = std::make_unique<CVarTable>();
        // The remainder still ends with LF EOT; a failure in any later node clears this node, and
        // with it the whole chain.
        code = m_next->ParseCleaned(m_buffer.substr(pos));
        if (code != kOk) {
            Clear();
            return code;
        }
        m_totalCount += m_next->TotalCount();
    }
    return kOk;
}

int CVarTable::ReadEntries(std::size_t& pos) {
    const std::string& b = m_buffer;
    while (m_nodeCount < kEntriesPerNode) {
        while (pos < b.size() && static_cast<unsigned char>(b[pos]) <= 0x20 && b[pos] != kEot) ++pos;
        if (pos >= b.size() || b[pos] == kEot) return kOk;

        std::size_t nameStart = pos;
        while (static_cast<unsigned char>(b[pos]) > 0x20) ++pos;   // the buffer ends with LF EOT
        // The name must end at exactly one space; a name that ends at a line break has no value
        // and is malformed. Any further spaces become part of the value.
        if (b[pos] != ' ') return kMalformed;
        std::string_view name(b.data() + nameStart, pos - nameStart);
        ++pos;
        // Duplicate names are checked only against this node's earlier entries.
        for (int i = 0; i < m_nodeCount; ++i) {
            if (m_names[i] == name) return kDuplicateName;
        }
        std::size_t valueStart = pos;
        while (!IsControl(static_cast<unsigned char>(b[pos]))) ++pos;
        // After cleaning, the value can only end at CR or LF, because the buffer holds an LF
        // before its EOT.
        if (b[pos] != '\r' && b[pos] != '\n') return kMalformed;
        m_names[m_nodeCount] = name;
        m_values[m_nodeCount] = std::string_view(b.data() + valueStart, pos - valueStart);
        m_valueLengths[m_nodeCount] = static_cast<int>(pos - valueStart);
        ++m_nodeCount;
        // Skips the CR or LF that ended the value; the LF of a CRLF is skipped by the next pass's
        // whitespace scan.
        ++pos;
    }
    return kOk;
}

bool CVarTable::RestHoldsEntries(std::size_t pos) const {
    for (; pos < m_buffer.size(); ++pos) {
        unsigned char c = static_cast<unsigned char>(m_buffer[pos]);
        // Blank lines after a tenth entry do not count, so they never create an empty next node,
        // which would be malformed.
        if (c != ' ' && !IsControl(c)) return true;
    }
    return false;
}

std::string_view CVarTable::Value(int index) const { return m_values[index]; }

int CVarTable::Find(const char* name) const {
    if (name == nullptr) return -1;
    for (int i = 0; i < m_nodeCount; ++i) {
        // Names are compared exactly, with case.
        if (m_names[i] == name) return i;
    }
    return -1;
}

int CVarTable::GetDouble(const char* name, double* out) const {
    // Zeroing out first means every failure, including a missing name, leaves 0.
    if (out != nullptr) *out = 0;
    if (name == nullptr || out == nullptr) return kMissingArgument;
    int index = Find(name);
    if (index < 0) return m_next ? m_next->GetDouble(name, out) : kNoSuchName;
    std::string_view value = Value(index);
    double number = 0;
    std::size_t end = LeadingDouble(value, number);
    if (end == 0) return kNotANumber;
    *out = number;
    // A number followed by text is still stored: "12.5 mm" leaves 12.5 and returns
    // kTrailingCharacters.
    return OnlyBlanksFrom(value, end) ? kOk : kTrailingCharacters;
}

int CVarTable::GetInt(const char* name, long* out) const {
    if (out != nullptr) *out = 0;
    if (name == nullptr || out == nullptr) return kMissingArgument;
    int index = Find(name);
    if (index < 0) return m_next ? m_next->GetInt(name, out) : kNoSuchName;
    std::string_view value = Value(index);
    long whole = 0;
    std::size_t end = LeadingLong(value, whole);
    // A whole value is taken as it is; parsing it as a double could round a large integer.
    if (end != 0 && OnlyBlanksFrom(value, end)) {
        *out = whole;
        return kOk;
    }
    double real = 0;
    int code = GetDouble(name, &real);
    double integerPart = std::trunc(real);
    // A long holds -2^63 up to, not including, 2^63; anything else cannot be converted.
    constexpr double kLongLimit = 9223372036854775808.0;
    // Failure codes from GetDouble come with a real of 0, so they pass this test and store 0.
    // "12.5 mm" stores 12 and returns kTrailingCharacters.
    if (!(integerPart >= -kLongLimit && integerPart < kLongLimit)) return code == kOk ? kOutOfRange : code;
    *out = static_cast<long>(integerPart);
    if (code != kOk) return code;
    // The magnitude of the fraction: -2.5 has a fraction as much as 2.5 has.
    return std::fabs(real - integerPart) > 0.0001 ? kFraction : kOk;
}

int CVarTable::GetDoubleInRange(const char* name, double low, double high, double* out) const {
    int code = GetDouble(name, out);
    if (code == kOk && !(*out >= low && *out <= high)) {
        *out = 0;
        return kOutOfRange;
    }
    return code;
}

int CVarTable::GetIntInRange(const char* name, long low, long high, long* out) const {
    int code = GetInt(name, out);
    // A kFraction value is checked by its stored whole part: 10.7 in [0, 10] stores 10 and returns
    // kFraction.
    if ((code == kOk || code == kFraction) && (*out < low || *out > high)) {
        *out = 0;
        return kOutOfRange;
    }
    return code;
}

std::optional<std::string_view> CVarTable::ValueText(const char* name) const {
    int index = Find(name);
    if (index >= 0) return Value(index);
    return m_next ? m_next->ValueText(name) : std::nullopt;
}

void CVarTable::Clear() {
    // Resetting m_next destroys the whole chain before the views into this buffer are dropped.
    m_next.reset();
    m_buffer.clear();
    m_parsed = false;
    m_totalCount = 0;
    m_nodeCount = 0;
    m_names.fill({});
    m_values.fill({});
    m_valueLengths.fill(0);
}
