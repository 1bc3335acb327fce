/*
 * Finds a version note in an ELF module, either from a byte span or from a file read with pread,
 * and checks every size the image gives before using it. ElfImage reads the file header to learn
 * the class, byte order and where the section headers lie. It then reads the section-name table
 * and walks the section headers from 1 for the section named ElfVersionNote::kSectionName. Finally
 * it walks that section's notes for one of kNoteType named kNoteName. Each read goes through a
 * ReadAt callback that refuses ranges outside the image, and FindVersionNote must run first
 * because ReadHeader sets the members the other readers use.
 */
#include "ElfVersionNote.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string_view>

namespace {

// Limits well above any real module, so that a damaged header cannot make the reader allocate gigabytes.
constexpr std::uint64_t kMaxSections = 1u << 20;
// ReadBytes refuses a section larger than these limits before allocating anything.
constexpr std::uint64_t kMaxNameTableSize = 16u << 20;
constexpr std::uint64_t kMaxNoteSectionSize = 1u << 20;

constexpr std::uint16_t kSectionIndexEscape = 0xFFFF;  // SHN_XINDEX: the real index is in section 0
constexpr std::uint32_t kSectionTypeNoBits = 8;        // SHT_NOBITS: no bytes in the file

// Reads `size` bytes at `offset` of the file image; false when they do not all lie inside it.
using ReadAt = std::function<bool(std::uint64_t offset, std::size_t size, std::uint8_t* out)>;

class ElfImage {
public:
    ElfImage(ReadAt readAt, std::uint64_t fileSize) : m_readAt(std::move(readAt)), m_fileSize(fileSize) {}

    std::optional<ElfVersionNote> FindVersionNote();

private:
    struct SectionHeader {
        std::uint32_t name = 0;
        std::uint32_t type = 0;
        std::uint64_t offset = 0;
        std::uint64_t size = 0;
        std::uint32_t link = 0;
    };

    bool ReadHeader();
    std::optional<SectionHeader> ReadSectionHeader(std::uint64_t index);
    std::optional<std::vector<std::uint8_t>> ReadBytes(std::uint64_t offset, std::uint64_t size, std::uint64_t limit);
    std::optional<ElfVersionNote> ParseNotes(const std::vector<std::uint8_t>& section) const;

    std::uint64_t Unsigned(const std::uint8_t* bytes, int width) const;

