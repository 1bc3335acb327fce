#include "Pdf417Reader.h"

#include <cstdio>
#include <fstream>

namespace barquill_test {

bool WritePpm(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb)
{
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << width << ' ' << height << "\n255\n";
    out.write(reinterpret_cast<const char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
    return bool(out);
}

std::optional<std::string> ReadPdf417(const std::string& picturePath)
{
    // The path is one the test made itself (a temporary folder without quotes).
    const std::string command = "ZXingReader -format PDF417 -bytes '" + picturePath + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return std::nullopt;
    std::string text;
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        text.append(buffer, n);
    const int status = pclose(pipe);
    if (status != 0 || text.empty())
        return std::nullopt;
    return text;
}

}  // namespace barquill_test
