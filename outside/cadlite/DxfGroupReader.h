#pragma once
// The group-code walk of a DXF drawing, ASCII or binary: one (code, value) pair at a time, with the place of
// the pair for error texts. Values stay text (ASCII) or typed (binary) until the caller asks for a number, so
// groups nobody reads are never parsed.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace cadlite {

// A drawing that cannot be read; the text names the place.
class DxfError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct DxfGroup {
    int code = 0;
    std::string_view text;  // the value of a text group, or of any group of an ASCII drawing (trimmed)
    double number = 0.0;    // the value of a numeric group of a binary drawing
    bool binaryNumber = false;
    std::size_t place = 0;  // line of the code (ASCII) or byte offset of the group (binary)
};

class DxfGroupReader {
public:
    // The drawing's bytes must outlive the reader.
    explicit DxfGroupReader(std::string_view bytes);

    bool IsBinary() const { return m_binary; }
    // The next group; false at the end of the bytes.
    bool Next(DxfGroup& group);

    // The group's value as a number; a DxfError naming the place when it is none.
    double Number(const DxfGroup& group) const;
    long Integer(const DxfGroup& group) const;
    // "line 12" or "byte offset 340".
    std::string Place(std::size_t place) const;

private:
    bool NextAscii(DxfGroup& group);
    bool NextBinary(DxfGroup& group);
    // One ASCII line without its line end; false at the end of the bytes.
    bool ReadLine(std::string_view& line);
    std::string_view ReadBinaryString(std::size_t start);
    void Need(std::size_t bytes, std::size_t start) const;

    std::string_view m_bytes;
    std::size_t m_pos = 0;
    std::size_t m_line = 0;
    bool m_binary = false;
    bool m_wideCodes = false;  // binary drawings of R13 and later carry two-byte group codes
};

}  // namespace cadlite
