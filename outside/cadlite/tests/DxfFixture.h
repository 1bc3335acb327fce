#pragma once
// Tiny DXF drawings written by tests: groups as text, an ENTITIES section around them, the binary form of the
// same groups, and a temporary folder to put them in.

#include <fmt/format.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One group of an ASCII drawing: the code line and the value line.
inline std::string G(int code, std::string_view value)
{
    return fmt::format("{:>3}\n{}\n", code, value);
}
inline std::string G(int code, double value)
{
    return fmt::format("{:>3}\n{}\n", code, value);
}

// A drawing whose ENTITIES section holds the groups.
inline std::string EntitiesDxf(const std::string& entities)
{
    return G(0, "SECTION") + G(2, "ENTITIES") + entities + G(0, "ENDSEC") + G(0, "EOF");
}

inline std::string LineEntity(double x1, double y1, double x2, double y2, std::string_view layer = "0")
{
    return G(0, "LINE") + G(8, layer) + G(10, x1) + G(20, y1) + G(11, x2) + G(21, y2);
}

// The binary form of an ASCII drawing (R13 and later: two-byte group codes).
inline std::string BinaryDxf(const std::string& ascii)
{
    std::string out("AutoCAD Binary DXF\r\n\x1a\0", 22);
    std::istringstream in(ascii);
    std::string codeLine, value;
    while (std::getline(in, codeLine) && std::getline(in, value)) {
        int code = std::stoi(codeLine);
        auto put = [&out](const void* bytes, std::size_t size) { out.append(static_cast<const char*>(bytes), size); };
        std::uint16_t code16 = static_cast<std::uint16_t>(code);
        put(&code16, 2);
        if ((code >= 10 && code <= 59) || (code >= 210 && code <= 239)) {
            double number = std::stod(value);
            put(&number, 8);
        } else if ((code >= 60 && code <= 79) || (code >= 170 && code <= 179)) {
            std::int16_t number = static_cast<std::int16_t>(std::stoi(value));
            put(&number, 2);
        } else if (code >= 90 && code <= 99) {
            std::int32_t number = std::stoi(value);
            put(&number, 4);
        } else {
            out += value;
            out.push_back('\0');
        }
    }
    return out;
}

class DxfTestFolder {
public:
    DxfTestFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "drawing-XXXXXX").string();
        m_path = ::mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~DxfTestFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    DxfTestFolder(const DxfTestFolder&) = delete;
    DxfTestFolder& operator=(const DxfTestFolder&) = delete;

    std::string operator/(const std::string& name) const { return m_path + "/" + name; }
    std::string Write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(*this / name, std::ios::binary) << bytes;
        return *this / name;
    }

private:
    std::string m_path;
};
