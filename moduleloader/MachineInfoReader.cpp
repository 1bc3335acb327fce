/*
 * Collects the machine's identity reply from received characters and applies it to the module grid
 * and information tree. Feed gathers characters between the start and end markers into m_reply,
 * counting each reply against the length limit; CloseReply drops an overlong reply's text or else
 * calls Parse. Parse trims the collected text, splits it at carriage returns and hands each line
 * to ApplyLine, which picks a handler by the line's leading keyword; afterwards the family row is
 * marked when the machine's and local family codes differ.
 */
#include "MachineInfoReader.h"

#include <Cp1252Text.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace {

constexpr char kStartOfReply = 0x01;
constexpr char kEndOfReply = 0x04;

struct FeatureBit {
    int bit;
    const char* text;
};
constexpr std::array<FeatureBit, 18> kFeatures = {{{0, "Pause"},         {2, "KDM"},         {3, "Digitize"},
                                                   {4, "Override"},      {5, "Local EXE"},   {6, "Position Verify"},
                                                   {8, "HPGL"},          {9, "HPGL III"},    {10, "Laser"},
                                                   {11, "CNC"},          {12, "Raster"},     {13, "Internal 1"},
                                                   {14, "Internal 2"},   {15, "Internal 3"}, {16, "DNC Level 1"},
                                                   {17, "RAS Host"},     {18, "EMC Level 1"}, {19, "EMC Level 2"}}};

// Fields separated by single blanks: two blanks in a row make an empty field.
std::vector<std::string> Fields(const std::string& line) {
    // Starts with one empty field, so an empty line gives one empty field and "A  B" gives "A",
    // "", "B".
    std::vector<std::string> fields(1);
    for (char c : line) {
        if (c == ' ')
            fields.emplace_back();
        else
            fields.back() += c;
    }
    return fields;
}

bool StartsWith(const std::string& line, std::string_view keyword) { return line.compare(0, keyword.size(), keyword) == 0; }

int DigitValue(char c, int base) {
    // 99 stands for not a digit and is above any base up to 16, so it is rejected like a digit too
    // large for the base, as '9' in base 8 gives -1.
    int value = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : 99;
    return value < base ? value : -1;
}

// A number read as the old BASIC's Val reads it: blanks, tabs and line feeds skipped, "&H" hexadecimal and "&O"
// octal (16-bit when they fit), otherwise a decimal number with an optional fraction and exponent; what
// cannot continue the number ends it; no number gives 0.
double LeadingNumber(const std::string& text) {
    std::string s;
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n') s += c;
    if (s.size() >= 2 && s[0] == '&' && (s[1] == 'H' || s[1] == 'h' || s[1] == 'O' || s[1] == 'o')) {
        int base = (s[1] == 'H' || s[1] == 'h') ? 16 : 8;
        std::uint64_t value = 0;
        // The value is checked before each digit, so the loop stops once the value passes 32 bits
        // and later digits are ignored.
        for (std::size_t i = 2; i < s.size() && DigitValue(s[i], base) >= 0 && value <= 0xFFFFFFFFull; ++i)
            value = value * base + static_cast<std::uint64_t>(DigitValue(s[i], base));
        // Up to 0xFFFF the bits are read as a signed 16-bit number: "&HFFFF" gives -1, while
        // "&H10000" gives 65536 as a 32-bit number.
        if (value <= 0xFFFF) return static_cast<double>(static_cast<std::int16_t>(value));
        return static_cast<double>(static_cast<std::int32_t>(static_cast<std::uint32_t>(value)));
    }
    std::size_t i = 0;
    std::string number;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) number += s[i++];
    while (i < s.size() && DigitValue(s[i], 10) >= 0) number += s[i++];
    if (i < s.size() && s[i] == '.') {
        number += s[i++];
        while (i < s.size() && DigitValue(s[i], 10) >= 0) number += s[i++];
    }
    if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
        std::string exponent = "e";
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) exponent += s[j++];
        std::size_t digits = j;
        while (j < s.size() && DigitValue(s[j], 10) >= 0) exponent += s[j++];
        // An exponent marker without digits is dropped: "12.5E" reads as 12.5.
        if (j > digits) number += exponent;
    }
    // A sign or point alone holds no digit and gives 0.
    if (number.find_first_of("0123456789") == std::string::npos) return 0;
    return std::strtod(number.c_str(), nullptr);
}

