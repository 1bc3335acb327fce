// The exported function of Revdraw. Nothing thrown inside may leave it.

#include "Revdraw.h"

#include "CDigitizedProgramReader.h"
#include "CDxfR12Writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

// An ifstream can open a directory on POSIX, so directories are refused explicitly. getline keeps
// a trailing "\r", and the reader treats it as blank.
std::optional<revdraw::Drawing> ReadProgram(const char* cncPath)
{
    std::ifstream in(cncPath, std::ios::binary);
    if (!in || std::filesystem::is_directory(cncPath))
        return std::nullopt;
    revdraw::CDigitizedProgramReader reader;
    std::string line;
    while (std::getline(in, line))
        reader.ReadLine(line);
    // Reaching end of file sets only failbit and eofbit. badbit marks a real read error.
    if (in.bad())
        return std::nullopt;
    return reader.Entities();
}

// Written beside the destination and renamed over it only when whole: a failed write leaves what was there.
bool WriteWhole(const std::string& dxfPath, const std::string& text)
{
    // mkstemp needs a writable, NUL-terminated buffer ending in XXXXXX. Making the temporary file
    // beside the destination keeps the rename on one file system.
    std::string temporaryName = dxfPath + ".XXXXXX";
    std::vector<char> pattern(temporaryName.begin(), temporaryName.end());
    pattern.push_back('\0');
    const int fd = mkstemp(pattern.data());
    if (fd < 0)
        return false;
    const std::string temporary(pattern.data());
    std::size_t written = 0;
    // A short write continues from where it stopped and an interrupted write is retried. An error
    // or a write of zero bytes stops the loop.
    while (written < text.size()) {
        const ssize_t n = write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += static_cast<std::size_t>(n);
    }
    // mkstemp creates the file with mode 0600, so fchmod gives 0644. fsync runs before the rename
    // so the renamed file holds its bytes.
    const bool whole = written == text.size() && fchmod(fd, 0644) == 0 && fsync(fd) == 0;
    const bool closed = close(fd) == 0;
    // close runs even after a failed write. Any failure unlinks the temporary file and leaves the
    // destination unchanged.
    if (!whole || !closed || std::rename(temporary.c_str(), dxfPath.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace

extern "C" int ConvertRevdraw(const char* cncPath, const char* dxfPath)
{
    // Empty paths count as bad arguments, just like null ones.
    if (cncPath == nullptr || dxfPath == nullptr || *cncPath == '\0' || *dxfPath == '\0')
        return kRevdrawBadArgument;
    std::optional<revdraw::Drawing> drawing;
    // Any exception while reading, such as a filesystem error or an allocation failure, is
    // reported as unreadable input.
    try {
        drawing = ReadProgram(cncPath);
    } catch (...) {
        return kRevdrawInputUnreadable;
    }
    if (!drawing)
        return kRevdrawInputUnreadable;
    try {
        return WriteWhole(dxfPath, revdraw::CDxfR12Writer::Write(*drawing)) ? kRevdrawOk : kRevdrawOutputNotWritable;
    } catch (...) {
        return kRevdrawOutputNotWritable;
    }
}