    ReadAt m_readAt;
    std::uint64_t m_fileSize;
    bool m_is64 = false;
    bool m_bigEndian = false;
    std::uint64_t m_sectionTableOffset = 0;
    std::uint64_t m_sectionHeaderSize = 0;
    std::uint64_t m_sectionCount = 0;
    std::uint64_t m_nameTableIndex = 0;
};

// Builds the value most significant byte first, so for little endian it starts at the last byte.
// Example: bytes 01 02 with width 2 give 0x0201 little endian and 0x0102 big endian.
std::uint64_t ElfImage::Unsigned(const std::uint8_t* bytes, int width) const
{
    std::uint64_t value = 0;
    for (int i = 0; i < width; ++i) {
        int index = m_bigEndian ? i : width - 1 - i;
        value = (value << 8) | bytes[index];
    }
    return value;
}

bool ElfImage::ReadHeader()
{
    // The buffer fits the larger 64-bit header. Only 52 bytes, the 32-bit header size, are read
    // first, to learn the class.
    std::uint8_t header[64] = {};
    if (!m_readAt(0, 52, header) || std::memcmp(header, "\x7F" "ELF", 4) != 0)
        return false;
    // Byte 4 gives the class (1 is 32-bit, 2 is 64-bit) and byte 5 the byte order (1 little, 2
    // big); any other value is refused.
    if (header[4] != 1 && header[4] != 2)
        return false;
    if (header[5] != 1 && header[5] != 2)
        return false;
    m_is64 = header[4] == 2;
    m_bigEndian = header[5] == 2;
    // A 64-bit header is read again in full before its wider fields are used.
    if (m_is64 && !m_readAt(0, 64, header))
        return false;
    if (m_is64) {
        m_sectionTableOffset = Unsigned(header + 0x28, 8);
        m_sectionHeaderSize = Unsigned(header + 0x3A, 2);
        m_sectionCount = Unsigned(header + 0x3C, 2);
        m_nameTableIndex = Unsigned(header + 0x3E, 2);
    } else {
        m_sectionTableOffset = Unsigned(header + 0x20, 4);
        m_sectionHeaderSize = Unsigned(header + 0x2E, 2);
        m_sectionCount = Unsigned(header + 0x30, 2);
        m_nameTableIndex = Unsigned(header + 0x32, 2);
    }
    // A header entry smaller than the layout's would make the fixed-size reads below overrun it,
    // and an offset of 0 means there is no section table.
    if (m_sectionHeaderSize < (m_is64 ? 64u : 40u) || m_sectionTableOffset == 0)
        return false;
    // Very many sections: the count and the name table index are kept in section 0.
    if (m_sectionCount == 0 || m_nameTableIndex == kSectionIndexEscape) {
        // Section 0 must be readable even when the count field is 0, so the count is raised to 1
        // for that read.
        m_sectionCount = std::max<std::uint64_t>(m_sectionCount, 1);
        auto first = ReadSectionHeader(0);
        if (!first)
            return false;
        // The raw count field in the header, not m_sectionCount which was just raised, decides
        // whether section 0's size holds the real count.
        if (Unsigned(header + (m_is64 ? 0x3C : 0x30), 2) == 0)
            m_sectionCount = first->size;
        if (m_nameTableIndex == kSectionIndexEscape)
            m_nameTableIndex = first->link;
    }
    // Both values may have come from section 0, so they are bounded only here.
    return m_sectionCount <= kMaxSections && m_nameTableIndex < m_sectionCount;
}

std::optional<ElfImage::SectionHeader> ElfImage::ReadSectionHeader(std::uint64_t index)
{
    // An index past what the file could hold is refused early, and the position computed below is
    // checked for wraparound.
    if (index >= m_sectionCount || index > (m_fileSize / m_sectionHeaderSize))
        return std::nullopt;
    std::uint64_t position = m_sectionTableOffset + index * m_sectionHeaderSize;
    if (position < m_sectionTableOffset)
        return std::nullopt;
    std::uint8_t raw[64] = {};
    if (!m_readAt(position, m_is64 ? 64 : 40, raw))
        return std::nullopt;
    SectionHeader section;
    section.name = static_cast<std::uint32_t>(Unsigned(raw, 4));
    section.type = static_cast<std::uint32_t>(Unsigned(raw + 4, 4));
    if (m_is64) {
        section.offset = Unsigned(raw + 0x18, 8);
        section.size = Unsigned(raw + 0x20, 8);
        section.link = static_cast<std::uint32_t>(Unsigned(raw + 0x28, 4));
    } else {
        section.offset = Unsigned(raw + 0x10, 4);
        section.size = Unsigned(raw + 0x14, 4);
        section.link = static_cast<std::uint32_t>(Unsigned(raw + 0x18, 4));
    }
    return section;
}

std::optional<std::vector<std::uint8_t>> ElfImage::ReadBytes(std::uint64_t offset, std::uint64_t size,
                                                             std::uint64_t limit)
{
    // Compares size with the room left after offset instead of adding offset and size, so huge
    // values cannot wrap.
    if (size > limit || offset > m_fileSize || size > m_fileSize - offset)
        return std::nullopt;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    // A zero-size section gives an empty vector without calling the reader.
    if (size != 0 && !m_readAt(offset, bytes.size(), bytes.data()))
        return std::nullopt;
    return bytes;
}

std::optional<ElfVersionNote> ElfImage::FindVersionNote()
{
    if (!ReadHeader())
        return std::nullopt;
    auto nameTableHeader = ReadSectionHeader(m_nameTableIndex);
    // A NOBITS section has no bytes in the file, so it cannot hold the names.
    if (!nameTableHeader || nameTableHeader->type == kSectionTypeNoBits)
        return std::nullopt;
    auto names = ReadBytes(nameTableHeader->offset, nameTableHeader->size, kMaxNameTableSize);
    if (!names)
        return std::nullopt;
    const std::string_view wanted = ElfVersionNote::kSectionName;
    // Section 0 is the reserved null entry, so the walk starts at 1. A header that cannot be read
    // ends the search, while a bad name offset only skips that section.
    for (std::uint64_t index = 1; index < m_sectionCount; ++index) {
        auto section = ReadSectionHeader(index);
        if (!section)
            return std::nullopt;
        if (section->name >= names->size() || section->type == kSectionTypeNoBits)
            continue;
        const char* name = reinterpret_cast<const char*>(names->data()) + section->name;
        std::size_t room = names->size() - section->name;
        // strnlen stays inside the table even when the name has no terminator, and the length
        // check makes the match exact rather than a prefix match.
        if (::strnlen(name, room) != wanted.size() || std::string_view(name, wanted.size()) != wanted)
            continue;
        auto contents = ReadBytes(section->offset, section->size, kMaxNoteSectionSize);
        // The first section with the wanted name decides the result; no later section is tried.
        return contents ? ParseNotes(*contents) : std::nullopt;
    }
    return std::nullopt;
}

std::optional<ElfVersionNote> ElfImage::ParseNotes(const std::vector<std::uint8_t>& section) const
{
    // Note names are stored with their terminating zero, so the wanted name includes it.
    const std::string_view wantedName(ElfVersionNote::kNoteName, std::strlen(ElfVersionNote::kNoteName) + 1);
    std::size_t position = 0;
    // Each note is a 12-byte head (name size, description size, type), then the name and the
    // description, each padded to a multiple of 4.
    while (section.size() - position >= 12) {
        const std::uint8_t* note = section.data() + position;
        std::uint64_t nameSize = Unsigned(note, 4);
        std::uint64_t descSize = Unsigned(note + 4, 4);
        std::uint64_t type = Unsigned(note + 8, 4);
        // Example: a name of 5 bytes takes 8 bytes of room.
        std::uint64_t nameRoom = (nameSize + 3) / 4 * 4;
        std::uint64_t descRoom = (descSize + 3) / 4 * 4;
        std::uint64_t left = section.size() - position - 12;
        // Subtracting from what is left, rather than adding sizes, keeps large sizes from
        // wrapping.
        if (nameRoom > left || descRoom > left - nameRoom)
            return std::nullopt;
        const char* name = reinterpret_cast<const char*>(note + 12);
        const std::uint8_t* desc = note + 12 + nameRoom;
        // The description starts with four 32-bit version words, so fewer than 16 bytes cannot be
        // this note.
        if (type == ElfVersionNote::kNoteType && std::string_view(name, nameSize) == wantedName && descSize >= 16) {
            ElfVersionNote result;
            result.fileVersionMS = static_cast<std::uint32_t>(Unsigned(desc, 4));
            result.fileVersionLS = static_cast<std::uint32_t>(Unsigned(desc + 4, 4));
            result.productVersionMS = static_cast<std::uint32_t>(Unsigned(desc + 8, 4));
            result.productVersionLS = static_cast<std::uint32_t>(Unsigned(desc + 12, 4));
            // Pairs of zero-terminated strings; an unterminated rest is no string.
            std::string_view rest(reinterpret_cast<const char*>(desc + 16), descSize - 16);
            std::vector<std::string> texts;
            for (std::size_t end; (end = rest.find('\0')) != std::string_view::npos; rest.remove_prefix(end + 1))
                texts.emplace_back(rest.substr(0, end));
            // An odd last text has no partner and is dropped.
            for (std::size_t i = 0; i + 1 < texts.size(); i += 2)
                result.strings.emplace_back(std::move(texts[i]), std::move(texts[i + 1]));
            return result;
        }
        // Skips to the next note; the check above guarantees this stays within the section.
        position += 12 + nameRoom + descRoom;
    }
    return std::nullopt;
}

}  // namespace

