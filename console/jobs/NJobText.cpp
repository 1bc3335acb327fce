#include "NJobText.h"

#include "StillFileReading.h"
#include "Windows1252.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace ZEL {

namespace {

// The text is converted a piece at a time, so that a large job is held about once besides its bytes as read.
constexpr std::size_t kConvertPiece = 1 << 16;

// The code point of one well-formed UTF-8 character, as "U+0414".
std::string CodePointOf(std::string_view character)
{
    static constexpr unsigned char kLeadMask[] = {0x7F, 0x1F, 0x0F, 0x07};
    unsigned value = static_cast<unsigned char>(character[0]) & kLeadMask[character.size() - 1];
    for (std::size_t i = 1; i < character.size(); ++i)
        value = (value << 6) | (static_cast<unsigned char>(character[i]) & 0x3Fu);
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", value);
    return text;
}

// Every letter of UTF-8 text that Windows-1252 lacks, each once, in the order they first come: "Windows-1252 has no
// characters "Д" (U+0414), "е" (U+0435) and "т" (U+0442)."; empty when there is none or the text is no UTF-8.
std::string MissingWindows1252Letters(std::string_view utf8)
{
    std::vector<std::string> missing;
    while (!utf8.empty()) {
        const std::size_t length = Utf8CharacterLength(utf8);
        if (length == 0)
            return {};
        const std::string_view character = utf8.substr(0, length);
        utf8.remove_prefix(length);
        const std::string named = "\"" + std::string(character) + "\" (" + CodePointOf(character) + ")";
        if (!Utf8ToWindows1252(character) && std::find(missing.begin(), missing.end(), named) == missing.end())
            missing.push_back(named);
    }
    if (missing.empty())
        return {};
    if (missing.size() == 1)
        return "Windows-1252 has no character " + missing.front() + ".";
    std::string list;
    for (std::size_t i = 0; i + 1 < missing.size(); ++i)
        list += (i ? ", " : "") + missing[i];
    return "Windows-1252 has no characters " + list + " and " + missing.back() + ".";
}

// Turns CR LF into LF across the pieces of one file: a CR at the end of a piece waits for the first
// byte of the next one.
class LineEndReader {
public:
    void Convert(const char* bytes, std::size_t n, std::string& out)
    {
        for (std::size_t i = 0; i < n; ++i) {
            if (m_heldCR && bytes[i] != '\n')
                out.push_back('\r');
            m_heldCR = bytes[i] == '\r';
            if (!m_heldCR)
                out.push_back(bytes[i]);
        }
    }
    void Finish(std::string& out)
    {
        if (m_heldCR)
            out.push_back('\r');
        m_heldCR = false;
    }

private:
    bool m_heldCR = false;
};

}  // namespace

// The job goes to the machine as it was read: one version of the file, whole, even when another program (a CAM
// post, a copy onto the share) writes it while it is opened.
bool NJobText::ReadFile(const std::string& path)
{
    m_changedWhileRead.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    DeleteContents();
    std::string bytes;
    int error = 0;
    const StillFileReading::Outcome outcome = StillFileReading::ReadWhole(fd, bytes, error);
    ::close(fd);
    if (outcome != StillFileReading::Outcome::kRead) {
        if (outcome == StillFileReading::Outcome::kChanging)
            m_changedWhileRead = StillFileReading::ChangingText(path);
        return false;
    }
    m_text.Reserve(bytes.size());
    LineEndReader lineEnds;
    std::string converted;
    for (std::size_t at = 0; at < bytes.size(); at += kConvertPiece) {
        converted.clear();
        lineEnds.Convert(bytes.data() + at, std::min(kConvertPiece, bytes.size() - at), converted);
        m_text.Append(converted.data(), converted.size());
    }
    converted.clear();
    lineEnds.Finish(converted);
    m_text.Append(converted.data(), converted.size());
    return true;
}

void NJobText::CopyFrom(const NJobText& other)
{
    m_text = other.m_text;
    m_title = other.m_title;
    m_shownTitle = other.m_shownTitle;
    m_pathName = other.m_pathName;
    m_titleNoticeGiven = other.m_titleNoticeGiven;
}

void NJobText::SetTitle(std::string windows1252)
{
    m_shownTitle = Windows1252ToUtf8(windows1252);
    m_title = std::move(windows1252);
}

void NJobText::SetShownTitle(std::string utf8)
{
    m_title = Utf8ToWindows1252Lossy(utf8);
    m_shownTitle = std::move(utf8);
}

std::string NJobText::TitleNotSentAsWritten() const
{
    return MissingWindows1252Letters(m_shownTitle);
}

void NJobText::StartDownload(NRealKelvane* controller)
{
    m_downloadOffset = 0;
    m_controller = controller;
    m_downloadState = kJobDownloading;
}

std::string NJobText::ReadDownloadChunk(std::size_t n)
{
    std::string slice = m_text.Slice(m_downloadOffset, n);
    m_downloadOffset += slice.size();
    return slice;
}

void NJobText::EndDownload(JobDownloadState finalState)
{
    m_controller = nullptr;
    m_downloadState = finalState;
}

}  // namespace ZEL
