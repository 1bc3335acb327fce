/*
 * Builds, once, the table of section, key, integer flag and range for each number the editor
 * shows, and applies it. A rule checks field text through FieldText's checks with its own range,
 * and For finds a rule by name. DamagedValues runs every rule over a loaded file and lists the
 * values that fail; DamageMessage and ListingMessage turn that list into one message.
 */
#include "ProjectValueRules.h"

#include "CIniFile.h"
#include "ProjectFileCheck.h"

#include <cstring>
#include <stdexcept>

namespace {

constexpr double kMaxTableExtent = 1e6;    // inches or millimetres either way of the machine's zero
constexpr double kMaxDelayMs = 3600000;    // an hour
constexpr double kMaxToolNumber = 9999;

// The table holds two resolution rules, eight pen rules and fourteen more, in that order, which is
// also the order DamagedValues reports in.
std::vector<ProjectValueRule> MakeRules()
{
    // A resolution of 0 asks the translator for its default; below zero it would mirror every coordinate.
    std::vector<ProjectValueRule> rules = {
        {"HPGL", "XYResolution", false, 0, 1e6},
        {"HPGL", "ZResolution", false, 0, 1e6},
    };
    static const char* const kPens[] = {"Pen1", "Pen2", "Pen3", "Pen4", "Pen5", "Pen6", "Pen7", "Pen8"};
    for (const char* pen : kPens)
        rules.push_back({"HPGL", pen, true, 1, kMaxToolNumber});
    const ProjectValueRule more[] = {
        {"JobEstimating", "DefaultSlewSpeed", false, 0.001, 1e5},
        {"JobEstimating", "Accel", false, 0.001, 1e5},
        {"JobEstimating", "DefaultCutSpeed", false, 0.001, 1e5},
        {"JobEstimating", "SpindleDelay", true, 0, kMaxDelayMs},
        {"JobEstimating", "ATCDelay", true, 0, kMaxDelayMs},
        {"JobEstimating", "AuxDelay", true, 0, kMaxDelayMs},
        {"Machine_Settings", "Origin", true, 0, 7},
        {"Machine_Settings", "XLow", false, -kMaxTableExtent, kMaxTableExtent},
        {"Machine_Settings", "YLow", false, -kMaxTableExtent, kMaxTableExtent},
        {"Machine_Settings", "ZLow", false, -kMaxTableExtent, kMaxTableExtent},
        {"Machine_Settings", "XHigh", false, -kMaxTableExtent, kMaxTableExtent},
        {"Machine_Settings", "YHigh", false, -kMaxTableExtent, kMaxTableExtent},
        {"Machine_Settings", "ZHigh", false, -kMaxTableExtent, kMaxTableExtent},
        {"Machine_Settings", "Crop", true, 0, 100000},
    };
    rules.insert(rules.end(), std::begin(more), std::end(more));
    return rules;
}

}  // namespace

FieldCheck<int> ProjectValueRule::CheckInteger(std::string_view text) const
{
    // The bounds are stored as doubles, but every integer rule holds whole bounds that fit an int
    // (Origin 0 to 7, Crop 0 to 100000), so the cast loses nothing for them.
    return CheckIntegerField(text, static_cast<int>(low), static_cast<int>(high));
}

FieldCheck<double> ProjectValueRule::CheckNumber(std::string_view text) const
{
    return CheckNumberField(text, low, high);
}

bool ProjectValueRule::Accepts(std::string_view text) const
{
    return integer ? CheckInteger(text).value.has_value() : CheckNumber(text).value.has_value();
}

const std::vector<ProjectValueRule>& ProjectValueRules::All()
{
    // The table is built on the first call and shared after that; For and DamagedValues both walk
    // this one vector.
    static const std::vector<ProjectValueRule> rules = MakeRules();
    return rules;
}

const ProjectValueRule& ProjectValueRules::For(const char* section, const char* key)
{
    // A linear scan that compares the C strings by content, so the caller's pointers need not be
    // the table's own.
    for (const ProjectValueRule& rule : All())
        if (std::strcmp(rule.section, section) == 0 && std::strcmp(rule.key, key) == 0)
            return rule;
    // A section and key the table does not name throw logic_error; there is no default rule.
    throw std::logic_error(std::string("no range for ") + section + "/" + key);
}

std::vector<std::string> ProjectValueRules::DamagedValues(const CIniFile& ini)
{
    std::vector<std::string> damaged;
    for (const ProjectValueRule& rule : All()) {
        // A key that is not there reads as its default, which the editor shows as it is.
        static const std::string kMissing = std::string(1, '\0');
        const std::string value = ini.GetString(rule.section, rule.key, kMissing);
        if (value != kMissing && !rule.Accepts(value))
            damaged.push_back(ProjectFileCheck::ValueLine(rule.section, rule.key, value));
    }
    return damaged;
}

std::string ProjectValueRules::DamageMessage(const std::vector<std::string>& damaged)
{
    return ListingMessage("These values of the project file are damaged or out of range and cannot be shown as "
                          "they stand. They are kept in the file unless you change them:",
                          damaged);
}

std::string ProjectValueRules::ListingMessage(const std::string& introduction, const std::vector<std::string>& lines)
{
    // The result is empty when there are no lines, so callers can test it to decide whether to
    // report at all, as ProjectEditSession::Open does.
    if (lines.empty())
        return {};
    std::string message = introduction;
    for (const std::string& line : lines)
        message += "\n" + line;
    return message;
}
