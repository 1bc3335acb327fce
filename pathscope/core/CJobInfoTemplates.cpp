/*
 * Stores and lists job-information templates as profile files in one folder. Names must pass
 * IsPlainName before FilePath joins them with the folder and the .jpt extension, and List strips
 * that extension again, so a saved name reads back unchanged in the list. Save gathers all keys
 * for a single write, and Load reads each key back in the order of Keys().
 */
#include "CJobInfoTemplates.h"

#include "ModulePaths.h"
#include "PrivateProfile.h"

#include <algorithm>
#include <filesystem>

namespace {

// Index i here is also index i of Values, for saving and loading alike; reordering the keys
// changes which text each file key carries.
constexpr std::array<const char*, CJobInfoTemplates::kKeyCount> kKeys = {
    "MaterialType", "XY",    "Thickness", "Tool1",  "Tool2",  "Tool3",  "Tool4",  "Tool5",     "Tool6",
    "Tool7",        "Tool8", "Tool9",     "Tool10", "Drill1", "Drill2", "Author", "PrintNotes",
};
// It is four characters long, the count List cuts from each file name.
constexpr const char* kExtension = ".jpt";
constexpr const char* kSection = "";

}  // namespace

const std::array<const char*, CJobInfoTemplates::kKeyCount>& CJobInfoTemplates::Keys()
{
    return kKeys;
}

CJobInfoTemplates::CJobInfoTemplates() : CJobInfoTemplates(SuiteDataFolder() + "/JobTemplates") {}

CJobInfoTemplates::CJobInfoTemplates(std::string folder) : m_folder(std::move(folder)) {}

std::vector<std::string> CJobInfoTemplates::List() const
{
    std::vector<std::string> names;
    std::error_code error;
    // An error opening or advancing the iterator ends the walk and keeps the names found so far; a
    // missing folder lists nothing.
    for (std::filesystem::directory_iterator entry(m_folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string file = entry->path().filename().string();
        // The name is the file's without its last extension: "x.jpt.jpt" is listed as "x.jpt".
        if (file.size() > 4 && file.ends_with(kExtension) && entry->is_regular_file(error))
            names.push_back(file.substr(0, file.size() - 4));
    }
    // Names are sorted by character value, so capital letters come before lowercase ones.
    std::sort(names.begin(), names.end());
    return names;
}

bool CJobInfoTemplates::IsPlainName(const std::string& name)
{
    // Joined into a path, anything else would reach outside the templates folder.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

bool CJobInfoTemplates::Save(const std::string& name, const Values& values) const
{
    if (!IsPlainName(name))
        return false;
    std::error_code error;
    // A failure here is not checked, because the write that follows reports it.
    std::filesystem::create_directories(m_folder, error);
    // One write: a user of the shared folder never reads a template half saved.
    std::vector<std::pair<std::string, std::string>> keysAndValues;
    for (int i = 0; i < kKeyCount; ++i)
        keysAndValues.emplace_back(kKeys[i], values[i]);
    return WritePrivateProfileStrings(kSection, keysAndValues, FilePath(name));
}

CJobInfoTemplates::Values CJobInfoTemplates::Load(const std::string& name) const
{
    Values values;
    if (!IsPlainName(name))
        return values;
    const PrivateProfile file(FilePath(name));
    for (int i = 0; i < kKeyCount; ++i)
        values[i] = file.GetString(kSection, kKeys[i], "", kValueCapacity);
    return values;
}

std::string CJobInfoTemplates::FilePath(const std::string& name) const
{
    return m_folder + "/" + name + kExtension;
}
