/*
 * Builds the job extension lists and tells which list an extension belongs to. Load clears all six
 * lists and fills five of them from string values under one registry key. It adds the two drawing
 * extensions only when it is given a project file that has a [DXF] section; the constructor runs
 * Load without one. GetFileType and IsBinary then match a bare extension against the lists,
 * ignoring case. ExtensionOf turns a path into the lower-case form they are compared with.
 */
#include "CJobFileTypes.h"

#include "Cp1252Text.h"

#include <Registry.h>

#include <cstdint>
#include <string_view>

namespace {

// A list value is read into a buffer of this size, terminator included; a longer value gives an empty list.
constexpr platform::DWORD kValueBufferSize = 260;

// Splits text on blanks, commas, tabs and line breaks and appends each piece. Runs of separators
// make no empty entries, and duplicates are kept. Example: " hpgl, plt\r\n" appends "hpgl" and
// "plt".
void AppendTokens(std::string_view text, std::vector<std::string>& list)
{
    constexpr std::string_view kSeparators = " ,\t\r\n";
    while (!text.empty()) {
        size_t start = text.find_first_not_of(kSeparators);
        if (start == std::string_view::npos)
            break;
        size_t end = text.find_first_of(kSeparators, start);
        list.emplace_back(text.substr(start, end - start));
        // For the last token end is npos, so the rest of the view is dropped and the loop ends.
        // Otherwise the view restarts at the separator that follows the token.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end);
    }
}

}  // namespace

CJobFileTypes::CJobFileTypes()
{
    Load(std::nullopt);
}

void CJobFileTypes::Load(const std::optional<std::string>& projectFile)
{
    // Clearing first makes a second Load replace the lists rather than add to them, and leaves the
    // drawing list empty unless a project file adds to it.
    for (ExtensionList* list : {&m_cnc, &m_native, &m_binary, &m_hpgl, &m_raster, &m_drawing})
        list->clear();

    // A key that cannot be opened leaves the five registry lists empty.
    platform::HKEY key = nullptr;
    if (platform::RegCreateKeyEx(platform::HKEY_CURRENT_USER, kRegistryKey, &key) == platform::ERROR_SUCCESS) {
        // Each value fills its own list. A value that is missing, fails to read or is not a string
        // leaves that list empty.
        ReadRegistryList(key, "HPGLExtension", m_hpgl);
        ReadRegistryList(key, kCncValue, m_cnc);
        ReadRegistryList(key, "TarvoExtension", m_native);
        ReadRegistryList(key, "BinaryExtension", m_binary);
        ReadRegistryList(key, "RasterExtension", m_raster);
        platform::RegCloseKey(key);
    }

    if (!projectFile)
        return;
    // The reporter set through SetIniReporter receives this load's parse messages.
    CIniFile project(m_iniReporter);
    project.Load(*projectFile);  // an unreadable project file has no [DXF] section
    if (project.SectionExists("DXF")) {
        m_drawing.push_back("dxf");
        m_drawing.push_back("dwg");
    }
}

void CJobFileTypes::ReadRegistryList(platform::HKEY__* key, const char* valueName, ExtensionList& list)
{
    std::uint8_t buffer[kValueBufferSize] = {};
    // The buffer is zero-filled; size goes in as the buffer's capacity and is taken back as the
    // byte count of the value.
    platform::DWORD size = sizeof buffer;
    platform::DWORD type = platform::REG_NONE;
    bool read = platform::RegQueryValueEx(key, valueName, &type, buffer, &size) == platform::ERROR_SUCCESS &&
                type == platform::REG_SZ;
    if (!read)
        return;
    // The byte count may include the terminator, so the text is cut at the first NUL before it is
    // split. A text with no NUL within size is taken whole.
    std::string_view text(reinterpret_cast<const char*>(buffer), size);
    AppendTokens(text.substr(0, text.find('\0')), list);
}

bool CJobFileTypes::Contains(const ExtensionList& list, const std::string& ext)
{
    // A linear search with the CP1252 case-insensitive compare, so "DXF" matches "dxf".
    for (const std::string& entry : list)
        if (EqualsNoCase1252(entry, ext))
            return true;
    return false;
}

JobFileType CJobFileTypes::GetFileType(const std::string& ext) const
{
    // The table is searched top to bottom. For example, an extension listed under both
    // BinaryExtension and CNCExtension gives JobFileBinary.
    const std::pair<const ExtensionList*, JobFileType> order[] = {
        {&m_native, JobFileNative}, {&m_binary, JobFileBinary}, {&m_cnc, JobFileCnc},
        {&m_raster, JobFileRaster}, {&m_hpgl, JobFileHpgl},     {&m_drawing, JobFileDxf}};
    for (const auto& [list, type] : order)
        if (Contains(*list, ext))
            return type;
    return JobFileUnknown;
}

bool CJobFileTypes::IsBinary(const std::string& ext) const
{
    return Contains(m_binary, ext);
}

std::string CJobFileTypes::ExtensionOf(const std::string& path)
{
    // rfind gives npos when there is no '/', and npos + 1 wraps to 0, so the whole path is the
    // name. Example: "/jobs/a.b/cut.NC " gives the name "cut.NC ", the text "NC " after the dot,
    // and "nc" once trimmed and lowered. "/jobs/a.b/file" gives empty.
    const std::string_view name = std::string_view(path).substr(path.rfind('/') + 1);
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos)
        return {};
    std::string extension(TrimBlanks(name.substr(dot + 1)));
    for (char& c : extension)
        c = ToLower1252(c);
    return extension;
}
