#include "TextFileReading.h"

#include "FileContentLock.h"
#include "StillFileReading.h"
#include "TextFileIo.h"

#include <fmt/format.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <thread>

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

// How long ago the file last changed, by its own time of change; a time still to come (another machine's clock
// on a share) counts as now.
std::chrono::milliseconds SinceChange(const struct stat& status)
{
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const auto age = std::chrono::seconds(now.tv_sec - status.st_ctim.tv_sec) +
                     std::chrono::nanoseconds(now.tv_nsec - status.st_ctim.tv_nsec);
    return std::max(std::chrono::duration_cast<std::chrono::milliseconds>(age), std::chrono::milliseconds(0));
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

void TextFileReading::TooLarge(std::size_t maxBytes)
{
    Refuse(EFBIG, fmt::format("Larger than a settings file can be ({} MB)", maxBytes / (1024 * 1024)));
}

// A writer that takes no lock (a text editor that writes the file in place) may change the file while it is
// read: the bytes then hold parts of two versions. They are read again until the file's size and time of change
// are the same after the read as before it. Such an editor empties the file before it writes it: a read that finds
// it empty just after a change (seen here, or told by the file's time of change) may have fallen between the two,
// and reading again at once would fall there too. The file is watched until it changes again (then read again)
// or stays as it is for the settle time (then it is empty indeed).
bool TextFileReading::ReadSettled(int fd, std::size_t maxBytes, std::string& bytes)
{
    bool changeSeen = false;
    for (int attempt = 0; attempt < kMostReadings; ++attempt) {
        struct stat before {};
        if (::fstat(fd, &before) != 0) {
            Fail(errno);
            return false;
        }
        bytes.clear();
        if (!ReadAll(fd, maxBytes, bytes))
            return false;
        struct stat after {};
        if (::fstat(fd, &after) != 0) {
            Fail(errno);
            return false;
        }
        if (!StillFileReading::SameVersion(before, after) || static_cast<std::uint64_t>(after.st_size) != bytes.size()) {
            changeSeen = true;
            continue;
        }
        if (!HoldsNoText(bytes))
            return true;
        // The file's time of change only tells whether it changed lately: the clock that stamps it runs behind on
        // a loaded machine, so the settle time itself is watched here.
        if ((!changeSeen && SinceChange(after) >= kLatelyChanged) || !ChangesWithin(fd, after, kSettleTime))
            return true;
        changeSeen = true;
    }
    Refuse(EAGAIN, "Changed by another program each time it was read");
    return false;
}

// Looked at until a look begun after the patience ran out still finds the same version: a reader held up
// on a loaded machine never takes the time it was held up for time in which the file stayed as it was.
bool TextFileReading::ChangesWithin(int fd, const struct stat& seen, std::chrono::milliseconds patience)
{
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
        const bool last = std::chrono::steady_clock::now() >= deadline;
        struct stat now {};
        if (::fstat(fd, &now) != 0)
            return false;
        if (!StillFileReading::SameVersion(seen, now))
            return true;
        if (last)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

bool TextFileReading::ReadAll(int fd, std::size_t maxBytes, std::string& bytes)
{
    char buffer[65536];
    for (off_t offset = 0;;) {
        const ssize_t got = ::pread(fd, buffer, sizeof buffer, offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            Fail(errno);
            return false;
        }
        if (got == 0)
            return true;
        bytes.append(buffer, static_cast<std::size_t>(got));
        offset += got;
        // A file that grows while it is read is held to the limit too.
        if (bytes.size() > maxBytes) {
            TooLarge(maxBytes);
            return false;
        }
    }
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
    if (static_cast<std::uint64_t>(status.st_size) > maxBytes) {
        ::close(fd);
        reading.TooLarge(maxBytes);
        return reading;
    }
    // A save that writes the file in place holds it locked while it is half old, half new.
    if (FileContentLock::ForReading(fd, kWriterPatience) == LockOutcome::kBusy) {
        ::close(fd);
        reading.Refuse(EWOULDBLOCK, fmt::format("Kept locked by a program writing it for more than {} s",
                                                kWriterPatience.count() / 1000));
        return reading;
    }
    std::string bytes;
    const bool read = reading.ReadSettled(fd, maxBytes, bytes);
    ::close(fd);
    if (!read)
        return reading;
    if (std::string fault = ContentFault(bytes); !fault.empty()) {
        reading.Refuse(EILSEQ, std::move(fault));
        return reading;
    }
    reading.m_bytes = std::move(bytes);
    return reading;
}
