/*
 * Reads and writes CONTROL.KCF and decides whether a recorded sheet's file is still the one that
 * was cut. Load parses [Files] into DirName and a sheet-to-number map, and [Stamps] into a
 * sheet-to-Stamp map. Save writes both back as CRLF lines, adding [Stamps] only when stamps exist.
 * MarkSent records a sheet with value 1 and its stamp. RecordOf compares a stored stamp with the
 * file as it is now: first size and times from stat, and only when the times differ, an FNV-1a
 * digest of the bytes.
 */
#include "CSheetControlFile.h"

#include "HostText.h"

#include <fmt/format.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

using hosttext::EqualsNoCase;

std::string TrimmedBlanks(const std::string& text)
{
    return hosttext::Trimmed(text, " \t");
}

std::int64_t Nanoseconds(const timespec& time)
{
    // Example: tv_sec 2 and tv_nsec 5 give 2000000005.
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

// Size and times of the file, without its digest.
std::optional<CSheetControlFile::Stamp> StatOf(const std::string& path)
{
    struct stat info {};
    // Folders and other non-regular files give no stamp, so RecordOf counts them as changed and
    // StampOf returns nothing.
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return CSheetControlFile::Stamp{static_cast<std::uintmax_t>(info.st_size), Nanoseconds(info.st_mtim),
                                    Nanoseconds(info.st_ctim), 0};
}

// FNV-1a over the file's bytes: any other contents is another sheet, whatever its times say.
std::optional<std::uint64_t> DigestOf(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    // The 64-bit FNV offset basis. Each byte is XORed in and then multiplied by the 64-bit FNV
    // prime.
    std::uint64_t hash = 14695981039346656037ull;
    char block[65536];
    ssize_t got = 0;
    while ((got = ::read(fd, block, sizeof block)) > 0) {
        for (ssize_t i = 0; i < got; ++i) {
            hash ^= static_cast<unsigned char>(block[i]);
            hash *= 1099511628211ull;
        }
    }
    ::close(fd);
    // A read error after partial reading gives no digest rather than the hash of part of the file.
    if (got < 0)
        return std::nullopt;
    return hash;
}

// "size modified changed digest", as Save writes it; nothing when any part is not a number.
std::optional<CSheetControlFile::Stamp> ParseStamp(const std::string& text)
{
    CSheetControlFile::Stamp stamp;
    const char* at = text.data();
    const char* const end = text.data() + text.size();
    // Skips spaces, then parses one number in `base` into the field's own type. It fails when
    // there are no digits or the number does not fit that type.
    const auto field = [&](auto& value, int base) {
        while (at < end && *at == ' ')
            ++at;
        const auto [next, error] = std::from_chars(at, end, value, base);
        if (error != std::errc() || next == at)
            return false;
        at = next;
        return true;
    };
    // Example: "120 1700 1800 00000000000000ff" gives size 120, times 1700 and 1800, and digest
    // 255. Any text left after the digest, or a tab between fields, rejects the whole stamp.
    if (!field(stamp.size, 10) || !field(stamp.modifiedNs, 10) || !field(stamp.changedNs, 10) ||
        !field(stamp.digest, 16) || at != end)
        return std::nullopt;
    return stamp;
}

}  // namespace

std::optional<CSheetControlFile::Stamp> CSheetControlFile::StampOf(const std::string& path)
{
    std::optional<Stamp> stamp = StatOf(path);
    // A file that stat can see but open cannot read gives no stamp.
    const std::optional<std::uint64_t> digest = stamp ? DigestOf(path) : std::nullopt;
    if (!digest)
        return std::nullopt;
    stamp->digest = *digest;
    return stamp;
}

void CSheetControlFile::Load(const std::string& path)
{
    m_path = path;
    m_dirName.clear();
    m_sheets.clear();
    std::ifstream file(path, std::ios::binary);
    std::string line;
    // Stamps are cleared as well, so a reload never mixes in those of an earlier file.
    m_stamps.clear();
    enum class Section { Other, Files, Stamps } section = Section::Other;
    while (std::getline(file, line)) {
        // Strips the CR that Save writes, so its CRLF lines read back.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::string text = TrimmedBlanks(line);
        if (text.empty() || text[0] == ';')
            continue;
        if (text.front() == '[') {
            // A header without a closing "]" counts as an unknown section, so its lines are
            // skipped.
            const std::string name = text.back() == ']' ? text.substr(1, text.size() - 2) : std::string();
            section = EqualsNoCase(name, "Files")    ? Section::Files
                      : EqualsNoCase(name, "Stamps") ? Section::Stamps
                                                     : Section::Other;
            continue;
        }
        if (section == Section::Other)
            continue;
        if (section == Section::Stamps) {
            // The key runs up to the last "=" of the untrimmed line, so a path holding "=" stays
            // whole. It matches the "sheet=" form that Save writes.
            const auto equals = line.rfind('=');
            if (equals == std::string::npos)
                continue;
            if (const auto stamp = ParseStamp(TrimmedBlanks(line.substr(equals + 1))))
                m_stamps.emplace(line.substr(0, equals), *stamp);
            continue;
        }
        const auto firstEquals = text.find('=');
        // DirName is found at the first "=", without regard to case, before any line is taken as a
        // sheet key.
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
        // Only a value that is wholly a number is kept: "1" and "-1" are kept; "1x" or an empty
        // value drops the line.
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
    if (!m_stamps.empty()) {
        text << "[Stamps]\r\n";
        for (const auto& [sheet, stamp] : m_stamps)
            text << fmt::format("{}={} {} {} {:016x}\r\n", sheet, stamp.size, stamp.modifiedNs, stamp.changedNs,
                                stamp.digest);
    }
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
    // Sheets recorded with a negative value are kept in the record but count as not sent.
    return sheet != m_sheets.end() && sheet->second >= 0;
}

CSheetControlFile::Record CSheetControlFile::RecordOf(const std::string& sheetPath) const
{
    if (!IsSent(sheetPath))
        return Record::NotSent;
    const auto recorded = m_stamps.find(sheetPath);
    if (recorded == m_stamps.end())
        return Record::Sent;
    const Stamp& was = recorded->second;
    const std::optional<Stamp> now = StatOf(sheetPath);
    // A missing file or a different size means changed, without reading the contents.
    if (!now || now->size != was.size)
        return Record::SentThenChanged;
    // Times kept: the same file. Times changed (a copy that kept the contents, a touch, a change of rights):
    // the contents decide.
    if (now->modifiedNs == was.modifiedNs && now->changedNs == was.changedNs)
        return Record::Sent;
    const std::optional<std::uint64_t> digest = DigestOf(sheetPath);
    return digest && *digest == was.digest ? Record::Sent : Record::SentThenChanged;
}

void CSheetControlFile::MarkSent(const std::string& sheetPath, const std::optional<Stamp>& stamp)
{
    // Value 1 replaces any earlier value, negative ones included. With no stamp, an old stamp is
    // erased, so a stale stamp cannot make the new record look changed.
    m_sheets[sheetPath] = 1;
    if (stamp)
        m_stamps[sheetPath] = *stamp;
    else
        m_stamps.erase(sheetPath);
}
