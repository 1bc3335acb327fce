#include "CSheetControlFile.h"

#include "HostText.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

using hosttext::EqualsNoCase;

std::string TrimmedBlanks(const std::string& text)
{
    return hosttext::Trimmed(text, " \t");
}

}  // namespace

void CSheetControlFile::Load(const std::string& path)
{
    m_path = path;
    m_dirName.clear();
    m_sheets.clear();
    std::ifstream file(path, std::ios::binary);
    std::string line;
    bool inFiles = false;
    while (std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::string text = TrimmedBlanks(line);
        if (text.empty() || text[0] == ';')
            continue;
        if (text.front() == '[') {
            inFiles = text.back() == ']' && EqualsNoCase(text.substr(1, text.size() - 2), "Files");
            continue;
        }
        if (!inFiles)
            continue;
        const auto firstEquals = text.find('=');
        if (firstEquals != std::string::npos && EqualsNoCase(TrimmedBlanks(text.substr(0, firstEquals)), "DirName")) {
            m_dirName = TrimmedBlanks(text.substr(firstEquals + 1));
            continue;
        }
        // A sheet's key is its path as written, which may hold "=" and blanks; its value is a number.
        const auto equals = line.rfind('=');
        if (equals == std::string::npos)
            continue;
        const std::string value = TrimmedBlanks(line.substr(equals + 1));
        char* end = nullptr;
        const long number = std::strtol(value.c_str(), &end, 10);
        if (end != value.c_str() && *end == '\0')
            m_sheets.emplace(line.substr(0, equals), number);
    }
}

bool CSheetControlFile::Save() const
{
    std::ostringstream text;
    text << "[Files]\r\n";
    if (!m_dirName.empty())
        text << "DirName=" << m_dirName << "\r\n";
    for (const auto& [sheet, value] : m_sheets)
        text << sheet << "=" << value << "\r\n";
    std::ofstream file(m_path, std::ios::binary | std::ios::trunc);
    file << text.str();
    file.flush();
    return static_cast<bool>(file);
}

std::string CSheetControlFile::DirName() const
{
    return m_dirName.empty() ? "INVALID" : m_dirName;
}

bool CSheetControlFile::IsSent(const std::string& sheetPath) const
{
    const auto sheet = m_sheets.find(sheetPath);
    return sheet != m_sheets.end() && sheet->second >= 0;
}
