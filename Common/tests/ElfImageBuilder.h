/*
 * Lays out a whole ELF image in one buffer: the file header, a section-name string table, one note
 * section and a three-entry section header table whose first entry stays zero. Build gets the
 * note's bytes from Note first, then sizes the image and writes the identification bytes, the
 * header fields, both sections and their headers. Every multi-byte field goes through Put, so one
 * byte order applies to all of them. The layout fields decide class, byte order and the note's
 * content, so tests can vary each one.
 */
#pragma once
// Builds small ELF file images holding a version note, in any class and byte order, for the reader's tests
// and as seeds of its fuzz run.

#include <cstdint>
#include <string>
#include <vector>

struct ElfImageLayout {
    bool is64 = true;
    bool bigEndian = false;
    std::string sectionName = ".note.cncsuite.version";
    std::string noteName = std::string("CncSuite", 9);  // with its terminating zero
    std::uint32_t noteType = 1;
    // Written in order as the first 16 bytes of the note's descriptor, each 4 bytes wide in the
    // layout's byte order.
    std::uint32_t words[4] = {0x00030009, 0x002A0000, 0x00030009, 0x00000000};
    // The explicit length of 32 keeps the embedded zero bytes, which a plain literal would cut at
    // the first one. These bytes follow the four words in the descriptor.
    std::string strings = std::string("040904b0\\FileDescription\0Probe\0", 32);
};

class ElfImageBuilder {
public:
    explicit ElfImageBuilder(const ElfImageLayout& layout) : m_layout(layout) {}

    std::vector<std::uint8_t> Build()
    {
        const std::size_t headerSize = m_layout.is64 ? 64 : 52;
        const std::size_t sectionHeaderSize = m_layout.is64 ? 64 : 40;
        // ".shstrtab" sits at offset 1 and the section name at offset 11, the sh_name values the
        // two section headers use below. The leading zero gives the null section an empty name.
        const std::string names = std::string("\0.shstrtab\0", 11) + m_layout.sectionName + std::string(1, '\0');
        std::vector<std::uint8_t> note = Note();

        const std::size_t namesOffset = headerSize;
        // For the 64-bit defaults, names is 34 bytes, so the note starts at Align4(98) = 100. With
        // a 72-byte note the table starts at Align4(172) = 172, and the image is 172 + 3 * 64 =
        // 364 bytes.
        const std::size_t noteOffset = Align4(namesOffset + names.size());
        const std::size_t tableOffset = Align4(noteOffset + note.size());
        // Three section headers: the null one at index 0, left zero, then the string table and
        // then the note.
        m_image.assign(tableOffset + 3 * sectionHeaderSize, 0);

        // Magic, class (2 for 64-bit), data encoding (2 for big-endian) and ELF version 1; the
        // remaining identification bytes stay zero.
        const std::uint8_t ident[] = {0x7F, 'E', 'L', 'F', std::uint8_t(m_layout.is64 ? 2 : 1),
                                      std::uint8_t(m_layout.bigEndian ? 2 : 1), 1};
        std::copy(std::begin(ident), std::end(ident), m_image.begin());
        if (m_layout.is64) {
            // These are e_shoff, e_shentsize, e_shnum and e_shstrndx at their 64-bit offsets;
            // e_shstrndx 1 points at the string table's header.
            Put(0x28, 8, tableOffset);
            Put(0x3A, 2, sectionHeaderSize);
            Put(0x3C, 2, 3);
            Put(0x3E, 2, 1);
        } else {
            Put(0x20, 4, tableOffset);
            Put(0x2E, 2, sectionHeaderSize);
            Put(0x30, 2, 3);
            Put(0x32, 2, 1);
        }
        std::copy(names.begin(), names.end(), m_image.begin() + namesOffset);
        std::copy(note.begin(), note.end(), m_image.begin() + noteOffset);
        // As ELF defines them, section type 3 is a string table and type 7 is a note.
        SectionHeader(tableOffset + sectionHeaderSize, 1, 3, namesOffset, names.size());
        SectionHeader(tableOffset + 2 * sectionHeaderSize, 11, 7, noteOffset, note.size());
        return m_image;
    }

private:
    static std::size_t Align4(std::size_t n) { return (n + 3) / 4 * 4; }

    void Put(std::size_t at, int width, std::uint64_t value)
    {
        for (int i = 0; i < width; ++i) {
            // Byte i of the value goes to index i, or to width-1-i when big-endian. So Put(at, 2,
            // 0x0102) stores 02 01 little-endian and 01 02 big-endian.
            int index = m_layout.bigEndian ? width - 1 - i : i;
            m_image[at + index] = static_cast<std::uint8_t>(value >> (8 * i));
        }
    }

    void SectionHeader(std::size_t at, std::uint32_t name, std::uint32_t type, std::uint64_t offset,
                       std::uint64_t size)
    {
        Put(at, 4, name);
        Put(at + 4, 4, type);
        Put(at + (m_layout.is64 ? 0x18 : 0x10), m_layout.is64 ? 8 : 4, offset);
        Put(at + (m_layout.is64 ? 0x20 : 0x14), m_layout.is64 ? 8 : 4, size);
    }

    std::vector<std::uint8_t> Note()
    {
        // Put only writes into m_image. So the note is built there, while the image under
        // construction is parked in saved and swapped back before return.
        std::vector<std::uint8_t> saved;
        m_image.swap(saved);
        const std::size_t nameRoom = Align4(m_layout.noteName.size());
        const std::size_t descSize = 16 + m_layout.strings.size();
        // Three 4-byte words (name size, descriptor size, type), then the name padded to 4 bytes,
        // then the descriptor padded the same way; with the defaults this is 12 + 12 + 48 = 72
        // bytes.
        m_image.assign(12 + nameRoom + Align4(descSize), 0);
        Put(0, 4, m_layout.noteName.size());
        Put(4, 4, descSize);
        Put(8, 4, m_layout.noteType);
        std::copy(m_layout.noteName.begin(), m_layout.noteName.end(), m_image.begin() + 12);
        for (int i = 0; i < 4; ++i)
            Put(12 + nameRoom + 4 * i, 4, m_layout.words[i]);
        std::copy(m_layout.strings.begin(), m_layout.strings.end(), m_image.begin() + 12 + nameRoom + 16);
        std::vector<std::uint8_t> note;
        note.swap(m_image);
        m_image.swap(saved);
        return note;
    }

    ElfImageLayout m_layout;
    std::vector<std::uint8_t> m_image;
};
