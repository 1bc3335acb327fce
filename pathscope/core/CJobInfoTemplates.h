#pragma once
// The job-information templates: named sets of the Job Information dialog's 17 texts, each kept as a small
// private-profile file "<name>.jpt" (one section with an empty name) in the templates folder. The folder is
// $CNCSUITE_HOME/JobTemplates, shared by every user of that data folder.

#include <array>
#include <string>
#include <vector>

class CJobInfoTemplates {
public:
    static constexpr int kKeyCount = 17;
    // The keys in the order a new file lists them; a value read back holds at most 259 characters.
    static const std::array<const char*, kKeyCount>& Keys();
    static constexpr std::size_t kValueCapacity = 259;
    using Values = std::array<std::string, kKeyCount>;  // in the order of Keys()

    // The user's folder, or another (tests).
    CJobInfoTemplates();
    explicit CJobInfoTemplates(std::string folder);

    const std::string& Folder() const { return m_folder; }

    // The names of the folder's "*.jpt" files without that extension, sorted.
    std::vector<std::string> List() const;
    // Writes the values under the name in one write of the file, creating the folder when needed. An empty name,
    // or one that
    // is not a plain file name ("../x", "a/b"), writes nothing; false then and when a write fails.
    bool Save(const std::string& name, const Values& values) const;
    // The values of the named template; a missing key or file reads as empty.
    Values Load(const std::string& name) const;

    static bool IsPlainName(const std::string& name);

private:
    std::string FilePath(const std::string& name) const;

    std::string m_folder;
};
