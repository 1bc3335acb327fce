#pragma once
// The text of a job document: a list of byte strings of which only the first is used, created on the
// first reserve or append. Bytes are kept as read; the download cursor slices them out again.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ZEL {

class NRollingBuffer {
public:
    static constexpr std::size_t kToEnd = static_cast<std::size_t>(-1);

    // Makes room for n bytes in all.
    void Reserve(std::size_t n);
    void Append(const char* bytes, std::size_t n);
    std::size_t GetCapacity() const;
    std::size_t GetLength() const;
    // At most count bytes from position (kToEnd: all the rest); empty at or past the end.
    std::string Slice(std::size_t position, std::size_t count) const;
    void Clear();
    // The bytes themselves, for reading without a copy; valid until the next change.
    std::string_view View() const;

private:
    std::string& First();

    std::vector<std::string> m_chunks;
};

}  // namespace ZEL
