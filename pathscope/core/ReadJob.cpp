#include "ReadJob.h"

#include "CountSheets.h"
#include "JobReading.h"
#include "PrivateProfile.h"
#include "ProjectFileCheck.h"
#include "ScopedMorphelSession.h"
#include "SheetTextCapture.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <new>
#include <optional>
#include <vector>

namespace {

constexpr int kTypeProbeSize = 512;
constexpr int kPreambleLines = 5;
constexpr int kStatusConsumed = 0;
constexpr int kStatusSkippedA = 200, kStatusSkippedB = 201, kStatusRaster = 202, kStatusOldRaster = 206;

struct CallbackContext {
    IJobReadFrame& frame;
    const std::atomic<bool>& abort;
};

// An abort also stops a long block: the translator ends the running step on a negative answer.
long Forward(void* context, const MorphelNotify& notify)
{
    auto& c = *static_cast<CallbackContext*>(context);
    if (c.abort.load())
        return -1;
    return c.frame.Notify(notify);
}

std::string Format(const char* format, int value)
{
    char text[128];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

void StepWhole(int session, const std::string& text)
{
    int offset = 0;
    while (offset < static_cast<int>(text.size())) {
        int count = static_cast<int>(text.size()) - offset;
        MorphelStep(session, text.c_str() + offset, &count);
        if (count < 1)
            break;
        offset += count;
    }
}

JobReadResults ReadResults(int session, bool originShiftMode)
{
    JobReadResults results;
    results.statisticsRead = true;
    const int tools = static_cast<int>(MorphelGetSetInfo(session, 24, 0));
    for (int i = 0; i <= std::max(tools, 0); ++i) {
        ToolStatistics row;
        row.tool = i == 0 ? 0 : static_cast<int>(MorphelGetSetInfo(session, 24, i));
        row.penDowns = static_cast<int>(MorphelGetSetInfo(session, 3, row.tool));
        row.seconds = MorphelGetSetInfo(session, 2, row.tool);
        row.distance = MorphelGetSetInfo(session, 1, row.tool);
        results.statistics.rows.push_back(row);
    }
    results.statistics.dwell = MorphelGetSetInfo(session, 0x24, 0);
    if (originShiftMode) {
        results.originRead = true;
        OriginValues& o = results.origin;
        o.offsetX = MorphelGetSetInfo(session, 0x34, 0);
        o.offsetY = MorphelGetSetInfo(session, 0x35, 0);
        o.rotation = MorphelGetSetInfo(session, 0x37, 0);
        o.centreX = MorphelGetSetInfo(session, 0x38, 0);
        o.centreY = MorphelGetSetInfo(session, 0x39, 0);
        results.jobHasOriginPreamble = HasOriginShift(o);
    }
    return results;
}

// The breaks at the job's sheets. Counting, the read breaks at every sheet's opening command, so that the pass
// that shows the wanted sheet also counts them all (output stays off outside the wanted sheet); otherwise it
// breaks only where the wanted sheet begins and where the next one does.
class SheetBreaks {
public:
    enum class Event { kOther, kWantedBegins, kWantedEnded };

    SheetBreaks(int session, int wanted, bool counting) : m_session(session), m_wanted(wanted), m_counting(counting)
    {
        MorphelBreakSheet(session, counting ? 1 : wanted);
        MorphelBreakSet(session, MorphelBreak::kSheet,
                        wanted == 1 ? MorphelBreak::kOutputAll : MorphelBreak::kOutputSuppressed);
    }

    Event OnBreak()
    {
        const int sheet = m_counting ? ++m_breaks : (m_wantedSeen ? m_wanted + 1 : m_wanted);
        MorphelBreakSheet(m_session, sheet + 1);
        if (sheet == m_wanted) {
            m_wantedSeen = true;
            MorphelBreakSet(m_session, MorphelBreak::kSheet, MorphelBreak::kOutputAll);
            return Event::kWantedBegins;
        }
        if (sheet == m_wanted + 1) {
            MorphelBreakSet(m_session, MorphelBreak::kSheet, MorphelBreak::kOutputSuppressed);
            return Event::kWantedEnded;
        }
        return Event::kOther;
    }

    bool Counting() const { return m_counting; }
    // A job without sheet commands is one sheet.
    int Count() const { return std::max(m_breaks, 1); }

private:
    int m_session;
    int m_wanted;
    bool m_counting;
    bool m_wantedSeen = false;
    int m_breaks = 0;
};

// Where the wanted sheet's text begins and ends, from the sheets a step opened: the job's text around each opening
// command decides, not the edges of the steps. `stop` is where a read ends before the next sheet opens.
void MarkSheetText(SheetTextCapture& capture, int session, int wanted, long long stepStart,
                   std::optional<long long> stop)
{
    const auto openedAt = static_cast<long long>(MorphelGetSetInfo(session, MorphelInfo::kSheetOpenedAt, 0));
    if (openedAt >= 0) {
        const int opened = static_cast<int>(MorphelGetSetInfo(session, MorphelInfo::kSheetsOpened, 0));
        if (opened == wanted && wanted > 1)
            capture.BeginAtOpening(stepStart + openedAt, stepStart);
        else if (opened == wanted + 1)
            capture.EndAtOpening(stepStart + openedAt);
    }
    if (stop)
        capture.EndAt(*stop);
}

}  // namespace

JobReadOutcome ReadJob(const JobReadRequest& request, IJobReadFrame& frame, const std::atomic<bool>& abort)
{
    JobReadOutcome outcome;
    outcome.lastValidSheet = request.lastValidSheet;
    std::ifstream file(request.path, std::ios::binary);
    if (!file) {
        frame.Message(std::strerror(errno ? errno : ENOENT));
        outcome.result = 1;
        return outcome;
    }
    file.seekg(0, std::ios::end);
    const long long fileLength = static_cast<long long>(file.tellg());
    file.seekg(0);
    char probe[kTypeProbeSize];
    file.read(probe, kTypeProbeSize);
    const int probed = static_cast<int>(file.gcount());
    int fileType = MorphelGetFileType(probe, probed);
    if (fileType == 0)
        fileType = ClassifyByExtension(request.jobExtension, request.cncExtensions, request.hpglExtensions,
                                       request.tarvoExtensions);
    outcome.fileType = fileType;
    if (fileType == 0) {
        frame.Message("This file type is unknown to PathScope. ");
        outcome.result = -1;
        return outcome;
    }
    // The job's settings come from the project file: one that is named but refused (no right to it, a folder, a
    // FIFO, UTF-16, NUL bytes) shows no job, rather than one drawn and estimated with settings never chosen.
    if (!request.projectFile.empty()) {
        const std::string project = PrivateProfile::ProfilePath(request.projectFile);
        CIniFile ini;
        if (auto refusal = ProjectFileCheck::Load(ini, project, ProjectFileCheck::Missing::kDefaults)) {
            frame.Message(ProjectFileCheck::Message(project, *refusal));
            outcome.result = 1;
            return outcome;
        }
        if (ini.LoadedEmpty() && !request.reRender)
            frame.Message(ProjectFileCheck::EmptyNotice(project));
    }
    file.clear();
    file.seekg(0);
    // A read replaced before it began leaves the frame alone.
    if (abort.load()) {
        outcome.result = 1;
        return outcome;
    }

    frame.RenderStart();
    frame.RenderProgress(0, 0);
    // From here every way out ends the translation session and tells the frame that the read is over.
    bool ended = false;
    const auto endWithoutDone = [&](int result) {
        if (!ended)
            frame.RenderEnded();
        ended = true;
        outcome.result = result;
        return outcome;
    };

    CallbackContext context{frame, abort};
    ScopedMorphelSession session(MorphelStart(request.translationMode ? 1 : 2, &Forward, &context,
                                              request.projectFile.c_str(), fileType, 0, MorphelBreak::kOutputAll));
    const int h = session.Handle();
    std::streamoff start = 0;
    if (request.reRender) {
        std::string preamble;
        if (BuildOriginPreamble(fileType, request.origin, preamble)) {
            StepWhole(h, preamble);
            if (request.jobHasOriginPreamble)
                start = static_cast<std::streamoff>(SkipLines(probe, static_cast<std::size_t>(probed), kPreambleLines));
        }
    }
    MorphelGetSetInfo(h, 11, request.maxXRastor);
    MorphelGetSetInfo(h, 12, request.maxYRastor);
    MorphelGetSetInfo(h, 13, request.scaling);
    // The sheets are counted in the pass that shows the job; a pass that starts after a preamble of its own has
    // them counted apart, over the file as it is.
    const bool countInPass = request.countSheets && !request.reRender;
    if (request.countSheets && !countInPass) {
        const std::optional<int> sheets = CountSheets(file, request.projectFile, fileType, abort);
        if (!sheets)
            return endWithoutDone(1);
        outcome.sheetCount = *sheets;
        frame.SheetCount(outcome.sheetCount);
    }
    file.clear();
    file.seekg(start);
    SheetBreaks sheets(h, request.sheet, countInPass);

    SheetTextCapture capture(fileType == 2);
    std::vector<char> block;
    try {
        if (!request.reRender && request.sheet == 1) {
            capture.BeginAt(start);
            capture.Reserve(static_cast<std::size_t>(std::max<long long>(fileLength, 0)) + 2);
        }
    } catch (const std::bad_alloc&) {
        frame.Message("ERROR: Not enough memory to allocate source buffer");
        return endWithoutDone(1);
    }
    try {
        block.assign(kJobBlockSize + 2, '\0');
    } catch (const std::bad_alloc&) {
        frame.Message("ERROR: Not enough memory to allocate file buffer");
        return endWithoutDone(1);
    }

    bool endOfFile = false, sheetFound = false, readToEnd = true;
    int shownPercent = -1;
    // Taken as the wanted sheet ends, when the pass goes on to count the sheets after it.
    std::optional<JobReadResults> sheetResults;
    // Cleared by anything that leaves part of the file out of the capture.
    bool wholeFile = request.sheet == 1 && !request.reRender;
    SheetBreaks::Event sheetEvent = SheetBreaks::Event::kOther;
    while (!endOfFile) {
        if (abort.load())
            return endWithoutDone(1);
        const long long position = static_cast<long long>(file.tellg());
        // An empty file is read at once: all of it.
        const int percent = fileLength > 0 ? static_cast<int>(std::min<long long>(99, position * 100 / fileLength)) : 100;
        // Each report waits for the user-interface thread: one a step of the bar, not one a block.
        if (percent != shownPercent)
            frame.RenderProgress(1, percent);
        shownPercent = percent;
        file.read(block.data(), kJobBlockSize);
        const int read = static_cast<int>(file.gcount());
        if (read < 1)
            break;
        int count = read;
        if (read < kJobBlockSize) {
            endOfFile = true;
            block[static_cast<std::size_t>(read)] = '\r';
            count = read + 1;
        }
        block[static_cast<std::size_t>(count)] = '\0';
        int consumed = count;
        const int result = MorphelStep(h, block.data(), &consumed);
        if (abort.load())
            return endWithoutDone(1);
        const int status = result & 0xFF;
        const int breakCode = result >> 8;
        if (consumed < 1) {
            if (read == kJobBlockSize) {
                frame.Message("WARNING: A command of this job is longer than 15000 bytes; the preview ends before it.");
                wholeFile = false;
            }
            break;
        }
        if (breakCode == MorphelBreak::kSheet)
            sheetEvent = sheets.OnBreak();
        else
            sheetEvent = SheetBreaks::Event::kOther;
        if (!request.reRender) {
            // A read that stops as the wanted sheet ends stops before the next sheet's opening command.
            std::optional<long long> stop;
            if (sheetEvent == SheetBreaks::Event::kWantedEnded && !sheets.Counting())
                stop = position + std::min(consumed, read);
            MarkSheetText(capture, h, request.sheet, position, stop);
        }
        if (status == kStatusConsumed) {
            // The carriage return added after the file's last byte is not the job's.
            if (!request.reRender)
                capture.Add(position, block.data(), static_cast<std::size_t>(std::min(consumed, read)));
        } else if (status == kStatusSkippedA || status == kStatusSkippedB) {
            wholeFile = false;
        } else if (status == kStatusRaster) {
            wholeFile = false;
            frame.Message(Format("WARNING: Translator returned (%d) processing rastor data", status));
        } else if (status == kStatusOldRaster) {
            wholeFile = false;
            frame.Message("This TRJ file contains rastor data of the older format and cannot be previewed");
            frame.Message(Format("WARNING: Translator returned (%d) processing rastor data", status));
        } else {
            char text[160];
            std::snprintf(text, sizeof text, "WARNING: Translator returned (%d) on block:\n%.64s", status, block.data());
            frame.Message(text);
            wholeFile = false;
            endOfFile = true;
            readToEnd = false;
            continue;
        }
        if (breakCode == MorphelBreak::kSheet) {
            const SheetBreaks::Event event = sheetEvent;
            if (event == SheetBreaks::Event::kWantedBegins)
                sheetFound = true;
            if (event == SheetBreaks::Event::kWantedEnded) {
                MorphelNotify end;
                end.code = MorphelCode::kMotion;
                end.subcode = MorphelSubcode::kJobEnd;
                end.textLength = 20;
                frame.Notify(end);
                wholeFile = false;
                if (!sheets.Counting())
                    break;
                if (!request.reRender)
                    sheetResults = ReadResults(h, request.originShiftMode);
            }
        }
        if (consumed < read) {
            file.clear();
            file.seekg(consumed - read, std::ios::cur);
            endOfFile = false;
        }
    }

    if (countInPass) {
        // A pass that a failing command ended did not see every sheet: they are counted apart.
        std::optional<int> count = sheets.Count();
        if (!readToEnd)
            count = CountSheets(file, request.projectFile, fileType, abort);
        if (!count)
            return endWithoutDone(1);
        outcome.sheetCount = *count;
        frame.SheetCount(outcome.sheetCount);
        // The job changed under the sheet shown (fewer sheets now): its last sheet is read instead, with no
        // warning about a sheet that was never translated.
        if (!sheetFound && request.sheet > outcome.sheetCount) {
            session.End();
            endWithoutDone(0);
            frame.SheetGone(request.sheet, outcome.sheetCount);
            JobReadRequest last = request;
            last.sheet = outcome.sheetCount;
            return ReadJob(last, frame, abort);
        }
    }
    JobReadResults results;
    if (sheetResults)
        results = *sheetResults;
    else if (!request.reRender)
        results = ReadResults(h, request.originShiftMode);
    results.fileType = fileType;
    results.captureIsWholeFile = wholeFile;
    session.End();
    if (sheetFound)
        outcome.lastValidSheet = request.sheet;
    frame.SourceWrap(fileType == 2);
    if (!request.reRender) {
        std::string text = capture.Take();
        if (request.originShiftMode && results.jobHasOriginPreamble)
            text.erase(0, SkipLines(text.data(), text.size(), kPreambleLines));
        frame.SourceText(std::move(text));
    }
    ended = true;
    frame.RenderDone(results);
    if (request.sheet > 1 && !sheetFound) {
        frame.Message(Format("ERROR: This job does not contain a sheet #%d", request.sheet));
        frame.PostSheetNumber(outcome.lastValidSheet);
    }
    outcome.result = 0;
    return outcome;
}
