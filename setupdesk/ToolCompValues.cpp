/*
 * Converts between the stored tool compensation table, whose entries start with a two-digit tool
 * number, and the ten per-tool field texts and offsets.
 */
#include "ToolCompValues.h"

#include "FieldText.h"
#include "NumberText.h"
#include "ProjectFileParams.h"

std::array<std::string, ToolCompValues::kTools> ToolCompValues::FieldTexts(const std::vector<std::string>& entries)
{
    std::array<std::string, kTools> texts;
    texts.fill(NumberFieldText(0.0));
    for (const std::string& entry : entries) {
        // Only the first two characters give the tool number: "10.5" is tool 10 with text ".5".
        // Tools 0 and 11 are dropped, and a later entry for a tool replaces an earlier one.
        int tool = ParseIntLikeAtoi(std::string_view(entry).substr(0, 2));
        if (tool >= 1 && tool <= kTools)
            texts[tool - 1] = entry.size() > 2 ? entry.substr(2) : std::string();
    }
    return texts;
}

std::vector<std::string> ToolCompValues::Entries(const std::array<double, kTools>& offsets)
{
    std::vector<std::string> entries;
    for (int tool = 1; tool <= kTools; ++tool)
        if (offsets[tool - 1] != 0.0)
            entries.push_back(ProjectFileParams::ToolCompEntry{tool, offsets[tool - 1]}.Format());
    return entries;
}
