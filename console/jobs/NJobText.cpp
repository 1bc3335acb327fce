#include "NJobText.h"

#include "Windows1252.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>
#include <sys/stat.h>

namespace ZEL {

namespace {

constexpr std::size_t kReadPiece = 1024;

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

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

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

bool NJobText::ReadFile(const std::string& path)
{
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return false;
    DeleteContents();
    struct stat status {};
    if (fstat(fileno(file.get()), &status) == 0 && status.st_size > 0)
        m_text.Reserve(static_cast<std::size_t>(status.st_size));
    LineEndReader lineEnds;
    char piece[kReadPiece];
    std::string converted;
    for (;;) {
        const std::size_t count = std::fread(piece, 1, sizeof piece, file.get());
        converted.clear();
        if (count == 0)
            lineEnds.Finish(converted);
        else
            lineEnds.Convert(piece, count, converted);
        m_text.Append(converted.data(), converted.size());
        if (count == 0)
            break;
    }
    if (std::ferror(file.get())) {
        DeleteContents();
        return false;
    }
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
