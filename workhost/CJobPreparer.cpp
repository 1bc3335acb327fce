#include "CJobPreparer.h"

#include "CIniFile.h"
#include "CVarTable.h"
#include "ComtrellError.h"
#include "JobFileType.h"
#include "MachineFolderName.h"
#include "ProjectFileAccess.h"
#include "ProjectFileCheck.h"
#include "ProjectFileParams.h"
#include "HeldJobFile.h"
#include "ReadMachineValue.h"
#include "RunAside.h"
#include "TextFileReading.h"

#include <fmt/format.h>

#include <fcntl.h>
#include <malloc.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <system_error>
#include <utility>
#include <vector>

namespace fs = std::filesystem;
using namespace heldjob;

namespace {

constexpr int kJobTypeHpgl = 1;
constexpr int kJobTypeRaster = 4;
constexpr int kJobTypeNativeRework = 5;
constexpr int kJobTypeDrawing = 16;

constexpr const char* kNothingToConvert = "ERROR: Nothing to Convert";
// A converter that reports anomalies without naming them (a raster or native rework).
constexpr const char* kLostUnnamed = "Anomalies detected: see the converter's lines in the session log";
// A table height the machine reports only above this.
constexpr double kKnownTableHeight = 0.01;

// What the machine's pre-job values may be. A table height goes into the project file and into every
// coordinate of a mirrored drawing; the rubber-stamp values are those the raster options accept.
constexpr double kMaxTableHeight = 100000.0;
constexpr long kMaxBaseWidth = 10000;
constexpr long kMaxSplitPower = 100;
constexpr long kMaxStampMode = 2;

std::string LowerAscii(std::string text)
{
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

std::optional<fs::file_time_type> WriteTime(const std::string& path)
{
    std::error_code error;
    const auto time = fs::last_write_time(path, error);
    if (error)
        return std::nullopt;
    return time;
}

std::string AbsoluteText(const std::string& path)
{
    std::error_code error;
    const fs::path absolute = fs::absolute(path, error);
    return error ? path : absolute.lexically_normal().string();
}

std::string ReadWhole(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// A DXF or DWG drawing, whatever the project's file types say.
bool IsDrawing(const std::string& path)
{
    std::string extension = fs::path(path).extension().string();
    while (!extension.empty() && (extension.back() == ' ' || extension.back() == '\t'))
        extension.pop_back();
    extension = LowerAscii(extension);
    return extension == ".dxf" || extension == ".dwg";
}

bool IsError(const std::string& result)
{
    return result.rfind("ERROR", 0) == 0;
}

bool WriteFileWhole(const std::string& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << bytes;
    file.close();
    return static_cast<bool>(file);
}

}  // namespace

CJobPreparer::CJobPreparer(Services services) : m_services(std::move(services))
{
}

void CJobPreparer::Send(CComtrell& control, const std::string& text)
{
    control.SendText(text);
}

void CJobPreparer::SendJobType(CComtrell& control, int jobType)
{
    Send(control, fmt::format("ifexists jobtype {} jobtype\n", jobType));
}

std::string CJobPreparer::ConvertFolder() const
{
    const std::string dnc = m_services.profile.GetProfileString("DNC", "Path");
    if (dnc.empty())
        return {};
    const fs::path shared = fs::path(dnc) / "Convert";
    const std::string machine = MachineFolderName(m_services.state.connectionName);
    return machine.empty() ? shared.string() : (shared / machine).string();
}

std::string CJobPreparer::MachineFolderName(const std::string& connection)
{
    return ::MachineFolderName(connection);
}

std::string CJobPreparer::HeightFolderName(double tableHeight)
{
    // The shortest text that reads back as this very height: two heights a hair apart never share a folder.
    // Digits, a point, a sign, an exponent or a word for no number: nothing a file name refuses.
    return fmt::format("Y{}", tableHeight);
}

bool CJobPreparer::IsHeightFolderName(const std::string& name)
{
    if (name.size() < 2 || name[0] != 'Y')
        return false;
    const char* digits = name.c_str() + 1;
    char* end = nullptr;
    const double height = std::strtod(digits, &end);
    return end != digits && *end == '\0' && HeightFolderName(height) == name;
}

double CJobPreparer::ConversionHeight(const CIniFile& project) const
{
    // As the converters take it: the machine's height when it gave one, else the project's.
    return m_tableHeight > kKnownTableHeight ? m_tableHeight : project.GetDouble("Machine_Settings", "YHigh", 0.0);
}

std::string CJobPreparer::ProjectDigest(const std::string& bytes)
{
    // FNV-1a over the bytes, with their count: any edit of the file, whatever its time stamp says, is another
    // project (a save in the same second, a copy that kept the old time, another program's rewrite).
    std::uint64_t hash = 14695981039346656037ull;
    for (const unsigned char c : bytes) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return fmt::format("project {} {:016x}", bytes.size(), hash);
}

void CJobPreparer::TakeProjectReading(const std::string& projectPath, CIniFile& project, const std::string& jobPath)
{
    m_project = ProjectSnapshot(projectPath);
    if (projectPath.empty()) {
        m_projectDigest = "no project";
        return;
    }
    // Read as the converter reads it: never half-written by a save in place, never in an editor's empty moment.
    TextFileReading reading = TextFileReading::Read(projectPath);
    if (!reading.Taken()) {
        m_projectDigest = fmt::format("project unread ({})", reading.Error());
        return;
    }
    if (TextFileReading::HoldsNoText(reading.Bytes()) && project.LoadedKeys())
        m_services.log.LogEntry(fmt::format("{}\n{}", jobPath, ProjectFileCheck::EmptyNotice(projectPath)), true, true);
    m_projectDigest = ProjectDigest(reading.Bytes());
    project.LoadBytes(projectPath, reading.Bytes());
    m_project = ProjectSnapshot(projectPath, reading.TakeBytes());
}

std::string CJobPreparer::OutputPath(const std::string& convertFolder, const std::string& source, int jobType)
{
    const fs::path name = fs::path(source).filename();
    if (jobType == kJobTypeNativeRework)
        return (fs::path(convertFolder) / name).string();
    std::string extension = name.extension().string();
    if (!extension.empty())
        extension.erase(0, 1);
    return (fs::path(convertFolder) / (name.stem().string() + LowerAscii(extension) + ".trj")).string();
}

std::string CJobPreparer::SourceRecordPath(const std::string& output)
{
    return output + ".source";
}

std::string CJobPreparer::LostRecordPath(const std::string& output)
{
    return output + ".lost";
}

void CJobPreparer::NoteLosses(const std::string& jobPath, const std::string& lost, CComtrell& control, bool again)
{
    m_services.state.conversionLoss = {jobPath, lost};
    if (!again)
        return;  // the conversion's own anomaly line is on the pendant already
    Send(control, "msg !Anomalies detected.See session log for details.\r");
    m_services.log.LogEntry(fmt::format("{}\nThe converted job is sent again; its conversion lost:\n{}", jobPath, lost),
                            true, true);
}

std::string CJobPreparer::PrepareJob(const std::string& jobPath, CComtrell& control)
{
    std::string result;
    if (m_converting) {
        m_services.log.LogEntry(fmt::format("{}\nNot prepared: another job is being converted. Start it again "
                                            "when that one is sent.", jobPath), true, true);
        result = "ERROR: Another job is being converted.";
    } else if (jobPath.find('.') == std::string::npos) {
        result = "ERROR: Invalid argument.";
    } else {
        // The job prepared before has been taken for sending (or given up) by now.
        m_held.Release();
        const std::string projectPath = ProjectPath();
        CIniFile project([this](const std::string& message) { m_projectMessage = message; });
        const bool projectRead = project.Load(projectPath);
        // A project file that is named but cannot be read would be written back holding only what this job
        // changes, and its settings would be replaced by defaults the user never chose: the job is refused and
        // the file left as it is (a missing one is not created). Without a project every key has its default.
        const bool projectRefused = !projectRead && !projectPath.empty();
        if (projectRefused && project.LoadError() == ENOENT) {
            m_services.log.LogEntry(fmt::format("{}\nThe project file {} does not exist: the job is not prepared.",
                                                jobPath, projectPath),
                                    true, true);
            result = "ERROR: The project file does not exist.";
        } else if (projectRefused) {
            m_services.log.LogEntry(fmt::format("{}\nThe project file {} could not be read ({}): the job is not "
                                                "prepared and the project file is left as it is.",
                                                jobPath, projectPath, project.LoadFailure()),
                                    true, true);
            result = "ERROR: The project file could not be read.";
        } else if (projectRead && project.LoadedEmpty()) {
            m_services.log.LogEntry(fmt::format("{}\n{}", jobPath, ProjectFileCheck::EmptyNotice(projectPath)), true,
                                    true);
        }
        m_tableHeight = 0.0;
        m_services.state.conversionLoss = {jobPath, {}};

        CVarTable table;
        bool tableRead = !projectRefused;
        try {
            const std::string text = tableRead ? control.GetPrejobTable() : std::string();
            const int parsed = table.Parse(text.c_str());
            if (parsed != CVarTable::kOk && !text.empty())
                LogRefusal(fmt::format("The machine's pre-job table could not be read (code {}): none of its "
                                       "values is used.", parsed));
        } catch (const ComtrellError&) {
            tableRead = false;
            result = "ERROR: Failed to get prejob table from controller.";
        }
        if (tableRead) {
            const auto tableHeight = ReadMachineDouble(table, "TABLE_HI_Y", 0.0, kMaxTableHeight, Refusals());
            if (tableHeight && *tableHeight > kKnownTableHeight)
                m_tableHeight = *tableHeight;
            if (tableHeight && ProjectFileParams::UpdateTableHeight(project, *tableHeight))
                SaveTableHeight(project, jobPath);
            // Read once more, after the table height went into it, and only once: every decision below, the
            // converter and the record of the converted job all take this one version of the project.
            TakeProjectReading(projectPath, project, jobPath);
            UpdateRubberStamp(project, table, jobPath);
            const bool flush = ReadMachineInt(table, "FLUSH_CONVERTED", 0, 1, Refusals()).value_or(0) != 0;

            const int jobType = JobTypeFor(jobPath, project, table);
            if (jobType == 0 && IsDrawing(jobPath)) {
                // A drawing is no job the machine reads: without a project that converts drawings it is refused
                // by name, never sent as it is.
                m_services.log.LogEntry(fmt::format("{}\nThe drawing is not sent: the project file {} has no [DXF] "
                                                    "section, so drawings are not converted for this machine.",
                                                    jobPath, projectPath.empty() ? std::string("(none)") : projectPath),
                                        true, true);
                result = "ERROR: The drawing cannot be converted.";
            } else if (jobType == 0) {
                return jobPath;
            } else {
                // A folder of the table height the job is made for: two WorkHosts of one machine name (two
                // stores) on one DNC folder, each with its own table, never write or take each other's job.
                const std::string machineFolder = ConvertFolder().empty() ? std::string("Convert") : ConvertFolder();
                const std::string folder = (fs::path(machineFolder) / HeightFolderName(ConversionHeight(project))).string();
                std::error_code error;
                fs::create_directories(folder, error);
                const std::string output = OutputPath(folder, jobPath, jobType);

                if (!fs::exists(output)) {
                    result = Convert(jobType, jobPath, output, project, control);
                } else if (!fs::exists(jobPath)) {
                    m_services.log.LogEntry(jobPath + "\nFile not found.", true, true);
                    result = "ERROR: Invalid source file.";
                } else if (flush || !HoldIfReusable(jobPath, output)) {
                    result = Convert(jobType, jobPath, output, project, control);
                } else {
                    result = output;
                    SendJobType(control, jobType);
                    // The same converted job goes again: what its conversion lost is said again.
                    const std::string lost = ReadWhole(LostRecordPath(output));
                    if (!lost.empty())
                        NoteLosses(jobPath, lost, control);
                }
            }
        }
    }
    if (IsError(result))
        EndWithError(control);
    return result;
}

std::string CJobPreparer::ProjectPath() const
{
    return ProjectFilePath(m_services.profile.GetProfileString("", "ProjectFile"));
}

void CJobPreparer::SaveTableHeight(CIniFile& project, const std::string& jobPath)
{
    // The file may be read-only for this user, on a full disk or in a folder that cannot be written: the job
    // is converted for the machine's height all the same, which the converters take from here. The jobs made for
    // the height before are left where they lie, in their height's folder, where no job for this height is looked
    // for: another WorkHost of this machine name may be about to send one of them.
    m_projectMessage.clear();
    if (project.Save(""))
        return;
    m_services.log.LogEntry(fmt::format("{}\nThe machine's table height {} could not be written into the project "
                                        "file: {}. The job is converted for the machine's table height all the same.",
                                        jobPath, m_tableHeight,
                                        m_projectMessage.empty() ? "Error on file " + ProjectPath() : m_projectMessage),
                            true, true);
}

int CJobPreparer::JobTypeFor(const std::string& jobPath, const CIniFile& project, const CVarTable&) const
{
    switch (m_services.fileTypes.TypeOfFile(jobPath)) {
    case JobFileRaster:
        return kJobTypeRaster;
    case JobFileDxf:
        return kJobTypeDrawing;
    case JobFileHpgl:
        for (const char* key : {"LinkContours", "EmbeddContours", "OptimizeSlew", "InvertY"}) {
            if (project.GetInt("CADImporter", key, 0) != 0)
                return kJobTypeHpgl;
        }
        return 0;
    case JobFileNative:
    case JobFileBinary:
        if (m_services.state.lastRubberStamp.baseWidth != 0 || project.GetInt("RasterParams", "SkipBlankLines", 0) != 0)
            return kJobTypeNativeRework;
        return 0;
    default:
        return 0;
    }
}

void CJobPreparer::UpdateRubberStamp(const CIniFile& project, const CVarTable& table, const std::string& jobPath)
{
    RubberStampSettings wanted;
    if (project.GetInt("RubberStamp", "IsON", 0) != 0 && project.GetInt("RubberStamp", "DefProfileON", 0) != 0) {
        wanted.baseWidth = project.GetInt("RubberStamp", "DefBaseWidth", 0);
        wanted.splitPixel = project.GetInt("RubberStamp", "DefSplitPixel", 0);
        wanted.splitPower = project.GetInt("RubberStamp", "DefSplitPower", 0);
        wanted.mode = project.GetInt("RasterParams", "RS_Mode", 0);
    }
    const struct {
        const char* name;
        long highest;
        long* value;
    } overrides[] = {{"RS_BASE_WIDTH", kMaxBaseWidth, &wanted.baseWidth},
                     {"RS_SPLIT_PIXEL", kMaxBaseWidth, &wanted.splitPixel},
                     {"RS_SPLIT_POWER", kMaxSplitPower, &wanted.splitPower},
                     {"RS_ACTION", kMaxStampMode, &wanted.mode}};
    for (const auto& override : overrides) {
        if (const auto fromTable = ReadMachineInt(table, override.name, 0, override.highest, Refusals()))
            *override.value = *fromTable;
    }
    if (!(wanted == m_services.state.lastRubberStamp)) {
        DeleteConvertedFiles(jobPath);
        m_services.state.lastRubberStamp = wanted;
    }
}

std::string CJobPreparer::SourceRecord(const std::string& source) const
{
    // The rubber-stamp values are the process's own: another WorkHost of this machine name may stamp otherwise.
    const RubberStampSettings& stamp = m_services.state.lastRubberStamp;
    return fmt::format("{}\n{}\n{}\n{}\nstamp {} {} {} {}", AbsoluteText(source), m_tableHeight, m_projectDigest,
                       SourceIdentity(source), stamp.baseWidth, stamp.splitPixel, stamp.splitPower, stamp.mode);
}

std::string CJobPreparer::SourceIdentity(const std::string& source)
{
    // The file as it is: which file (device and inode), how long, when written and when last changed in any
    // way. A copy that keeps its writer's time (cp -p, rsync -a, an unzip, a share's copy) or a time set back by
    // hand still changes the file's time of change, which no program can set; a file renamed over the source is
    // another inode.
    struct stat status {};
    if (::stat(source.c_str(), &status) != 0)
        return "source unread";
    return fmt::format("source {}:{} {} {}.{:09} {}.{:09}", status.st_dev, status.st_ino, status.st_size,
                       status.st_mtim.tv_sec, status.st_mtim.tv_nsec, status.st_ctim.tv_sec, status.st_ctim.tv_nsec);
}

std::string CJobPreparer::OutputRecord(const std::string& sourceRecord, const std::string& outputIdentity)
{
    // The record names the very file it was written with: a record beside another WorkHost's job of the same
    // name, put in place a moment apart from its own, never vouches for it.
    return sourceRecord + "\noutput " + outputIdentity;
}

bool CJobPreparer::HoldIfReusable(const std::string& source, const std::string& output)
{
    // Made from this very file as it is now, whatever the order of its time and the output's: not from one of the
    // same name in another folder, nor from an older or newer version of it; for this table height, with the
    // project file as it is now (a pen, tool or import setting changed since makes another job). Held from the
    // check on: what is checked is what is sent.
    const std::string wanted = SourceRecord(source);
    for (int attempt = 0; attempt < 3; ++attempt) {
        const std::string record = ReadWhole(SourceRecordPath(output));
        const int fd = ::open(output.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        // Waits only while another WorkHost puts a job in its place (a rename) or deletes it.
        LockHeld(fd, LOCK_SH);
        const std::string held = OpenFileIdentity(fd);
        if (held != FileIdentity(output)) {
            ::close(fd);   // replaced or deleted meanwhile: look again
            continue;
        }
        if (record != OutputRecord(wanted, held)) {
            ::close(fd);
            return false;
        }
        m_held.HoldFile(fd);
        return true;
    }
    return false;
}

CJobPreparer::~CJobPreparer() = default;

std::string CJobPreparer::Convert(int jobType, const std::string& source, const std::string& output,
                                  const CIniFile& project, CComtrell& control)
{
    // Taken before the converter reads the source: a source rewritten while it is converted is another file at
    // the next run, and converted again.
    const std::string sourceRecord = SourceRecord(source);
    m_lost.clear();
    m_linksLostBefore = m_services.state.linksLost;
    // The raster record's settings come from the project as it was read for this job, as the converter's do.
    m_crop = project.GetInt("Machine_Settings", "Crop", 0);
    m_invert = project.GetInt("Machine_Settings", "Invert", 0);
    // Written in a folder of its own and put in place whole: another WorkHost on this folder never takes a job
    // half written, nor one written over while it is checked.
    PartialFolderScope partialFolder(PartialFolder(output));
    std::error_code folderError;
    fs::create_directory(partialFolder.Folder(), folderError);
    const std::string partial = (fs::path(partialFolder.Folder()) / fs::path(output).filename()).string();
    Send(control, "\ncls\n");
    std::string result;
    if (jobType == kJobTypeHpgl) {
        result = ConvertHpglToJob(source, partial, control);
    } else if (jobType == kJobTypeDrawing) {
        result = ConvertDxfToJob(source, partial, control);
    } else {
        const RubberStampSettings& stamp = m_services.state.lastRubberStamp;
        const RubberStampParams params{static_cast<std::int32_t>(stamp.baseWidth),
                                       static_cast<std::int32_t>(stamp.splitPixel),
                                       static_cast<std::int32_t>(stamp.splitPower)};
        if (m_services.converters.setRubberStampParams(params) != 0)
            result = "ERROR: Invalid rubber stamp profile.";
        m_services.converters.setRubberStampMode(static_cast<int>(stamp.mode));
        if (project.GetInt("RasterParams", "SkipBlankLines", 0) != 0)
            m_services.converters.skipWhiteLines(project.GetInt("RasterParams", "MaxBlankLines", 0));
        if (!IsError(result)) {
            if (jobType == kJobTypeRaster) {
                if (project.GetInt("RasterParams", "DoBox", 0) != 0)
                    m_services.converters.enableBox(1);
                if (project.GetInt("RasterParams", "PICT_UL", 0) != 0)
                    m_services.converters.outputPictUl(1);
                result = ConvertRasterToJob(source, partial, control);
            } else {
                result = ReworkNativeJob(source, partial, control);
                if (result == kNothingToConvert)
                    return source;
            }
        }
    }
    if (IsError(result) || result != partial)
        return result;
    bool keptAside = false;
    result = PutInPlace(jobType, source, partial, output, sourceRecord, control, keptAside);
    if (keptAside)
        m_held.HoldFolder(partialFolder.Keep());
    return result;
}

std::string CJobPreparer::PutInPlace(int jobType, const std::string& source, const std::string& partial,
                                     const std::string& output, const std::string& sourceRecord, CComtrell& control,
                                     bool& keptAside)
{
    keptAside = false;
    std::error_code error;
    const std::string partialRecord = partial + ".source";
    const std::string partialLost = partial + ".lost";
    // Held before any other WorkHost can see it under the output's name: what was made is what is sent.
    const int fd = ::open(partial.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0)
        LockHeld(fd, LOCK_SH);
    // Kept with the converted job, so that each run of it says again what it lacks.
    const bool recorded =
        fd >= 0 && WriteFileWhole(partialRecord, OutputRecord(sourceRecord, OpenFileIdentity(fd))) &&
        (m_lost.empty() || WriteFileWhole(partialLost, m_lost));
    const Placed placed = recorded ? Place(partial, output, error) : Placed::Failed;
    if (placed == Placed::InPlace) {
        if (m_lost.empty())
            fs::remove(LostRecordPath(output), error);
        else
            fs::rename(partialLost, LostRecordPath(output), error);
        fs::rename(partialRecord, SourceRecordPath(output), error);
    }
    if (placed == Placed::Failed) {
        if (fd >= 0)
            ::close(fd);
        const std::string why = recorded ? error.message() : std::string("its record could not be written");
        m_services.log.LogEntry(fmt::format("{}\nThe converted job could not be put in place as {}: {}.", source,
                                            output, why),
                                true, true);
        return jobType == kJobTypeRaster ? RasterCodeText(3)
               : jobType == kJobTypeNativeRework ? RasterJobCodeText(3)
                                                 : DrawingCodeText(3, jobType == kJobTypeHpgl);
    }
    m_held.HoldFile(fd);
    if (!m_lost.empty())
        NoteLosses(source, m_lost, control, false);
    // Another WorkHost of this machine name holds a job of this name and height made otherwise (another project
    // or source) until it is sent: this one is sent from where it was made, and goes with the hold.
    keptAside = placed == Placed::Aside;
    return keptAside ? partial : output;
}

void CJobPreparer::LogRefusal(const std::string& text) const
{
    m_services.log.LogEntry(text, true, true);
}

MachineValueLog CJobPreparer::Refusals() const
{
    return [this](const std::string& text) { LogRefusal(text); };
}

void CJobPreparer::EndWithError(CComtrell& control)
{
    control.TellPendantToSeeTheLog(m_services.pause);
    m_services.log.Refresh();
}

RasterParams CJobPreparer::RasterRecord(bool rasterInput) const
{
    RasterParams params{};
    params.rasterInput = rasterInput ? 1 : 0;
    params.cropX = rasterInput ? m_crop : 0;
    params.cropY = rasterInput ? m_crop : 0;
    params.offsetX = 0;
    params.offsetY = 0;
    params.scanBothWays = 1;
    params.dither = 1;
    params.invert = m_invert != 0 ? 1 : 0;
    params.levels = 7;
    params.maximum = 255;
    params.threshold = 1;
    params.midpoint = 127;
    return params;
}

std::string CJobPreparer::FinishWrapper(int code, int jobType, const std::string&, const std::string& output,
                                        std::string errorText, CComtrell& control)
{
    if (code != 0 && code != 8)
        return errorText;
    if (code == 8 && m_lost.empty())
        m_lost = kLostUnnamed;
    // A link lost while the converter ran ended the session this job was prepared for: the machine, back or
    // not, is told nothing of it (its caller sees the loss and does not send it).
    if (m_services.state.linksLost != m_linksLostBefore)
        return output;
    SendJobType(control, jobType);
    if (code == 8) {
        Send(control, "msg !Anomalies detected.See session log for details.\r");
        m_services.log.Refresh();
    }
    return output;
}

std::string CJobPreparer::ConvertRasterToJob(const std::string& source, const std::string& output, CComtrell& control)
{
    Send(control, "msg Converting Raster File...\n");
    const auto before = WriteTime(output);
    RasterParams params = RasterRecord(true);
    const int code = Converted(source, control, [&] { return m_services.converters.convertRaster(source, output, params); });
    if (code == 9) {
        // Done without a job type: only when this very call wrote the output.
        const auto after = WriteTime(output);
        if (after && (!before || *after != *before))
            return output;
        return RasterCodeText(-1);
    }
    return FinishWrapper(code, kJobTypeRaster, source, output, RasterCodeText(code), control);
}

std::string CJobPreparer::ReworkNativeJob(const std::string& source, const std::string& output, CComtrell& control)
{
    Send(control, "msg Preprocessing the job...\n");
    RasterParams params = RasterRecord(false);
    const int code = Converted(source, control, [&] { return m_services.converters.convertRasterJob(source, output, params); });
    return FinishWrapper(code, kJobTypeNativeRework, source, output, RasterJobCodeText(code), control);
}

std::string CJobPreparer::ConvertDxfToJob(const std::string& source, const std::string& output, CComtrell& control)
{
    Send(control, "msg Converting DXF File...\n");
    const int code = ConvertContours(m_services.converters.convertDxf, source, output, control);
    return FinishWrapper(code, kJobTypeDrawing, source, output, DrawingCodeText(code, false), control);
}

std::string CJobPreparer::ConvertHpglToJob(const std::string& source, const std::string& output, CComtrell& control)
{
    Send(control, "msg Converting Hpgl File...\n");
    const int code = ConvertContours(m_services.converters.convertHpgl, source, output, control);
    return FinishWrapper(code, kJobTypeHpgl, source, output, DrawingCodeText(code, true), control);
}

int CJobPreparer::ConvertContours(const ConverterFunctions::ContourConverter& convert, const std::string& source,
                                  const std::string& output, CComtrell& control)
{
    std::string lost;
    const int code = Converted(source, control, [&] { return convert(source, output, m_project, m_tableHeight, lost); });
    if (code == 8)
        m_lost = lost;
    return code;
}

int CJobPreparer::Converted(const std::string& source, CComtrell& control, const std::function<int()>& convert)
{
    // A conversion frees what it built, but the allocator keeps those pages for the process (a large plot's
    // hundreds of megabytes, held while the host sits idle): they go back to the system once it is done.
    struct GiveBack {
        ~GiveBack() { ::malloc_trim(0); }
    } giveBack;
    if (!m_pump)
        return convert();
    m_converting = true;
    control.AllowNestedEvents(true);
    struct Done {
        bool& converting;
        CComtrell& control;
        ~Done()
        {
            converting = false;
            control.AllowNestedEvents(false);
        }
    } done{m_converting, control};
    return RunAside(*m_pump, convert, [&](std::chrono::seconds elapsed) {
        m_services.log.ShowMessage(fmt::format("Converting {}... {} s", source, elapsed.count()), false, true);
    }, m_progressInterval);
}

std::string CJobPreparer::RasterCodeText(int code)
{
    switch (code) {
    case 1: return "ERROR: TRJ file already existes.";
    case 2: return "ERROR: Failed to parse raster.";
    case 3: return "ERROR: Failed to write to TRJ.";
    case 4: return "ERROR: Invalid raster file.";
    case 5: return "ERROR: Internal error occured.";
    case 6: return "ERROR: Invalid arguments passed to raster converter.";
    case 7: return "ERROR: Unsupported TRJ format.";
    default: return "ERROR: Unknown error occured.";
    }
}

std::string CJobPreparer::RasterJobCodeText(int code)
{
    switch (code) {
    case 1: return "ERROR: File already existes.";
    case 2: return "ERROR: Failed to parse the job.";
    case 3: return "ERROR: Failed to write to the converted file.";
    case 4: return "ERROR: Invalid data found in the job file.";
    case 5: return "ERROR: Internal error occured.";
    case 6: return "ERROR: Invalid arguments passed to the converter.";
    case 7: return "ERROR: Unsupported PICT format.";
    case 9: return kNothingToConvert;
    default: return "ERROR: Unknown error occured.";
    }
}

std::string CJobPreparer::DrawingCodeText(int code, bool hpgl)
{
    switch (code) {
    case 2: return hpgl ? "ERROR: Failed to parse the hpgl file." : "ERROR: Failed to parse the dxf file.";
    case 3: return "ERROR: Failed to write the TRJ.";
    case 5: return "ERROR: Internal error.";
    case 6: return "ERROR: Invalid arguments passed to the converter.";
    case 7: return "ERROR: Unsupported format.";
    default: return "ERROR: Unknown error.";
    }
}

void CJobPreparer::DeleteConvertedFiles(const std::string& spare)
{
    m_held.Release();
    const std::string folder = ConvertFolder();
    if (folder.empty())
        return;
    std::error_code error;
    fs::create_directories(folder, error);
    // Each job with its records, by the job's path.
    std::set<fs::path> jobs;
    std::vector<fs::path> heightFolders;
    auto consider = [&](const fs::directory_entry& entry) {
        std::error_code removeError;
        if (entry.is_directory(removeError)) {
            // A job another WorkHost is converting right now is its own until it is put in place.
            if (IsPartialFolder(entry.path()) && IsLeftOverPartialFolder(entry.path()))
                fs::remove_all(entry.path(), removeError);
            return;
        }
        fs::path job = entry.path();
        if (job.extension() == ".source" || job.extension() == ".lost")
            job.replace_extension();
        if (!spare.empty() && fs::equivalent(job, spare, removeError))
            return;
        jobs.insert(job);
    };
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        std::error_code kindError;
        if (entry.is_directory(kindError)) {
            // The jobs of each table height lie in a folder of their own; other folders (another machine's,
            // when this one has no name) are not this cache. A combined JobQueue file is written in a folder of
            // its own here: one its WorkHost left when it ended goes.
            if (!IsHeightFolderName(entry.path().filename().string())) {
                if (IsPartialFolder(entry.path()) && IsLeftOverPartialFolder(entry.path()))
                    fs::remove_all(entry.path(), kindError);
                continue;
            }
            heightFolders.push_back(entry.path());
            std::error_code innerError;
            for (const fs::directory_entry& inner : fs::directory_iterator(entry.path(), innerError))
                consider(inner);
        } else {
            consider(entry);
        }
    }
    for (const fs::path& job : jobs) {
        std::error_code removeError;
        // A job another WorkHost holds is about to be sent: it stays, with its records, until it is let go.
        const int fd = OpenUnheld(job.string());
        if (fd < 0 && fs::exists(job, removeError))
            continue;
        fs::remove(job, removeError);
        fs::remove(SourceRecordPath(job.string()), removeError);
        fs::remove(LostRecordPath(job.string()), removeError);
        if (fd >= 0)
            ::close(fd);
    }
    // An emptied height's folder goes too (one still in use keeps what is in use).
    for (const fs::path& heightFolder : heightFolders) {
        std::error_code removeError;
        fs::remove(heightFolder, removeError);
    }
}
