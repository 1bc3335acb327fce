#include "CContourConversion.h"

#include "CContour.h"
#include "CContourList.h"
#include "CErrorLog.h"
#include "CIniFile.h"
#include "ProjectFileCheck.h"
#include "CJobFileTypes.h"
#include "JobNumberRange.h"
#include "CSlewOptimizer.h"
#include "CToolList.h"
#include "Chainor.h"
#include "Enclavor.h"
#include "JobFileWriter.h"
#include "StreamedJob.h"
#include "FileReplacement.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace {

constexpr const char* kUnknownException = "Unknown exception occured.";

// Tolerances at which linking runs first when the project's tolerance is larger, closing small gaps before
// wider ones.
constexpr double kLinkSteps[] = {0.001, 0.005, 0.01};
// A table lower than this is taken as not set.
constexpr double kSmallestTable = 0.1;

// The project's numbers the conversion itself reads.
constexpr ProjectFileCheck::NumberKey kConversionNumbers[] = {
    {"CADImporter", "InvertY"},        {"CADImporter", "LinkContours"}, {"CADImporter", "LinkTolerance"},
    {"CADImporter", "EmbeddContours"}, {"CADImporter", "OptimizeSlew"}, {"CADImporter", "SlewScanWidth"},
    {"Machine_Settings", "YHigh"}};

bool HasTable(double yHigh)
{
    return yHigh >= kSmallestTable;
}

// A failure raised as a message text; the entry point logs it and turns it into a result code.
class ConversionFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::string LowerTrimmedExtension(std::string_view path)
{
    auto dot = path.rfind('.');
    std::string_view ext = dot == std::string_view::npos ? path : path.substr(dot + 1);
    while (!ext.empty() && ext.front() == ' ')
        ext.remove_prefix(1);
    while (!ext.empty() && ext.back() == ' ')
        ext.remove_suffix(1);
    std::string lower(ext);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

}  // namespace

CContourConversion::CContourConversion(CErrorLog& log, ConversionDialect dialect)
    : m_log(log), m_dialect(std::move(dialect))
{
}

void CContourConversion::Probe(Step step) const
{
    if (m_probe)
        m_probe(step);
}

int CContourConversion::RefuseNothingToDraw(CErrorLog& log, const CContourList* list, int result)
{
    if (result != kWritten && result != kWrittenWithAnomalies)
        return result;
    if (list == nullptr || list->Count() + list->PassedOnCount() != 0)
        return result;
    log.Log("The file holds nothing to draw.", kInputUnreadable, 2, "", 0);
    return kInputUnreadable;
}

void CContourConversion::RequireProject(const char* projectPath, int& result)
{
    if (m_projectRead)
        return;
    m_projectRead = true;
    // An empty path names no project: every key has its default. One that is named must be there to be read,
    // or the job would be converted with settings the user never chose.
    m_project.reset();
    if (*projectPath == '\0')
        return;
    m_project = std::make_unique<CIniFile>([this](const std::string& message) { m_log.Log(message, 0, 0, "", 0); });
    CIniFile& project = *m_project;
    std::optional<std::string> refusal;
    if (m_projectBytes) {
        if (!project.LoadBytes(projectPath, *m_projectBytes))
            refusal = project.LoadFailure();
    } else {
        refusal = ProjectFileCheck::Load(project, projectPath, ProjectFileCheck::Missing::kRefused);
    }
    if (refusal) {
        m_project.reset();
        result = kBadArgument;
        throw ConversionFailure(fmt::format("Could not read the project file {}: {}.", projectPath, *refusal));
    }
    // Named on purpose, perhaps, but the user learns that nothing in it was used; once for the conversion.
    if (project.LoadedEmpty() && m_toldEmpty != projectPath) {
        m_toldEmpty = projectPath;
        m_log.Log(ProjectFileCheck::EmptyNotice(projectPath), 0, 0, "", 0);
    }
    // A number typed with a decimal comma is read as far as the comma, as it always was; the log says so, once.
    if (m_toldCommas != projectPath) {
        m_toldCommas = projectPath;
        std::vector<ProjectFileCheck::NumberKey> keys(std::begin(kConversionNumbers), std::end(kConversionNumbers));
        keys.insert(keys.end(), m_dialect.readerNumbers.begin(), m_dialect.readerNumbers.end());
        for (const std::string& notice : ProjectFileCheck::DecimalCommaNotices(project, projectPath, keys))
            m_log.Log(notice, 0, 0, "", 0);
    }
}

