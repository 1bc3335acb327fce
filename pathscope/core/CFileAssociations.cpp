/*
 * Registers the three job types with the desktop through shared-mime-info packages, one desktop
 * entry and the user's mimeapps.list, under the data and config home folders. WriteAssociation
 * moves a glob into one type's package, rewrites the desktop entry and makes it the default for
 * that type's MIME type. RefreshDesktopDatabases then runs the update tools so the desktop rereads
 * these files. IsAssociated reads them back the other way: glob to type, type to default entry,
 * entry's Exec line to this program. Packages are parsed only in the one-element-a-line form that
 * WritePackage writes.
 */
#include "CFileAssociations.h"

#include "ChildProcess.h"
#include "DesktopEntryText.h"
#include "TextFileIo.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include <unistd.h>

namespace {

constexpr const char* kJobTypes[] = {"HPGL", "CNC", "Tarvo"};
constexpr const char* kDefaultsSection = "[Default Applications]";
// A tool still running after this limit is stopped.
constexpr std::chrono::seconds kToolTimeLimit{20};

struct Package {
    std::string comment;
    std::vector<std::string> globs;
};

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string XmlEscaped(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += c;
        }
    }
    return out;
}

// Each entity is replaced once, left to right, so "&amp;lt;" yields "&lt;", which undoes exactly
// one XmlEscaped pass.
std::string XmlUnescaped(const std::string& text)
{
    static const std::pair<const char*, char> kEntities[] = {
        {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}, {"&amp;", '&'}};
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        bool replaced = false;
        for (const auto& [entity, c] : kEntities) {
            const std::string_view name(entity);
            if (text.compare(i, name.size(), name) == 0) {
                out += c;
                i += name.size();
                replaced = true;
                break;
            }
        }
        if (!replaced)
            out += text[i++];
    }
    return out;
}

// The text between `open` and the next `close` on the line, if the line holds `open`.
std::optional<std::string> Between(const std::string& line, const std::string& open, const std::string& close)
{
    const auto start = line.find(open);
    if (start == std::string::npos)
        return std::nullopt;
    const auto end = line.find(close, start + open.size());
    if (end == std::string::npos)
        return std::nullopt;
    return line.substr(start + open.size(), end - start - open.size());
}

// Our own packages hold one element a line, as WritePackage writes them.
Package ReadPackage(const std::string& path)
{
    Package package;
    // A missing or unreadable package reads as empty, with no globs and no comment.
    std::istringstream in(ReadFileBytes(path).value_or(""));
    std::string line;
    while (std::getline(in, line)) {
        if (const auto glob = Between(line, "<glob pattern=\"", "\""))
            package.globs.push_back(XmlUnescaped(*glob));
        else if (const auto comment = Between(line, "<comment>", "</comment>"))
            package.comment = XmlUnescaped(*comment);
    }
    return package;
}

bool SameIgnoringCase(const std::string& a, const std::string& b) { return Lower(a) == Lower(b); }

bool WriteWholeFile(const std::string& path, const std::string& text)
{
    std::error_code error;
    // The folder error is ignored; a folder that cannot be created shows up as the write failing.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    std::string ignored;
    return ReplaceFileContents(path, text, ignored);
}

std::string KeyOf(const std::string& line)
{
    const auto equals = line.find('=');
    if (equals == std::string::npos)
        return {};
    std::string key = line.substr(0, equals);
    // When no non-blank character exists, npos plus one wraps to 0, so an all-blank key becomes
    // empty; leading blanks are kept.
    key.erase(key.find_last_not_of(" \t") + 1);
    return key;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

bool IsSectionHeader(const std::string& line) { return !line.empty() && line.front() == '['; }

}  // namespace

CFileAssociations::Folders CFileAssociations::Folders::FromEnvironment()
{
    return {DataHomeFolder(), ConfigHomeFolder()};
}

CFileAssociations::CFileAssociations(std::string programPath, Folders folders, ToolRunner runTool)
    : m_programPath(std::move(programPath)), m_folders(std::move(folders)), m_runTool(std::move(runTool))
{
}

