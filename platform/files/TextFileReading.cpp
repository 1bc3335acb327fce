#include "TextFileReading.h"

#include "TextFileIo.h"

#include <fmt/format.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace {

constexpr char kEndOfText = '\x1A';

// The text that any reader reads: up to the first Ctrl-Z.
std::string_view TextPart(std::string_view bytes)
{
    return bytes.substr(0, bytes.find(kEndOfText));
}

bool IsLineBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n';
}

// A control byte that no text the readers take holds (tabs, line ends and form feeds do).
bool IsForeignControl(unsigned char c)
{
    return c < 0x20 && !IsLineBlank(static_cast<char>(c));
}

// UTF-16 without a byte-order mark: the zero high bytes of Latin text stand at every other place.
bool LooksLikeUtf16(std::string_view text)
{
    const std::size_t probe = std::min<std::size_t>(text.size(), 512) & ~std::size_t{1};
    std::size_t evenZeros = 0, oddZeros = 0;
    for (std::size_t i = 0; i < probe; ++i)
        (i % 2 == 0 ? evenZeros : oddZeros) += text[i] == '\0' ? 1 : 0;
    const std::size_t pairs = probe / 2;
    return pairs > 0 && (evenZeros * 5 >= pairs * 2 || oddZeros * 5 >= pairs * 2) && (evenZeros == 0 || oddZeros == 0);
}

const char* KindOf(mode_t mode)
{
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISSOCK(mode))
        return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    return "not a plain file";
}

}  // namespace

std::string TextFileReading::ContentFault(std::string_view bytes)
{
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF"))
        return "UTF-16 text, which the job tools do not read (save it as ANSI or UTF-8 text)";
    std::string_view text = TextPart(bytes);
    if (text.find('\0') != std::string_view::npos) {
        if (LooksLikeUtf16(text))
            return "UTF-16 text, which the job tools do not read (save it as ANSI or UTF-8 text)";
        return "NUL bytes in it: not a text file";
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (IsForeignControl(c))
            return fmt::format("Binary data in it (byte 0x{:02X} at offset {}): not a text file", c, i);
    }
    return {};
}

bool TextFileReading::HoldsNoText(std::string_view bytes)
{
    std::string_view text = TextPart(bytes);
    StripUtf8Bom(text);
    for (char c : text)
        if (!IsLineBlank(c))
            return false;
    return true;
}

void TextFileReading::Refuse(int error, std::string reason)
{
    m_error = error;
    m_reason = std::move(reason);
    m_bytes.clear();
}

void TextFileReading::Fail(int error)
{
    Refuse(error, std::strerror(error));
}

TextFileReading TextFileReading::Read(const std::string& path, std::size_t maxBytes)
{
    TextFileReading reading;
    // Looked at before it is opened: opening a FIFO for reading waits until something writes to it.
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        reading.Fail(errno);
        return reading;
    }
    if (S_ISDIR(status.st_mode)) {
        reading.Fail(EISDIR);
        return reading;
    }
    if (!S_ISREG(status.st_mode)) {
        reading.Refuse(EINVAL, fmt::format("Not a regular file ({})", KindOf(status.st_mode)));
        return reading;
    }
    // Non-blocking still, in case the name was given to something else since it was looked at.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        reading.Fail(errno);
        return reading;
    }
    if (::fstat(fd, &status) != 0) {
        const int error = errno;
        ::close(fd);
        reading.Fail(error);
        return reading;
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(fd);
        if (S_ISDIR(status.st_mode))
            reading.Fail(EISDIR);
        else
            reading.Refuse(EINVAL, fmt::format("Not a regular file ({})", KindOf(status.st_mode)));
        return reading;
    }
    const auto tooLarge = [&] {
        reading.Refuse(EFBIG, fmt::format("Larger than a settings file can be ({} MB)", maxBytes / (1024 * 1024)));
    };
    if (static_cast<std::uint64_t>(status.st_size) > maxBytes) {
        ::close(fd);
        tooLarge();
        return reading;
    }
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            const int error = errno;
            ::close(fd);
            reading.Fail(error);
            return reading;
        }
        if (got == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(got));
        // A file that grows while it is read is held to the limit too.
        if (bytes.size() > maxBytes) {
            ::close(fd);
            tooLarge();
            return reading;
        }
    }
    ::close(fd);
    if (std::string fault = ContentFault(bytes); !fault.empty()) {
        reading.Refuse(EILSEQ, std::move(fault));
        return reading;
    }
    reading.m_bytes = std::move(bytes);
    return reading;
}
