#pragma once
// What a converter wrote to its log during one conversion: the command-line tools print it beside the result,
// so that the person at the terminal reads why a conversion failed without opening the log file.

#include <cstdint>
#include <string>

class LogTail {
public:
    // Remembers where the log file ends now (nothing there yet: at its start).
    explicit LogTail(std::string path);

    // The entries appended since, with the log's CR LF line ends as LF; empty when the file cannot be read.
    std::string Text() const;

private:
    std::string m_path;
    std::uintmax_t m_start = 0;
};