std::string CFileAssociations::MimeTypeOf(const std::string& typeName)
{
    // "CNC" gives "application/x-cnc-job", and names of any case map to the same type.
    return "application/x-" + Lower(typeName) + "-job";
}

// IsAssociated compares this line byte for byte with the stored Exec value, so it must be built
// the same way for writing and reading.
std::string CFileAssociations::ExecLine() const { return EscapeDesktopValue(QuoteExecArgument(m_programPath) + " %f"); }

std::string CFileAssociations::PackagePath(const std::string& typeName) const
{
    return m_folders.dataHome + "/mime/packages/pathscope-" + Lower(typeName) + ".xml";
}

std::string CFileAssociations::DesktopFilePath() const
{
    return m_folders.dataHome + "/applications/" + kDesktopFileName;
}

std::string CFileAssociations::MimeAppsPath() const { return m_folders.configHome + "/mimeapps.list"; }

std::string CFileAssociations::TypeOfExtension(const std::string& glob) const
{
    // Returns the first type in kJobTypes order whose package lists the glob, compared without
    // regard to case.
    for (const char* type : kJobTypes) {
        const Package package = ReadPackage(PackagePath(type));
        if (std::any_of(package.globs.begin(), package.globs.end(),
                        [&](const std::string& g) { return SameIgnoringCase(g, glob); }))
            return type;
    }
    return {};
}

std::string CFileAssociations::DefaultDesktopFile(const std::string& mimeType) const
{
    bool inDefaults = false;
    // Only keys inside [Default Applications] count. The value is the first item of the
    // ;-separated list with leading blanks cut: "= a.desktop;b.desktop;" gives "a.desktop".
    for (const std::string& line : Lines(ReadFileBytes(MimeAppsPath()).value_or(""))) {
        if (IsSectionHeader(line))
            inDefaults = line == kDefaultsSection;
        else if (inDefaults && KeyOf(line) == mimeType) {
            std::string value = line.substr(line.find('=') + 1);
            value.erase(0, std::min(value.find_first_not_of(" \t"), value.size()));
            return value.substr(0, value.find(';'));
        }
    }
    return {};
}

bool CFileAssociations::IsAssociated(const std::string& extension) const
{
    const std::string type = TypeOfExtension("*" + extension);
    if (type.empty())
        return false;
    const std::string desktopFile = DefaultDesktopFile(MimeTypeOf(type));
    // Another application set as default means the extension is not associated, even when this
    // program's files exist.
    if (desktopFile != kDesktopFileName)
        return false;
    bool inEntry = false;
    for (const std::string& line : Lines(ReadFileBytes(DesktopFilePath()).value_or(""))) {
        if (IsSectionHeader(line))
            inEntry = line == "[Desktop Entry]";
        else if (inEntry && KeyOf(line) == "Exec")
            return line.substr(line.find('=') + 1) == ExecLine();
    }
    return false;
}

bool CFileAssociations::WritePackage(const std::string& typeName, const std::string& description,
                                     const std::vector<std::string>& globs) const
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                       "  <mime-type type=\"" + MimeTypeOf(typeName) + "\">\n"
                       "    <comment>" + XmlEscaped(description) + "</comment>\n";
    // Above the default weight, so the job's own type wins over a general type that claims the same glob.
    for (const std::string& glob : globs)
        text += "    <glob pattern=\"" + XmlEscaped(glob) + "\" weight=\"80\"/>\n";
    text += "  </mime-type>\n</mime-info>\n";
    return WriteWholeFile(PackagePath(typeName), text);
}

bool CFileAssociations::WriteDesktopFile() const
{
    std::string mimeTypes;
    for (const char* type : kJobTypes)
        mimeTypes += MimeTypeOf(type) + ";";
    // NoDisplay keeps the entry out of application menus, while the MIME types listed still name
    // it as a handler.
    const std::string text = "[Desktop Entry]\nType=Application\nName=PathScope\nComment=Job preview\nExec=" +
                             ExecLine() + "\nMimeType=" + mimeTypes + "\nTerminal=false\nNoDisplay=true\n";
    return WriteWholeFile(DesktopFilePath(), text);
}

