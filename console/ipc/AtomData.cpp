/*
 * Packs named byte data into atoms of a table and unpacks it. The bytes first pass through a
 * run-length form in which every 0x00 or 0xFF byte becomes a two-byte pair whose first byte is
 * 0xFF and whose second is never zero, so the encoded text holds no zero bytes. EncodeAtomData
 * stores short encoded data in one atom and returns the name atom and data atom packed into 32
 * bits. Longer data is cut into pieces of kMaxAtomLength bytes and listed in a directory atom.
 * DecodeAtomData tells the two cases apart by whether the value exceeds 0xFFFF, and both cases
 * share Decode.
 */
#include "AtomData.h"

#include <fmt/format.h>

#include <charconv>

namespace ZEL {
namespace {

constexpr std::uint8_t kRunMark = 0xFF;
constexpr std::size_t kLongestRun = 127;
constexpr std::size_t kShortDataLimit = 256;   // below this the data goes in one atom

std::size_t RunLength(const AtomBytes& bytes, std::size_t at)
{
    std::size_t length = 1;
    // Counts how many bytes equal the one at at, including it, capped at kLongestRun. The cap
    // keeps a zero-run count at or below 0x7F, which leaves the top bit free to mark 0xFF runs.
    while (at + length < bytes.size() && length < kLongestRun && bytes[at + length] == bytes[at])
        ++length;
    return length;
}

// The hexadecimal atom numbers of a directory text; nothing when a word is not one.
std::optional<std::vector<std::uint16_t>> ParseDirectory(const std::string& text)
{
    std::vector<std::uint16_t> atoms;
    const char* at = text.data();
    const char* end = text.data() + text.size();
    while (at < end) {
        if (*at == ' ') {
            ++at;
            continue;
        }
        const char* wordEnd = at;
        while (wordEnd < end && *wordEnd != ' ')
            ++wordEnd;
        unsigned value = 0;
        const auto [stop, error] = std::from_chars(at, wordEnd, value, 16);
        if (error != std::errc() || stop != wordEnd || value == 0 || value > 0xFFFF)
            return std::nullopt;
        atoms.push_back(static_cast<std::uint16_t>(value));
        at = wordEnd;
    }
    return atoms;
}

std::optional<AtomBytes> TextBytes(const platform::AtomTable& atoms, std::uint16_t atom)
{
    const auto text = atoms.Find(atom);
    if (!text)
        return std::nullopt;
    return AtomBytes(text->begin(), text->end());
}

std::optional<AtomData> Decode(const platform::AtomTable& atoms, std::uint16_t nameAtom, const AtomBytes& encoded)
{
    const auto name = atoms.Find(nameAtom);
    auto bytes = DecodeAtomBytes(encoded);
    if (!name || !bytes)
        return std::nullopt;
    return AtomData{*name, std::move(*bytes)};
}

}  // namespace

AtomBytes EncodeAtomBytes(const AtomBytes& bytes)
{
    AtomBytes encoded;
    encoded.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();) {
        const std::uint8_t byte = bytes[at];
        // Only 0x00 and the mark byte itself need escaping, because a lone 0xFF would otherwise
        // read as the start of a run.
        if (byte != 0x00 && byte != kRunMark) {
            encoded.push_back(byte);
            ++at;
            continue;
        }
        const std::size_t run = RunLength(bytes, at);
        encoded.push_back(kRunMark);
        // The run count stays between 1 and 127. A zero run of 3 becomes 0xFF 0x03, and a 0xFF run
        // of 3 becomes 0xFF 0xFC, so the top bit of the second byte tells the two apart and that
        // byte is never zero.
        encoded.push_back(static_cast<std::uint8_t>(byte == 0x00 ? run : ~run & 0xFF));
        at += run;
    }
    return encoded;
}

std::optional<AtomBytes> DecodeAtomBytes(const AtomBytes& encoded)
{
    AtomBytes bytes;
    for (std::size_t at = 0; at < encoded.size(); ++at) {
        if (encoded[at] != kRunMark) {
            bytes.push_back(encoded[at]);
            continue;
        }
        if (++at == encoded.size())
            return std::nullopt;
        const std::uint8_t count = encoded[at];
        // If the top bit is set, complementing the byte gives back the 0xFF run length (~0xFC is
        // 3). Otherwise the byte itself is the count of zeros.
        if (count & 0x80)
            bytes.insert(bytes.end(), static_cast<std::uint8_t>(~count), 0xFF);
        else
            bytes.insert(bytes.end(), count, 0x00);
    }
    return bytes;
}

