/*
 * Makes or adopts a copy of a job file, hands that copy to the control, and at the job's end
 * compares the source file with it. Either Take first discards whatever was held before. Copy
 * prefers a copy made by another source, while it still holds one, over the sender's own, and both
 * HandOver and Settle go through it.
 */
#include "CJobFileSender.h"

#include "CJobHistoryDatabase.h"

#include <fmt/format.h>

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

long long JobFileSizeNow(const std::string& path)
{
    struct stat info {};
    // Gives -1 when the file can no longer be stat'ed, so the log line shows -1 instead of a size.
    return ::stat(path.c_str(), &info) == 0 ? static_cast<long long>(info.st_size) : -1;
}

std::string TemporaryFolder()
{
    std::error_code error;
    const std::string folder = fs::temp_directory_path(error).string();
    return error ? std::string("/tmp") : folder;
}

}  // namespace

CJobFileSender::CJobFileSender(std::string folder) : m_folder(std::move(folder))
{
    // An empty folder means the system's temporary folder, the same one RemoveLeftCopies looks in.
    if (m_folder.empty())
        m_folder = TemporaryFolder();
}

void CJobFileSender::RemoveLeftCopies()
{
    CSentCopy::RemoveLeftovers(TemporaryFolder(), kCopyPrefix, [](const std::string&) { return false; });
}

CJobFileSender::Taken CJobFileSender::Take(const std::string& path, std::string& why)
{
    Discard();
    if (!m_own.MakeOf(path, m_folder, why))
        return Taken::NotCopied;
    m_source = path;
    m_size = m_own.Size();
    // An empty copy is discarded at once, so Holds() is false after Empty.
    if (m_size > 0)
        return Taken::Yes;
    Discard();
    return Taken::Empty;
}

CJobFileSender::Taken CJobFileSender::Take(const std::string& path, const CSentCopy& made)
{
    Discard();
    if (!made.Holds())
        return Taken::NotCopied;
    if (made.Size() == 0)
        return Taken::Empty;
    // Only a pointer to the maker's copy is kept, so that copy must stay alive until Settle or
    // Discard lets go of it.
    m_made = &made;
    m_source = path;
    m_size = made.Size();
    return Taken::Yes;
}

const CSentCopy* CJobFileSender::Copy() const
{
    if (m_made != nullptr && m_made->Holds())
        return m_made;
    return m_own.Holds() ? &m_own : nullptr;
}

bool CJobFileSender::HandOver(CComtrell& control, bool binary) const
{
    const CSentCopy* copy = Copy();
    if (copy == nullptr)
        return false;
    return binary ? control.SendFile(copy->Path(), true) : control.SendTranslatedFile(copy->Path());
}

char CJobFileSender::Settle(char code, const std::string& who, const std::function<void(const std::string&)>& log)
{
    const CSentCopy* copy = Copy();
    if (copy == nullptr)
        return code;
    const CSentCopy::Compared now = copy->CompareWith(m_source);
    // The source and the size are saved before Discard clears them, because the log lines below
    // need them.
    const std::string source = m_source;
    const long long sent = static_cast<long long>(m_size);
    Discard();
    switch (now) {
    case CSentCopy::Compared::Grown:
        log(fmt::format("{}: {} was still being written while its job ran ({} bytes when it was sent, {} now; the "
                        "machine reported: {}): its JobHistory row says so",
                        who, source, sent, JobFileSizeNow(source), CJobHistoryDatabase::StatusText(code)));
        // A grown file replaces the machine's code; a file written again only logs and keeps the
        // machine's code.
        return CJobHistoryDatabase::kStillWrittenCode;
    case CSentCopy::Compared::Other:
        log(fmt::format("{}: {} was written again while its job was under way: the machine was sent the version it "
                        "held when the job started ({} bytes), whole; the new version ({} bytes) did not run",
                        who, source, sent, JobFileSizeNow(source)));
        break;
    case CSentCopy::Compared::Same:
    case CSentCopy::Compared::Unreadable:
        break;
    }
    return code;
}

void CJobFileSender::Discard()
{
    m_own.Discard();
    m_made = nullptr;
    m_source.clear();
    m_size = 0;
}
