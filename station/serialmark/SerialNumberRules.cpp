/*
 * Composes serial numbers from a rule text. Parse turns the rule into a pattern of literal text
 * and date and station elements, with a run of blanks at each counter field's place.
 * BuildSerialNumber fills those blanks from the previous number, counting on from the rightmost
 * field and passing each carry leftward through IncrementField. ParseQuietly parses with a prompt
 * that shows nothing, for PeriodOfRule and CharactersOfRule, which only inspect a rule. Rule
 * errors go to the run's prompt, and the run's abort flag stops composition when a counter holds a
 * character outside its type.
 */
#include "SerialNumberRules.h"

#include "MessageCaption.h"

#include <fmt/format.h>

#include <vector>

namespace serialmark {

using namespace platform;

namespace {

// One counter field: its reset flags, its type letter ('d', 'C' or 'c'), its width, and the
// pattern offset where its blanks start.
struct SerialField {
    bool resetDaily = false;
    bool resetMonthly = false;
    char type = 'd';
    int width = 0;
    std::size_t position = 0;
};

struct ParsedRule {
    std::string pattern;   // literal text and date elements, blanks where the counters go
    std::vector<SerialField> fields;
};

void Show(IPrompt& prompt, const std::string& text)
{
    prompt.MessageBox(text, kMessageCaption, MB_OK | MB_ICONEXCLAMATION);
}

// 'd' runs from '0' to '9', 'C' from 'A' to 'Z', and any other letter from 'a' to 'z'; callers
// check IsCounterType before relying on these.
char FirstOf(char type) { return type == 'd' ? '0' : type == 'C' ? 'A' : 'a'; }
char LastOf(char type) { return type == 'd' ? '9' : type == 'C' ? 'Z' : 'z'; }
bool IsCounterType(char type) { return type == 'd' || type == 'C' || type == 'c'; }

void AppendElement(int number, SerialRun& run, std::string& pattern)
{
    // The width digit of a "%nX" element selects it: 1 the month letter, 2 the year digit, 3 the
    // station's first character (nothing for an empty station), 4 the day of the month, 5 the
    // two-digit year.
    switch (number) {
    case 1:
        pattern += MonthLetter(run.now);
        break;
    case 2:
        pattern += YearDigit(run.now);
        break;
    case 3:
        if (!run.stationId.empty()) {
            pattern += run.stationId.front();
        }
        break;
    case 4:
        pattern += DayOfMonth(run.now);
        break;
    case 5:
        pattern += YearOfCentury(run.now);
        break;
    default:
        Show(run.prompt, "Invalid Field Identifier in Serial Number Rule (X ignored)");
        break;
    }
}

// Reads the rule no further than its end: a field cut short by the end of the rule is left out.
ParsedRule Parse(const std::string& rule, SerialRun& run)
{
    ParsedRule parsed;
    std::size_t i = 0;
    while (i < rule.size()) {
        if (rule[i] != '%') {
            parsed.pattern += rule[i++];
            continue;
        }
        // "%%" yields one literal '%' and no field.
        if (i + 1 < rule.size() && rule[i + 1] == '%') {
            parsed.pattern += '%';
            i += 2;
            continue;
        }
        SerialField field;
        ++i;
        if (i < rule.size() && rule[i] == 'r') {
            field.resetMonthly = true;
            ++i;
        } else if (i < rule.size() && rule[i] == 'R') {
            field.resetDaily = true;
            ++i;
        }
        // After the optional flag, a width character and a type letter must both remain; "%r5" at
        // the rule's end is dropped and adds nothing.
        if (i + 1 >= rule.size()) {
            break;   // no width and type letter before the end
        }
        const char width = rule[i++];
        // A non-digit width gives 0: a counter of width 0 takes no place, and an X element of
        // width 0 reaches AppendElement's default case.
        field.width = (width >= '0' && width <= '9') ? width - '0' : 0;
        field.type = rule[i++];
        if (field.type == 'X') {
            AppendElement(field.width, run, parsed.pattern);
        } else if (IsCounterType(field.type)) {
            // Example: rule "A%3d" gives the pattern "A   " with one field at position 1 and width
            // 3.
            field.position = parsed.pattern.size();
            parsed.pattern.append(static_cast<std::size_t>(field.width), ' ');
            parsed.fields.push_back(field);
        } else {
            Show(run.prompt, "Invalid Field Identifier in Serial Number Rule (ignored)");
        }
    }
    return parsed;
}

// The previous number's characters at the field, fitted to its width: a number cut short by its end is filled
// on the left with the type's first character, so the value keeps its meaning and the field its width.
std::string PreviousValue(const SerialField& field, const std::string& previous, IPrompt& prompt)
{
    // substr throws std::out_of_range when position is past previous's end, so BuildSerialNumber
    // calls this only when position is at most previous.size().
    std::string value = previous.substr(field.position, static_cast<std::size_t>(field.width));
    if (value.empty()) {
        return DefaultField(field.type, field.width, prompt);
    }
    // Example: previous "X12" with a 'd' field at position 1 of width 4 reads "12" and becomes
    // "0012".
    value.insert(0, static_cast<std::size_t>(field.width) - value.size(), FirstOf(field.type));
    return value;
}

// The rule's errors are shown when a number is composed from it, not when it is only looked at.
ParsedRule ParseQuietly(const std::string& rule, const std::tm& now, const std::string& stationId)
{
    // This prompt answers every message with IDOK without showing it, and the quiet run's abort
    // flag is dropped with the run.
    class Unshown final : public IPrompt {
    public:
        int MessageBox(const std::string&, const std::string&, unsigned) override { return IDOK; }
    } unshown;
    SerialRun quiet{unshown, now, stationId, false};
    return Parse(rule, quiet);
}

}  // namespace

RulePeriod PeriodOfRule(const std::string& rule)
{
    RulePeriod period = RulePeriod::None;
    // Only the fields' flags matter here, so an empty date and station serve; a daily field
    // decides the period at once, whatever follows it.
    for (const SerialField& field : ParseQuietly(rule, std::tm{}, "").fields) {
        if (field.resetDaily) {
            return RulePeriod::Day;
        }
        if (field.resetMonthly) {
            period = RulePeriod::Month;
        }
    }
    return period;
}

std::string CharactersOfRule(const std::string& rule, const SerialRun& run)
{
    const ParsedRule parsed = ParseQuietly(rule, run.now, run.stationId);
    std::string characters;
    std::size_t next = 0;
    for (const SerialField& field : parsed.fields) {
        // Literal text between fields is copied as it is, and each field of nonzero width adds its
        // type's whole range once, e.g. "0123456789" for 'd'.
        characters += parsed.pattern.substr(next, field.position - next);
        if (field.width > 0) {
            for (char c = FirstOf(field.type); c <= LastOf(field.type); ++c) {
                characters += c;
            }
        }
        next = field.position + static_cast<std::size_t>(field.width);
    }
    characters += parsed.pattern.substr(std::min(next, parsed.pattern.size()));
    return characters;
}

std::string DefaultField(char type, int width, IPrompt& prompt)
{
    if (!IsCounterType(type)) {
        Show(prompt, std::string("Invalid field type passed to DefaultField() = ") + type);
        // A non-counter type gets blanks of the width instead; a negative width gives an empty
        // string.
        return std::string(static_cast<std::size_t>(std::max(width, 0)), ' ');
    }
    return std::string(static_cast<std::size_t>(std::max(width, 0)), FirstOf(type));
}

bool IncrementField(char type, std::string& field, SerialRun& run)
{
    if (!IsCounterType(type)) {
        Show(run.prompt, std::string("Invalid field type passed to IncrementField() = ") + type);
        return false;
    }
    // Counting runs from the rightmost character: "19" of type 'd' becomes "20" and returns false,
    // while "99" becomes "00" and returns true.
    for (std::size_t i = field.size(); i-- > 0;) {
        const auto before = static_cast<unsigned char>(field[i]);
        const auto after = static_cast<unsigned char>(before + 1);
        field[i] = static_cast<char>(after);
        // Only one past the type's last character wraps: for 'd', '9' + 1 is ':', which is reset
        // to '0' before the carry moves left.
        if (after == static_cast<unsigned char>(LastOf(type)) + 1) {
            field[i] = FirstOf(type);
            continue;
        }
        // Anything else, such as a blank in a 'd' field, is reported with the character it was
        // before the step, sets run.abort and stops without a carry.
        if (after >= static_cast<unsigned char>(FirstOf(type)) && after <= static_cast<unsigned char>(LastOf(type))) {
            return false;
        }
        const char* kind = type == 'd' ? "digit" : type == 'C' ? "upper char" : "lower char";
        Show(run.prompt, fmt::format("Invalid data for {} field type encountered ({})", kind, static_cast<char>(before)));
        run.abort = true;
        return false;
    }
    return true;
}

std::string BuildSerialNumber(const std::string& rule, const std::string& previous, bool monthChanged,
                              bool dayChanged, SerialRun& run)
{
    ParsedRule parsed = Parse(rule, run);
    bool carry = true;
    // Fields are visited right to left, so a wrapped field's carry reaches the field to its left:
    // rule "%2d%3d" after "04999" gives "05000".
    for (auto field = parsed.fields.rbegin(); field != parsed.fields.rend(); ++field) {
        std::string value;
        if (field->position > previous.size() || (field->resetMonthly && monthChanged) ||
            (field->resetDaily && dayChanged)) {
            // A restarted field takes its default and ends the carry, so the fields to its left
            // keep their previous values: "%2d%R3d" after "04123" on a new day gives "04000".
            value = DefaultField(field->type, field->width, run.prompt);
            carry = false;
        } else {
            value = PreviousValue(*field, previous, run.prompt);
            if (carry) {
                carry = IncrementField(field->type, value, run);
            }
        }
        parsed.pattern.replace(field->position, static_cast<std::size_t>(field->width), value);
        // After an invalid character, the fields still to the left keep their blanks.
        if (run.abort) {
            break;
        }
    }
    return parsed.pattern;
}

char MonthLetter(const std::tm& date)
{
    static constexpr char kEvenDecades[] = "NPQRSTUVWXYZ";
    static constexpr char kOddDecades[] = "ABCDEFGHJKLM";
    const int year = date.tm_year + 1900;
    const int month = date.tm_mon;   // 0 to 11
    if (month < 0 || month > 11) {
        return '?';
    }
    // The table is chosen by the parity of the decade count: 2024 gives (2024 - 1995) / 10 = 2,
    // which is even, so tm_mon 2 reads kEvenDecades[2].
    const int decade = (year - 1995) / 10;
    return decade % 2 == 0 ? kEvenDecades[month] : kOddDecades[month];
}

// Adding 10 keeps the digit within 0 to 9 for negative years: year -3 gives -3 % 10 = -3, and then
// 7.
char YearDigit(const std::tm& date) { return static_cast<char>('0' + ((date.tm_year + 1900) % 10 + 10) % 10); }

std::string DayOfMonth(const std::tm& date) { return fmt::format("{:02}", date.tm_mday); }

std::string YearOfCentury(const std::tm& date) { return fmt::format("{:02}", ((date.tm_year + 1900) % 100 + 100) % 100); }

}  // namespace serialmark
