#pragma once
// Bytes for and from a borrowed controller travel in atoms: a run-length form without zero bytes, cut
// into atoms of 255 bytes under a directory atom when it is long. The value a message carries is
// N * 65536 + D for short data (N the name atom, D the data atom) or the directory atom, whose text
// lists N and the pieces as "%X " numbers.

#include "AtomTable.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ZEL {

using AtomBytes = std::vector<std::uint8_t>;

// The most encoded bytes one value can carry: a directory holds N and at most 50 pieces of 255 bytes.
constexpr std::size_t kMaxAtomPieces = 50;
constexpr std::size_t kMaxEncodedAtomData = kMaxAtomPieces * platform::AtomTable::kMaxAtomLength;

// 0x00 runs become 0xFF n, 0xFF runs 0xFF ~n (runs of at most 127); other bytes stay.
AtomBytes EncodeAtomBytes(const AtomBytes& bytes);
// Nothing when the text ends inside a run.
std::optional<AtomBytes> DecodeAtomBytes(const AtomBytes& encoded);
// How many leading bytes encode to at most limit bytes (the encoded length never shrinks as bytes are added).
std::size_t EncodablePrefix(const AtomBytes& bytes, std::size_t limit);

// The value for the name and bytes, its atoms added to the table; 0 when the encoded data exceeds
// kMaxEncodedAtomData or an atom cannot be added.
std::uint32_t EncodeAtomData(platform::AtomTable& atoms, const std::string& name, const AtomBytes& bytes);

struct AtomData {
    std::string name;
    AtomBytes bytes;
};
// Nothing when the value names atoms the table lacks, the directory is malformed or the text ends
// inside a run.
std::optional<AtomData> DecodeAtomData(const platform::AtomTable& atoms, std::uint32_t value);

}  // namespace ZEL
