#pragma once
// The range each number the project editor shows may take, by the use the job tools make of it: a resolution
// or speed divides, so it is above zero; delays, table limits and tool numbers stay within what a machine
// could have. A typed value outside its range keeps the user in the field; a stored one the editor cannot
// show as it stands is reported when the file is opened and left in the file unless the user changes it.

#include "FieldText.h"

#include <string>
#include <vector>

class CIniFile;

struct ProjectValueRule {
    const char* section;
    const char* key;
    bool integer;
    double low;
    double high;

    // The check a field of this value makes: the standard messages of FieldText, with the range filled in.
    FieldCheck<int> CheckInteger(std::string_view text) const;
    FieldCheck<double> CheckNumber(std::string_view text) const;
    bool Accepts(std::string_view text) const;
};

namespace ProjectValueRules {

// Every number field of the editor (section and key as the file spells them).
const std::vector<ProjectValueRule>& All();
// The rule of one key; the table names every key a page asks for.
const ProjectValueRule& For(const char* section, const char* key);

// The keys the file holds with a value the editor cannot show as it stands, as "[Section] Key = value",
// in the order of All().
std::vector<std::string> DamagedValues(const CIniFile& ini);
// The message that lists them for the user; empty when there are none.
std::string DamageMessage(const std::vector<std::string>& damaged);
// The introduction followed by the lines, one a line; empty when there are no lines.
std::string ListingMessage(const std::string& introduction, const std::vector<std::string>& lines);

}  // namespace ProjectValueRules