// The FEATURES number rounded to a whole 32-bit number; none when it does not fit.
std::optional<std::int32_t> FeatureNumber(const std::string& line) {
    // Only the text after the first nine characters, past "FEATURES" and the blank after it, is
    // read.
    double value = std::nearbyint(LeadingNumber(line.size() > 9 ? line.substr(9) : std::string()));
    if (!(value >= -2147483648.0 && value <= 2147483647.0)) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

void ApplyModule(const std::vector<std::string>& fields, ModuleGrid& grid) {
    if (fields.size() < 4) return;
    // Fields 1 and 2 form the module's key as "name (number)"; field 3 is the machine's version.
    std::string text = fields[1] + " (" + fields[2] + ")";
    if (auto row = grid.FindRow(text))
        grid.SetCell(*row, ModuleGrid::kMachineColumn, fields[3]);
    else
        grid.AppendRow({text, fields[3], ModuleGrid::kMissing});
}

void ApplyFeatures(const std::string& line, MachineInfoTree& tree) {
    std::optional<std::int32_t> number = FeatureNumber(line);
    if (!number || *number == 0) return;
    // A later reply says what the machine has now: its node replaces the earlier one.
    tree.RemoveKey("FEATURES");
    tree.AddRoot("FEATURES", "FEATURES");
    MachineInfoTree::Node* node = tree.FindKey("FEATURES");
    // A negative number sets bits by its two's complement: -1 turns on every listed feature, while
    // 5 gives Pause and KDM.
    auto bits = static_cast<std::uint32_t>(*number);
    for (const FeatureBit& feature : kFeatures)
        if (bits & (1u << feature.bit)) node->children.emplace_back(feature.text);
}

std::string MemoryText(const std::string& line) {
    // Index 7 is the character after "MEMORY" and its blank.
    char code = line.size() > 7 ? line[7] : '\0';
    switch (code) {
    case '1': return "MEMORY 2MB";
    case '2': return "MEMORY 4MB";
    case '3': return "MEMORY 8MB";
    default: return "MEMORY ???";
    }
}

void ApplyLine(const std::string& line, ModuleGrid& grid, MachineInfoTree& tree) {
    // Keywords match as prefixes and are tried in this order, so a line goes to the first one that
    // fits.
    if (StartsWith(line, "MODULE")) {
        ApplyModule(Fields(line), grid);
    } else if (StartsWith(line, "FAMILY_CODE") || StartsWith(line, "FIRMWARE")) {
        std::vector<std::string> fields = Fields(line);
        if (fields.size() < 2) return;
        std::size_t row = StartsWith(line, "FIRMWARE") ? ModuleGrid::kFirmwareRow : ModuleGrid::kFamilyRow;
        grid.SetCell(row, ModuleGrid::kMachineColumn, fields[1]);
    } else if (StartsWith(line, "FEATURES")) {
        ApplyFeatures(line, tree);
    } else if (StartsWith(line, "MEMORY")) {
        tree.AddRoot(MemoryText(line));
    } else {
        tree.AddRoot(line);
    }
}

}  // namespace

void MachineInfoReader::ClearReply() {
    m_reply.clear();
    m_replyStart = 0;
    m_tooLong = false;
}

int MachineInfoReader::Feed(std::string_view received, ModuleGrid& grid, MachineInfoTree& tree) {
    int applied = 0;
    for (char c : received) {
        if (c == kStartOfReply) {
            if (!m_inReply) {
                // A start marker inside an open reply keeps collecting into it; only a new reply
                // records where its text begins.
                m_replyStart = m_reply.size();
                m_tooLong = false;
            }
            m_inReply = true;
        } else if (c == kEndOfReply) {
            CloseReply(grid, tree, applied);
        } else if (c != '\n' && m_inReply) {
            // The limit counts only the open reply's characters; once it is reached the rest is
            // dropped and the reply marked too long.
            if (m_reply.size() - m_replyStart >= kReplyLimit)
                m_tooLong = true;
            else
                m_reply += c;
        }
    }
    return applied;
}

void MachineInfoReader::CloseReply(ModuleGrid& grid, MachineInfoTree& tree, int& applied) {
    m_inReply = false;
    if (m_tooLong) {
        // Cutting back to the reply's start drops only this reply's text, keeping what earlier
        // replies collected.
        m_reply.resize(m_replyStart);
        m_tooLong = false;
        return;
    }
    // Parse works on everything collected since ClearReply, not only on this reply.
    Parse(grid, tree);
    ++applied;
}

void MachineInfoReader::Parse(ModuleGrid& grid, MachineInfoTree& tree) {
    std::size_t first = m_reply.find_first_not_of(' ');
    std::size_t last = m_reply.find_last_not_of(' ');
    // Blanks are trimmed from both ends of the whole collected text, and m_replyStart moves to its
    // end so that a following reply appends after it.
    m_reply = first == std::string::npos ? std::string() : m_reply.substr(first, last - first + 1);
    m_replyStart = m_reply.size();

    std::string line;
    // Each line is applied when its carriage return comes; text after the last carriage return is
    // not applied.
    for (char c : m_reply) {
        if (c != '\r') {
            line += c;
            continue;
        }
        ApplyLine(line, grid, tree);
        line.clear();
    }
    const std::string& machine = grid.Cell(ModuleGrid::kFamilyRow, ModuleGrid::kMachineColumn);
    const std::string& local = grid.Cell(ModuleGrid::kFamilyRow, ModuleGrid::kLocalColumn);
    if (!EqualsNoCase1252(machine, local)) {
        grid.SetCurrentRow(ModuleGrid::kFamilyRow);
        grid.MarkFamilyRow();
    }
}