std::optional<ElfVersionNote> ElfVersionNote::Parse(std::span<const std::uint8_t> image)
{
    // Copies from the span after the same range check that ElfImage relies on.
    ReadAt readAt = [image](std::uint64_t offset, std::size_t size, std::uint8_t* out) {
        if (offset > image.size() || size > image.size() - offset)
            return false;
        std::memcpy(out, image.data() + offset, size);
        return true;
    };
    return ElfImage(readAt, image.size()).FindVersionNote();
}

std::optional<ElfVersionNote> ElfVersionNote::ReadFile(const std::string& path)
{
    // O_CLOEXEC keeps the descriptor from passing to programs started by exec.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat info {};
    std::optional<ElfVersionNote> note;
    // Only a regular file is parsed, and its size from fstat bounds every read.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        const auto fileSize = static_cast<std::uint64_t>(info.st_size);
        ReadAt readAt = [fd, fileSize](std::uint64_t offset, std::size_t size, std::uint8_t* out) {
            if (offset > fileSize || size > fileSize - offset)
                return false;
            // pread may return fewer bytes than asked, so the read loops; 0 at end of file or an
            // error fails it.
            while (size > 0) {
                ssize_t got = ::pread(fd, out, size, static_cast<off_t>(offset));
                if (got <= 0)
                    return false;
                out += got;
                offset += static_cast<std::uint64_t>(got);
                size -= static_cast<std::size_t>(got);
            }
            return true;
        };
        note = ElfImage(readAt, fileSize).FindVersionNote();
    }
    ::close(fd);
    // The descriptor has been closed on every path after a successful open.
    return note;
}