int CContourConversion::ReadInputFile(const char* inputPath, CContourList* list, const char* projectPath,
                                   CToolList* tools)
{
    if (!inputPath || !list || !projectPath)
        return kBadArgument;
    int result = kWritten;
    std::unique_ptr<IConversionReader> reader;
    // Called alone, it reads the project for itself; inside a conversion it takes the conversion's reading.
    const bool ownReading = !m_projectRead;
    try {
        RequireProject(projectPath, result);
        Probe(Step::Reading);
        reader = m_dialect.makeReader(m_log);
        result = reader->Init(inputPath, Project(), list, tools);
        if (result != kWritten)
            throw ConversionFailure(m_dialect.initFailure);
        result = reader->Translate();
        if (result == kWrittenWithAnomalies)
            m_losses = reader->Losses();
        if (result != kWritten && result != kWrittenWithAnomalies && !m_dialect.translateFailure.empty())
            throw ConversionFailure(m_dialect.translateFailure);
    } catch (const ConversionFailure& failure) {
        if (result == kWritten)
            result = kInternalFailure;
        m_log.Log(failure.what(), result, 2, "", 0);
    } catch (...) {
        result = kInternalFailure;
        m_log.Log(kUnknownException, kInternalFailure, 1, m_dialect.sourceName, m_dialect.readFailureLine);
    }
    if (ownReading)
        m_projectRead = false;
    return result;
}

int CContourConversion::Convert(const char* inputPath, const char* outputPath, const char* projectPath)
{
    m_losses.clear();
    if (!inputPath || !outputPath || !projectPath)
        return kBadArgument;
    int result = kWritten;
    bool anomalies = false;
    // The project is read once, here, for every step of this conversion.
    m_projectRead = false;
    struct ReadingEnds {
        bool& read;
        ~ReadingEnds() { read = false; }
    } readingEnds{m_projectRead};
    try {
        RequireProject(projectPath, result);
        // The tool entries must outlive the contours that point at them.
        CToolList tools;
        CContourList list;
        ProjectFileParams streamedProject;
        std::unique_ptr<StreamedJob> streamed = StartStreamedJob(outputPath, list, streamedProject);
        int read = ReadInputFile(inputPath, &list, projectPath, &tools);
        if (read == kWrittenWithAnomalies) {
            m_log.Log(fmt::format("Anomalies detected while parsing the file:{}\n", inputPath), read, 2, "", 0);
            anomalies = true;
        } else if (read != kWritten) {
            result = read;
            throw ConversionFailure(m_dialect.fileFailure);
        }
        Probe(Step::Converting);
        ProjectFileParams project = ReadProject();
        // The steps below then find the list empty and only log as they would; the job is written as chosen.
        if (streamed)
            project = streamedProject;
        if (project.linkContours == 1)
            Link(list, project.linkTolerance);
        if (project.embeddContours == 1)
            EmbeddContours(&list, 0, 0);
        OrderRapidMoves(list, project);
        bool invertY = project.invertY == 1 && InvertY(list, project.yHigh, result);
        if (!RequireJobRange(list, result) || (streamed && streamed->OutOfRange())) {
            result = kInputUnreadable;
            throw ConversionFailure(fmt::format("A coordinate lies beyond what a job can carry (at most {:.0f}): "
                                                "no job was written.",
                                                kLargestJobNumber));
        }
        if (streamed)
            FinishStreamedJob(*streamed, result);
        else
            WriteJob(outputPath, list, WriterMode(outputPath), invertY, result);
    } catch (const ConversionFailure& failure) {
        if (result == kWritten)
            result = kInternalFailure;
        m_log.Log(failure.what(), 0, 0, "", 0);
        m_log.Log(fmt::format("Input file:{}\nOutput file:{}\nProject file:{}\n", inputPath, outputPath, projectPath),
                  result, 2, "", 0);
    } catch (...) {
        result = kInternalFailure;
        m_log.Log(kUnknownException, kInternalFailure, 1, m_dialect.sourceName, m_dialect.convertFailureLine);
    }
    if (!(result == kWritten && anomalies))
        m_losses.clear();
    return result == kWritten && anomalies ? kWrittenWithAnomalies : result;
}

int CContourConversion::ConvertOnTable(const char* inputPath, const char* outputPath, const char* projectPath,
                                       double tableHeight, char* lost, int lostCapacity,
                                       const std::string* projectBytes)
{
    if (lost && lostCapacity > 0)
        *lost = '\0';
    m_tableHeight = tableHeight;
    m_projectBytes = projectBytes;
    const int result = Convert(inputPath, outputPath, projectPath);
    m_projectBytes = nullptr;
    if (lost && lostCapacity > 0) {
        std::size_t length = std::min(m_losses.size(), static_cast<std::size_t>(lostCapacity) - 1);
        // Cut between characters, never inside one.
        while (length > 0 && length < m_losses.size() && (static_cast<unsigned char>(m_losses[length]) & 0xC0) == 0x80)
            --length;
        std::memcpy(lost, m_losses.data(), length);
        lost[length] = '\0';
    }
    return result;
}

const CIniFile* CContourConversion::Project() const
{
    return m_project.get();
}

