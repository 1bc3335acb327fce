/*
 * Keeps atom numbers mapped to their texts in an ordered map and moves the whole table to and from
 * a flat byte form. Add hands out numbers above the highest one held, so a table filled by
 * Deserialize keeps growing past its largest atom. Find only reads.
 */
#include "AtomTable.h"

#include <algorithm>

namespace platform {

std::uint16_t AtomTable::Add(const std::string& text)
{
    // The 255-byte cap lets the length fit the single byte that Serialize writes for it.
    if (text.empty() || text.size() > kMaxAtomLength || text.find('\0') != std::string::npos)
        return 0;
    // Takes one past the highest atom and never reuses gaps; the same text added twice gets two
    // numbers.
    const unsigned next = m_atoms.empty() ? kFirstAtom : m_atoms.rbegin()->first + 1u;
    // Once 0xFFFF is taken the table is full and Add returns 0.
    if (next > 0xFFFF)
        return 0;
    const auto atom = static_cast<std::uint16_t>(next);
    m_atoms.emplace(atom, text);
    return atom;
}

std::optional<std::string> AtomTable::Find(std::uint16_t atom) const
{
    const auto it = m_atoms.find(atom);
    if (it == m_atoms.end())
        return std::nullopt;
    return it->second;
}

// Per atom: the number (16 bits, little-endian), the text's length (8 bits) and the text.
std::vector<std::uint8_t> AtomTable::Serialize() const
{
    std::vector<std::uint8_t> bytes;
    for (const auto& [atom, text] : m_atoms) {
        bytes.push_back(static_cast<std::uint8_t>(atom & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(atom >> 8));
        bytes.push_back(static_cast<std::uint8_t>(text.size()));
        bytes.insert(bytes.end(), text.begin(), text.end());
    }
    return bytes;
}

std::optional<AtomTable> AtomTable::Deserialize(const std::uint8_t* data, std::size_t length)
{
    AtomTable table;
    std::size_t at = 0;
    while (at < length) {
        if (length - at < 3)
            return std::nullopt;
        // Little-endian: bytes 0x05 0xC0 give atom 0xC005.
        const auto atom = static_cast<std::uint16_t>(data[at] | (data[at + 1] << 8));
        const std::size_t size = data[at + 2];
        at += 3;
        // Keeps the map keyed by unique atoms, and refuses a size that runs past the end of the
        // data before anything is copied.
        if (atom < kFirstAtom || size == 0 || length - at < size || table.m_atoms.count(atom))
            return std::nullopt;
        std::string text(reinterpret_cast<const char*>(data + at), size);
        if (text.find('\0') != std::string::npos)
            return std::nullopt;
        table.m_atoms.emplace(atom, std::move(text));
        at += size;
    }
    return table;
}

}  // namespace platform