std::size_t EncodablePrefix(const AtomBytes& bytes, std::size_t limit)
{
    std::size_t encodedLength = 0;
    std::size_t at = 0;
    while (at < bytes.size()) {
        // This mirrors EncodeAtomBytes cost for cost: 2 bytes per run and 1 per plain byte. For
        // {0x41, 0, 0, 0} with limit 2, the 0x41 costs 1, and the zero run would make 3, so the
        // result is 1.
        const bool run = bytes[at] == 0x00 || bytes[at] == kRunMark;
        const std::size_t step = run ? RunLength(bytes, at) : 1;
        const std::size_t cost = run ? 2 : 1;
        if (encodedLength + cost > limit)
            break;
        encodedLength += cost;
        at += step;
    }
    return at;
}

std::uint32_t EncodeAtomData(platform::AtomTable& atoms, const std::string& name, const AtomBytes& bytes)
{
    const AtomBytes encoded = EncodeAtomBytes(bytes);
    if (encoded.size() > kMaxEncodedAtomData)
        return 0;
    const std::uint16_t nameAtom = atoms.Add(name);
    if (nameAtom == 0)
        return 0;
    // The name atom is never 0 here, so the packed value is always above 0xFFFF, which is the test
    // DecodeAtomData uses. For example, name 0xC001 with data 0xC002 gives 0xC001C002.
    if (encoded.size() < kShortDataLimit) {
        // No bytes: no data atom (an atom is never empty); D = 0 stands for the empty text.
        const std::uint16_t dataAtom = encoded.empty() ? 0 : atoms.Add(std::string(encoded.begin(), encoded.end()));
        if (!encoded.empty() && dataAtom == 0)
            return 0;
        return static_cast<std::uint32_t>(nameAtom) << 16 | dataAtom;
    }
    // The directory text starts with the name atom and then lists each piece atom in order, as
    // uppercase hexadecimal numbers each followed by a blank.
    std::string directory = fmt::format("{:X} ", nameAtom);
    for (std::size_t at = 0; at < encoded.size(); at += platform::AtomTable::kMaxAtomLength) {
        const std::size_t length = std::min(platform::AtomTable::kMaxAtomLength, encoded.size() - at);
        const std::uint16_t piece = atoms.Add(std::string(encoded.begin() + at, encoded.begin() + at + length));
        if (piece == 0)
            return 0;
        directory += fmt::format("{:X} ", piece);
    }
    return atoms.Add(directory);
}

std::optional<AtomData> DecodeAtomData(const platform::AtomTable& atoms, std::uint32_t value)
{
    // A directory atom fits in 16 bits. Any larger value must be a name atom in the high half,
    // with a data atom of 0 standing for empty data.
    if (value > 0xFFFF) {
        const auto dataAtom = static_cast<std::uint16_t>(value & 0xFFFF);
        const auto encoded = dataAtom == 0 ? std::optional<AtomBytes>(AtomBytes()) : TextBytes(atoms, dataAtom);
        if (!encoded)
            return std::nullopt;
        return Decode(atoms, static_cast<std::uint16_t>(value >> 16), *encoded);
    }
    const auto directory = atoms.Find(static_cast<std::uint16_t>(value));
    const auto numbers = directory ? ParseDirectory(*directory) : std::nullopt;
    // The first number is the name atom, and the rest are pieces. A directory holding only the
    // name decodes to empty data, and one with more than kMaxAtomPieces pieces is refused.
    if (!numbers || numbers->empty() || numbers->size() > kMaxAtomPieces + 1)
        return std::nullopt;
    AtomBytes encoded;
    for (std::size_t i = 1; i < numbers->size(); ++i) {
        const auto piece = TextBytes(atoms, (*numbers)[i]);
        if (!piece)
            return std::nullopt;
        encoded.insert(encoded.end(), piece->begin(), piece->end());
    }
    return Decode(atoms, numbers->front(), encoded);
}

}  // namespace ZEL
