/*
 * Counts a job's sheets by stepping a silent Morphel session through the whole stream, block by
 * block. Each sheet break it reaches raises the count and moves the break on to the next sheet.
 * The stream is rewound before and after the count.
 */
#include "CountSheets.h"

#include "ScopedMorphelSession.h"

#include <vector>

namespace {

long IgnoreNotifications(void*, const MorphelNotify&) { return 0; }

int BreakCode(int result) { return result >> 8; }

}  // namespace

std::optional<int> CountSheets(std::istream& job, const std::string& projectFile, int fileType,
                               const std::atomic<bool>& abort)
{
    int sheets = 1;
    ScopedMorphelSession session(MorphelStart(2, IgnoreNotifications, nullptr, projectFile.c_str(), fileType, 0,
                                              MorphelBreak::kOutputAll));
    job.clear();
    job.seekg(0);
    MorphelBreakSheet(session.Handle(), 1);
    MorphelBreakSet(session.Handle(), MorphelBreak::kSheet, MorphelBreak::kOutputSuppressed);
    std::vector<char> block(kJobBlockSize + 2, '\0');
    bool aborted = false;
    for (;;) {
        if ((aborted = abort.load()))
            break;
        job.read(block.data(), kJobBlockSize);
        const int read = static_cast<int>(job.gcount());
        if (read < 1)
            break;
        // The buffer has room past a full read, so each step gets NUL-terminated text.
        block[static_cast<std::size_t>(read)] = '\0';
        int consumed = read;
        const int result = MorphelStep(session.Handle(), block.data(), &consumed);
        if (consumed < 1)
            break;
        if (BreakCode(result) == MorphelBreak::kSheet)
            MorphelBreakSheet(session.Handle(), ++sheets);
        // Unconsumed bytes are read again with the next block: 600 of 1000 consumed seeks back
        // 400.
        if (consumed < read) {
            job.clear();
            job.seekg(consumed - read, std::ios::cur);
        }
    }
    // A count above 1 is lowered by one, so the result is at least 1.
    if (sheets > 1)
        --sheets;
    job.clear();
    job.seekg(0);
    if (aborted)
        return std::nullopt;
    return sheets;
}
