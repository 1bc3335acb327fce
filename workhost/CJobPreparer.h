#pragma once
// Job preparation before a job goes to the machine: whether the file is sent as it is or first becomes a
// Tarvo job (raster images and drawings always, plot files when the project asks for contour work, native
// and binary jobs for rubber stamping or blank-line skipping), with the controller's pre-job table taking
// part. Converted jobs lie in the DNC folder's Convert folder, in a folder of the machine's own (two WorkHosts
// of one PC share the DNC folder and the project, and one machine's flush must not delete the job another is
// converting or running) and in it a folder of the table height they were made for (two stores may name their
// machines alike), and are reused while their source is the same file as when they were made. A conversion is
// written under a name of its own and then put in place whole. Beside each lies a record of what it was made
// from (the source's path, so that a file of the same name from another folder is converted afresh, the table
// height, the project file's contents, so that a changed pen or tool reaches the next run, the source file's
// identity, size and times, so that a re-posted source is converted again whatever time it carries, the
// rubber-stamp values) and of the very file it was written with. The job a WorkHost prepared is held (a shared lock
// on the file) until it has been taken for sending: no other WorkHost puts another job in its place or deletes it
// meanwhile; one that would is sent its own job from where it made it.

#include "CAppProfile.h"
#include "CComtrell.h"
#include "CJobFileTypes.h"
#include "CSessionLog.h"
#include "ConverterFunctions.h"
#include "HeldJobFile.h"
#include "ReadMachineValue.h"
#include "WorkHostState.h"

#include <IMessagePump.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

class CIniFile;
class CVarTable;

class CJobPreparer {
public:
    using Pause = std::function<void(std::chrono::milliseconds)>;

    struct Services {
        CAppProfile& profile;
        CJobFileTypes& fileTypes;
        CSessionLog& log;
        WorkHostState& state;
        ConverterFunctions converters;
        Pause pause;
    };

    explicit CJobPreparer(Services services);
    ~CJobPreparer();
    CJobPreparer(const CJobPreparer&) = delete;
    CJobPreparer& operator=(const CJobPreparer&) = delete;

    // With a pump, conversions run on a thread of their own while the window thread goes on delivering its
    // messages, and the session log's window is told, once an interval, how long a conversion has run.
    // Without one (tests, tools) they run on the caller's thread.
    void SetPump(platform::IMessagePump* pump, std::chrono::milliseconds progressInterval = std::chrono::seconds(5))
    {
        m_pump = pump;
        m_progressInterval = progressInterval;
    }

    // The path of the file to send (the converted file or the job itself), or a text beginning "ERROR". A
    // converted job is held until the next preparation (or the cache's emptying): no other WorkHost on the DNC
    // folder puts another job in its place or deletes it before it is taken for sending.
    std::string PrepareJob(const std::string& jobPath, CComtrell& control);
    // Empties this machine's Convert folder and its table heights' folders (creating it when missing); nothing
    // without a DNC folder. `spare`, when given, is kept: a job handed over inside the Convert folder (a combined
    // JobQueue file) is no cache. A job another WorkHost is converting meanwhile is left to it.
    void DeleteConvertedFiles(const std::string& spare = {});

    std::string ConvertRasterToJob(const std::string& source, const std::string& output, CComtrell& control);
    std::string ReworkNativeJob(const std::string& source, const std::string& output, CComtrell& control);
    std::string ConvertDxfToJob(const std::string& source, const std::string& output, CComtrell& control);
    std::string ConvertHpglToJob(const std::string& source, const std::string& output, CComtrell& control);

    // The file a conversion writes: the source's name unchanged for native rework (job type 5), otherwise
    // its stem, its extension in lower case without the dot, and ".trj".
    static std::string OutputPath(const std::string& convertFolder, const std::string& source, int jobType);
    // The DNC folder's Convert folder, and in it the machine's own (none without a connection name).
    std::string ConvertFolder() const;
    static std::string MachineFolderName(const std::string& connection);
    // The folder, in the machine's own, of the jobs converted for one table height: "Y" and the height.
    static std::string HeightFolderName(double tableHeight);
    static bool IsHeightFolderName(const std::string& name);
    // What the record of a converted job says of the project file it was made with: its contents, digested.
    static std::string ProjectDigest(const std::string& bytes);

    static std::string RasterCodeText(int code);
    static std::string RasterJobCodeText(int code);
    static std::string DrawingCodeText(int code, bool hpgl);

