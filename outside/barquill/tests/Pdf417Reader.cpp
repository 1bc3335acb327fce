/*
 * Test support that writes pictures as binary PPM and reads their PDF417 symbol by running
 * ZXingReader through a pipe. ReadPdf417 asks for the raw bytes; ReadPdf417Text takes the decoded
 * text from the first line of the default report.
 */
#include "Pdf417Reader.h"

#include <cstdio>
#include <fstream>

namespace barquill_test {

bool WritePpm(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb)
{
    std::ofstream out(path, std::ios::binary);
    // The P6 header gives size and maximum value 255; rgb must hold width times height times 3
    // bytes.
    out << "P6\n" << width << ' ' << height << "\n255\n";
    out.write(reinterpret_cast<const char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
    // The stream state reports a failed open or write.
    return bool(out);
}

namespace {

std::optional<std::string> RunReader(const std::string& options, const std::string& picturePath)
{
    // The path is one the test made itself (a temporary folder without quotes).
    const std::string command = "ZXingReader -format PDF417 " + options + " '" + picturePath + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return std::nullopt;
    std::string text;
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        text.append(buffer, n);
    const int status = pclose(pipe);
    // A non-zero exit status and empty output both mean no symbol.
    if (status != 0 || text.empty())
        return std::nullopt;
    return text;
}

}  // namespace

std::optional<std::string> ReadPdf417(const std::string& picturePath)
{
    return RunReader("-bytes", picturePath);
}

std::optional<std::string> ReadPdf417Text(const std::string& picturePath)
{
    // The report's first line: Text:, blanks, then the text between double quotes.
    const std::optional<std::string> report = RunReader("", picturePath);
    if (!report)
        return std::nullopt;
    // Without a newline, find gives npos and the whole report is taken.
    const std::string line = report->substr(0, report->find('\n'));
    const std::size_t open = line.find('"'), close = line.rfind('"');
    // With only one quote, open equals close, so the line is refused.
    if (line.rfind("Text:", 0) != 0 || open == std::string::npos || close <= open)
        return std::nullopt;
    return line.substr(open + 1, close - open - 1);
}

}  // namespace barquill_test
