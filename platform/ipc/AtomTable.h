#pragma once
// Global atoms of one message exchange. On Windows an atom was a system-wide string with a 16-bit number
// that lParam carried; here the strings travel with the message: the sender's atoms in the request, the
// receiver's new atoms in the reply. Atom numbers run from 0xC000 up, as Windows string atoms do, so a
// number always takes four hexadecimal digits. An atom holds 1 to 255 bytes and no zero byte.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class AtomTable {
public:
    static constexpr std::uint16_t kFirstAtom = 0xC000;
    static constexpr std::size_t kMaxAtomLength = 255;

    // The new atom's number; 0 when the text is empty, too long, holds a zero byte or the table is full.
    std::uint16_t Add(const std::string& text);
    // The text of an atom; nothing for 0 or an atom the table does not hold.
    std::optional<std::string> Find(std::uint16_t atom) const;
    bool Empty() const { return m_atoms.empty(); }
    std::size_t Size() const { return m_atoms.size(); }

    // The byte form carried in a request or reply payload (docs/local-messages.md).
    std::vector<std::uint8_t> Serialize() const;
    // Nothing when the bytes are not a well-formed table (bad length, atom out of range or repeated,
    // text empty or holding a zero byte, trailing bytes).
    static std::optional<AtomTable> Deserialize(const std::uint8_t* data, std::size_t length);

private:
    std::map<std::uint16_t, std::string> m_atoms;
};

}  // namespace platform