    // Beside an output: the source it was made from and the table height it was made for.
    static std::string SourceRecordPath(const std::string& output);
    // Beside an output whose conversion lost part of its source (result 8): what it lost.
    static std::string LostRecordPath(const std::string& output);
    // The project file as the settings name it: a bare name lies in the suite's data folder.
    std::string ProjectPath() const;

private:
    int JobTypeFor(const std::string& jobPath, const CIniFile& project, const CVarTable& table) const;
    void UpdateRubberStamp(const CIniFile& project, const CVarTable& table, const std::string& jobPath);
    std::string Convert(int jobType, const std::string& source, const std::string& output, const CIniFile& project,
                        CComtrell& control);
    // True, with the output held, when it was made from `source` as it is now, for this height and project.
    bool HoldIfReusable(const std::string& source, const std::string& output);
    // Puts a conversion written under `partial` in the place of `output`, with its records, and holds it; the
    // path to send, or an "ERROR" text (the reason in the session log). When another WorkHost holds a job there,
    // the conversion is sent from where it was made (`keptAside`).
    std::string PutInPlace(int jobType, const std::string& source, const std::string& partial,
                           const std::string& output, const std::string& sourceRecord, CComtrell& control,
                           bool& keptAside);
    // The table height a conversion is made for: the machine's, or the project's when it gave none.
    double ConversionHeight(const CIniFile& project) const;
    std::string SourceRecord(const std::string& source) const;
    // The whole record kept beside an output: what it was made from, and which file it is.
    static std::string OutputRecord(const std::string& sourceRecord, const std::string& outputIdentity);
    // What the record says of the source file itself (its identity, size and times).
    static std::string SourceIdentity(const std::string& source);
    // Writes the machine's table height into the project file; a failed write is logged with the file and why.
    void SaveTableHeight(CIniFile& project, const std::string& jobPath);
    // The job's conversion lost `lost`: kept for the job's end; `again` (a converted job reused) tells the pendant
    // and the session log once more.
    void NoteLosses(const std::string& jobPath, const std::string& lost, CComtrell& control, bool again = true);
    std::string FinishWrapper(int code, int jobType, const std::string& source, const std::string& output,
                              std::string errorText, CComtrell& control);
    void EndWithError(CComtrell& control);
    // A value of the machine's table that was not taken, in the session log.
    void LogRefusal(const std::string& text) const;
    MachineValueLog Refusals() const;
    RasterParams RasterRecord(bool rasterInput) const;

    static void Send(CComtrell& control, const std::string& text);
    static void SendJobType(CComtrell& control, int jobType);
    // A converter's call, off the window thread when there is a pump. Meanwhile the control's events are heard
    // (the pendant's next start is refused by its service, a lost link ends the session at once).
    int Converted(const std::string& source, CComtrell& control, const std::function<int()>& convert);
    // A drawing or plot converter's call with the project file and the machine's table height; keeps what the
    // conversion lost.
    int ConvertContours(const ConverterFunctions::ContourConverter& convert, const std::string& source,
                        const std::string& output, CComtrell& control);

    Services m_services;
    platform::IMessagePump* m_pump = nullptr;
    std::chrono::milliseconds m_progressInterval{std::chrono::seconds(5)};
    // A conversion runs: a job that the nested loop lets start meanwhile waits its turn as a refusal.
    bool m_converting = false;
    // The machine's table height for the job being prepared; 0 when it gave none (the project's YHigh holds).
    double m_tableHeight = 0.0;
    // What the conversion in progress lost (its converter's lines), empty when nothing.
    std::string m_lost;
    // Reads the project file of the job being prepared once, for the converter and the record alike, and makes
    // `project` hold that very version.
    void TakeProjectReading(const std::string& projectPath, CIniFile& project, const std::string& jobPath);
    // The project file of the job being prepared, as read once the table height went into it, and its digest.
    ProjectSnapshot m_project;
    std::string m_projectDigest;
    // The converted job last prepared, and the folder it was made in when it could not take its place.
    heldjob::HeldJob m_held;
    // The project's Crop and Invert for the raster record, from the one reading of the job being prepared.
    int m_crop = 0;
    int m_invert = 0;
    // The project file's last message (why a save failed).
    std::string m_projectMessage;
    // WorkHostState::linksLost when the conversion in progress began.
    unsigned m_linksLostBefore = 0;
};