ProjectFileParams CContourConversion::ReadProject() const
{
    // Only what the conversion uses: the other sections may hold tables it has no need to read. Without a
    // project every key has its default.
    ProjectFileParams project;
    if (m_project) {
        project.ReadCadImporter(*m_project);
        project.ReadMachineSettings(*m_project);
    }
    if (m_tableHeight > kKnownTableHeight)
        project.yHigh = m_tableHeight;
    return project;
}

void CContourConversion::Link(CContourList& list, double tolerance)
{
    for (double step : kLinkSteps) {
        if (tolerance > step)
            LinkContours(&list, step, 0);
    }
    LinkContours(&list, tolerance, 0);
}

void CContourConversion::OrderRapidMoves(CContourList& list, const ProjectFileParams& project)
{
    int flags = project.optimizeSlew;
    if (flags == 0 && project.linkContours == 1 && project.embeddContours == 1)
        flags = SlewFlags::kChaining;
    if (flags == 0)
        return;
    for (CContour* contour = list.First(); contour; contour = list.Next())
        OptimizeSlew(*contour, flags, project.slewScanWidth, true);
    CSlewOptimizer optimizer;
    if (flags & SlewFlags::kChaining) {
        CPoint3D start = list.Bounds().Min();
        optimizer.OrderByChaining(list, &start, true);
    } else {
        optimizer.OrderByBands(list, flags, project.slewScanWidth);
    }
}

std::unique_ptr<StreamedJob> CContourConversion::StartStreamedJob(const char* outputPath, CContourList& list,
                                                              ProjectFileParams& project)
{
    if (!m_dialect.streamsContours)
        return nullptr;
    project = ReadProject();
    if (project.linkContours == 1 || project.embeddContours == 1 || project.optimizeSlew != 0)
        return nullptr;
    const bool invertY = project.invertY == 1 && HasTable(project.yHigh);
    auto job = std::make_unique<StreamedJob>(outputPath, WriterMode(outputPath), invertY, project.yHigh,
                                             m_dialect.languages);
    if (!job->IsOpen())
        return nullptr;
    list.PassOnTo([target = job.get()](std::unique_ptr<CContour> contour) { target->Take(std::move(contour)); });
    return job;
}

void CContourConversion::FinishStreamedJob(StreamedJob& job, int& result)
{
    std::string errorText;
    if (!job.Finish(errorText)) {
        result = kOutputUnwritable;
        throw ConversionFailure(fmt::format("Failed to write the output file: {}.", errorText));
    }
}

bool CContourConversion::InvertY(CContourList& list, double yHigh, int result)
{
    if (!HasTable(yHigh)) {
        m_log.Log("Table size is not set in the Project file.Y axis invertion skipped.", result, 2, "", 0);
        return false;
    }
    list.Scale(1.0, -1.0, 1.0);
    list.Translate(0.0, yHigh, 0.0);
    return true;
}

int CContourConversion::WriterMode(const char* outputPath)
{
    CJobFileTypes types;
    return types.GetFileType(LowerTrimmedExtension(outputPath)) == JobFileCnc ? kGCodeMode : kNativeMode;
}

bool CContourConversion::RequireJobRange(CContourList& list, int& result)
{
    for (CContour* contour = list.First(); contour; contour = list.Next()) {
        if (!InJobRange(*contour)) {
            result = kInputUnreadable;
            return false;
        }
    }
    return true;
}

std::string CContourConversion::JobKindNote(const char* outputPath)
{
    const std::string ext = LowerTrimmedExtension(outputPath ? outputPath : "");
    const std::string value = fmt::format("{} of HKCU\\{}", CJobFileTypes::kCncValue, CJobFileTypes::kRegistryKey);
    if (WriterMode(outputPath) == kGCodeMode)
        return fmt::format("a G-code job: the extension \"{}\" is listed in {}", ext, value);
    return fmt::format("a Tarvo job: the extension \"{}\" is not a G-code extension ({} lists those)", ext, value);
}

void CContourConversion::WriteJob(const char* outputPath, CContourList& list, int mode, bool invertY, int& result)
{
    // The job goes into a temporary file that replaces the output file only once it is complete, so that a full
    // disk or a failed write never leaves a truncated job behind a success; streamed, so that a large job is
    // never held in memory.
    FileReplacement replacement(outputPath);
    std::string errorText;
    if (!replacement.File()) {
        // The replacement says why its file could not be made: a folder that is none, no right to write.
        replacement.Commit(errorText);
        result = kOutputUnwritable;
        throw ConversionFailure(fmt::format("Failed to open the output file for writing: {}.", errorText));
    }
    // A write that failed names its cause (a full disk, a file too large) and the job is not put in place; one
    // that went through may still fail as the rest is flushed and put in place, which the commit names.
    std::string cause;
    if (!WriteOutputFile(replacement.File(), &list, mode, invertY, m_dialect.languages, &cause) ||
        !replacement.Commit(cause)) {
        result = kOutputUnwritable;
        throw ConversionFailure(fmt::format("Failed to write the output file: {}.", cause));
    }
}