bool CFileAssociations::SetDefault(const std::string& mimeType) const
{
    // Keeps every other line: an entry for the type inside the defaults section is replaced,
    // otherwise one is added, and a missing section is appended after a blank line.
    std::vector<std::string> lines = Lines(ReadFileBytes(MimeAppsPath()).value_or(""));
    const std::string entry = mimeType + "=" + kDesktopFileName + ";";
    auto section = std::find(lines.begin(), lines.end(), kDefaultsSection);
    if (section == lines.end()) {
        if (!lines.empty() && !lines.back().empty())
            lines.push_back("");
        lines.push_back(kDefaultsSection);
        lines.push_back(entry);
    } else {
        auto line = section + 1;
        // The search stops at the next section header, so entries of other sections are never
        // touched.
        while (line != lines.end() && !IsSectionHeader(*line) && KeyOf(*line) != mimeType)
            ++line;
        if (line != lines.end() && !IsSectionHeader(*line))
            *line = entry;
        else {
            // After the section's last entry, before blank lines that part it from the next section.
            while (line != section + 1 && (line - 1)->empty())
                --line;
            lines.insert(line, entry);
        }
    }
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return WriteWholeFile(MimeAppsPath(), text);
}

void CFileAssociations::AssociateExtension(const std::string& extension, const std::string& typeName,
                                           const std::string& description)
{
    if (WriteAssociation(extension, typeName, description))
        RefreshDesktopDatabases();
}

bool CFileAssociations::WriteAssociation(const std::string& extension, const std::string& typeName,
                                         const std::string& description)
{
    // The extension needs a dot and at least one character after it; "." or "cnc" writes nothing
    // and returns false.
    if (extension.size() < 2 || extension[0] != '.')
        return false;
    const std::string glob = "*" + extension;
    const auto namesGlob = [&](const std::string& g) { return SameIgnoringCase(g, glob); };
    // An extension belongs to one type, as it has one type on the desktop.
    for (const char* other : kJobTypes) {
        if (SameIgnoringCase(other, typeName))
            continue;
        Package package = ReadPackage(PackagePath(other));
        // Only packages that lost the glob are rewritten, and each keeps its stored comment.
        if (std::erase_if(package.globs, namesGlob) > 0)
            WritePackage(other, package.comment, package.globs);
    }
    Package package = ReadPackage(PackagePath(typeName));
    if (std::none_of(package.globs.begin(), package.globs.end(), namesGlob))
        package.globs.push_back(glob);
    // Stops at the first failed write. The result says whether all three succeeded, and callers
    // use it to decide on a refresh; removals from other packages do not count toward it.
    return WritePackage(typeName, description, package.globs) && WriteDesktopFile() &&
           SetDefault(MimeTypeOf(typeName));
}

void CFileAssociations::RefreshDesktopDatabases()
{
    // The tools run through the injected runner, and their outcome is not checked.
    m_runTool({"update-mime-database", m_folders.dataHome + "/mime"});
    m_runTool({"update-desktop-database", m_folders.dataHome + "/applications"});
}

void CFileAssociations::RunInstalledTool(const std::vector<std::string>& argv)
{
    // Looks through PATH for the first executable file of the tool's name and runs it by full
    // path. Empty PATH entries are passed over, and a tool found nowhere is skipped without
    // notice.
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        const std::filesystem::path tool = std::filesystem::path(folder) / argv.front();
        if (folder.empty() || ::access(tool.c_str(), X_OK) != 0)
            continue;
        std::vector<std::string> command = argv;
        command.front() = tool.string();
        const auto started = platform::ChildProcess::Start(command);
        if (started.Started() && !platform::ChildProcess::Wait(started.id, kToolTimeLimit))
            platform::ChildProcess::Stop(started.id, std::chrono::seconds(1));
        // Only the first executable match runs, whether or not it started.
        return;
    }
}
