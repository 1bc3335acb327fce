/*
 * Looks up HPGL command names in a fixed open-addressed table and classifies the commands whose
 * parameter is text. Lookup starts at a name's home slot and probes forward until it finds the
 * name or an empty slot, so each name must sit at or after its home slot with no empty slot
 * between. The label terminator that a DT sets reaches later LB, BL and WD statements only through
 * the caller's variable.
 */
#include "HpglCommandTable.h"

#include <algorithm>
#include <array>

namespace HpglCommand {
namespace {

// A table entry: an empty name with code kNone marks a free slot, which ends every probe that
// reaches it.
struct Slot {
    char name[8];
    int code;
};

// Slot 34 repeats OT; probing always meets slot 12 first, so it is never reached.
constexpr std::array<Slot, kSlotCount> kTable{{
    {"AA", kAA}, {"", kNone}, {"", kNone}, {"PA", kPA}, {"", kNone}, {"IN", kIN}, {"PD", kPD},
    {"", kNone}, {"OH", kOH}, {"OA", kOA}, {"ER", kER}, {"OI", kOI}, {"OT", kOT}, {"OE", kOE},
    {"VS", kVS}, {"EW", kEW}, {"CI", kCI}, {"AR", kAR}, {"IP", kIP}, {"ZA", kZA}, {"PR", kPR},
    {"ZR", kZR}, {"ZD", kZD}, {"PU", kPU}, {"ZU", kZU}, {"ZS", kZS}, {"SP", kSP}, {"ZW", kZW},
    {"ZZ", kZZ}, {"DF", kDF}, {"SC", kSC}, {"", kNone}, {"SF", kSF}, {"EA", kEA}, {"OT", kOT},
    {"ZX", kZX}, {"ZO", kZO}, {"TC", kTC}, {"", kNone},
}};

}  // namespace

int HomeSlot(char first, char second)
{
    // Example: "PA" gives 80 << 3 | 65 = 705, and 705 % 39 = 3, the slot that holds PA. The OR
    // lets the second byte's high bits overlap the shifted first byte, so different names can
    // share a value.
    unsigned value = (static_cast<unsigned>(static_cast<unsigned char>(first)) << 3) |
                     static_cast<unsigned char>(second);
    return static_cast<int>(value % kSlotCount);
}

int Lookup(char first, char second)
{
    int slot = HomeSlot(first, second);
    // Every probe sequence meets an empty slot; the bound only guards against a table without one.
    for (int probes = 0; probes < kSlotCount; ++probes) {
        const Slot& entry = kTable[static_cast<std::size_t>(slot)];
        // The third-character check limits a match to exact two-letter entries.
        if (entry.name[0] == first && entry.name[1] == second && entry.name[2] == '\0')
            return entry.code;
        if (entry.code == kNone)
            return kNone;
        slot = (slot + 1) % kSlotCount;
    }
    return kNone;
}

bool IsIgnored(char first, char second, std::string_view ignoreList)
{
    const char name[2] = {first, second};
    // The list is searched as one text, so separators are optional and a pair spanning two
    // neighbours also matches: in "PWLT" the name "WL" is found.
    return ignoreList.find(std::string_view(name, 2)) != std::string_view::npos;
}

TextParameter TextParameterOf(char first, char second)
{
    struct TextCommand {
        char name[3];
        TextParameter kind;
    };
    static constexpr TextCommand kTextCommands[] = {
        {"LB", TextParameter::kLabel},      {"BL", TextParameter::kLabel},  {"WD", TextParameter::kLabel},
        {"DT", TextParameter::kTerminator}, {"CO", TextParameter::kQuoted}, {"SM", TextParameter::kCharacter},
    };
    for (const TextCommand& command : kTextCommands) {
        if (command.name[0] == first && command.name[1] == second)
            return command.kind;
    }
    return TextParameter::kNone;
}

namespace {

// A character that stands where a one-character parameter could, but says there is none.
bool EndsWithoutCharacter(char c)
{
    return c == ';' || c == '\n' || c == '\0' || c == '\x1B';
}

}  // namespace

const char* PassTextParameter(TextParameter kind, const char* text, const char* end, char& labelTerminator,
                              bool& complete)
{
    complete = true;
    switch (kind) {
    // An unfound terminator leaves the statement open: reading resumes at `end` with `complete`
    // false.
    case TextParameter::kLabel: {
        const char* terminator = std::find(text, end, labelTerminator);
        complete = terminator != end;
        return complete ? terminator + 1 : end;
    }
    case TextParameter::kTerminator:
        // DT followed by ";", a line end, NUL or ESC restores ETX and consumes nothing, so "DT;"
        // resets the terminator while "DT*;" makes "*" the terminator and resumes at ";".
        if (text == end || EndsWithoutCharacter(*text)) {
            labelTerminator = kDefaultLabelTerminator;
            return text;
        }
        labelTerminator = *text;
        return text + 1;
    case TextParameter::kCharacter:
        return text == end || EndsWithoutCharacter(*text) ? text : text + 1;
    case TextParameter::kQuoted: {
        // Blanks may stand before the opening quote; a statement without one has no text to pass.
        const char* quote = std::find_if(text, end, [](char c) { return c != ' '; });
        // Without a quote the original position is returned, not the one behind the blanks.
        if (quote == end || *quote != '"')
            return text;
        const char* closing = std::find(quote + 1, end, '"');
        complete = closing != end;
        return complete ? closing + 1 : end;
    }
    case TextParameter::kNone:
        break;
    }
    return text;
}

}  // namespace HpglCommand
