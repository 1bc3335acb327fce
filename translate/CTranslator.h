#pragma once
// The translator base: one translator turns one job, held in the caller's memory, into operations of its
// output device. The caller chooses the device (DoMotion, DoVideo or a device of its own), loads the text
// (LoadBuffer, in pieces if it likes) and steps through it. A translator is used by one thread at a time;
// the library keeps no state outside its objects.

#include "CIniFile.h"
#include "COutputDevice.h"
#include "TranslateExport.h"
#include "TranslatorNotify.h"

#include <functional>
#include <memory>
#include <string>
#include <tuple>

class CCharStream;

namespace platform {
class IClock;
}

class TRANSLATE_EXPORT CTranslator {
public:
    // A project file, read through the check every reader of one makes (a bare name is one in the suite's data
    // folder). Empty when none is named or it does not exist, so every key then has its default. One that is
    // there but cannot be read or is no project text (no right to it, a folder, a FIFO, UTF-16, NUL bytes) is
    // refused: the result is empty and `refusal`, when given, gets "Error on file NAME: REASON".
    static CIniFile ReadProjectFile(const std::string& path, std::string* refusal = nullptr);
    CTranslator();
    virtual ~CTranslator();
    CTranslator(const CTranslator&) = delete;
    CTranslator& operator=(const CTranslator&) = delete;

    // Why the project file named at construction was refused ("Error on file NAME: REASON"); empty when it was
    // read or none was named. A translator whose project was refused takes no device (DoMotion, DoVideo and
    // DoDevice give false): it never translates a job with settings the user did not choose.
    const std::string& ProjectRefusal() const { return m_projectRefusal; }
    // Whether the project file named at construction holds no text at all, so that every key has its default.
    bool ProjectEmpty() const { return m_projectEmpty; }

    // The controller-text device, sending to `second` (`first` is not used); false without a receiver.
    // `clock` paces a receiver that takes texts in parts (the real clock when null).
    bool DoMotion(ITranslatorSink* first, ITranslatorSink* second, platform::IClock* clock = nullptr);
    // The preview device: geometry to `geometry`, start and percentages to `owner`.
    bool DoVideo(ITranslatorSink* geometry, ITranslatorSink* owner);
    // A device the caller made. Each of the three replaces the device before it, which ends its open plot.
    bool DoDevice(std::unique_ptr<COutputDevice> device);
    COutputDevice* Device() const { return m_device.get(); }

    // The text stays the caller's and must live unchanged until the next LoadBuffer or the translator's end.
    // `offset` is the piece's place in the whole job, `total` the whole job's length (for percentages).
    virtual bool LoadBuffer(const char* text, int length, int offset, int total);
    virtual bool PreStep(long& start, long& end) = 0;
    virtual bool Step(long& position, bool extents, bool draw) = 0;
    // To a position, or to the end with -1. The position answered is where the stream stands, or where a
    // failing command began.
    virtual bool StepTo(long& position, bool extents, bool draw) = 0;
    virtual bool LoadProjectFileParams() = 0;
    // The end of the last whole command in [begin, end): where a job fed in pieces is cut; null for none.
    virtual const char* LastCmdEnd(const char* begin, const char* end) = 0;
    virtual void UpdatePercentage(int percent);
    virtual double GetToolComp(int tool);
    virtual void SetupToolCompTable(const std::string& text);
    // Translates the command at the stream position: one HPGL command or one G&M code line.
    virtual bool TranslateCommandLine() = 0;
    // Whether the command read next from the stream position is the job's opening command (M90, IN) and runs:
    // the reading TranslateCommandLine does (blank lines, comments and line numbers before it included), without
    // translating; the stream, the modes and the device stay as they were. What splits a job into its sheets
    // asks this before each command, so that it finds the sheets the machine is sent.
    virtual bool OpeningCommandFollows();
    // For a caller that feeds whole commands and feeds again what it did not consume: translates the command at
    // the stream position as stepping to the end does (a refused one is passed over) and answers the stream
    // position after it; -1 without a text or a device. The carry-over of a refused line is dropped, since the
    // caller's own feeding takes its place.
    long StepCommand();

    // Why the last command failed, naming what was refused; empty when it ran or was passed over (before the
    // job's opening command, or the end of the program).
    const std::string& LastFailure() const { return m_failure; }
    // Told of every command that fails while the plot is open: where it starts in the whole job (the offset of
    // LoadBuffer counted in) and why. A refused command moves nothing; the caller tells its user.
    using FailureHandler = std::function<void(long position, const std::string& reason)>;
    void SetFailureHandler(FailureHandler handler) { m_failureHandler = std::move(handler); }

    // 1 G&M code (M90 at the start of a line), 2 HPGL (an IN command), 0 neither; reads at most `length`.
    static int GetTranFileType(const char* text, long length);

protected:
    static double xatan2(double y, double x);
    static double distance(double x1, double y1, double x2, double y2);
    static double distance(const double* p, const double* q);
    static double distance3D(double x1, double y1, double z1, double x2, double y2, double z2);
    static void FindAngles(const double* p0, const double* p1, const double* p2, double& theta, double& phi);
    static void rotate(double x, double y, double angle, double* ox, double* oy);
    static void rotate3D(const double* p, double a, double b, double* out);

    // The last `mark` in [begin, end), or null: where a job fed in pieces is cut.
    static const char* LastMark(const char* begin, const char* end, char mark);
    // The percentage of the job before the command at the stream position.
    void ReportProgress();
    // StepTo's shape, the same for every language: to the end (-1) or to a position, with the extents pass.
    bool StepThrough(long& position, bool extents, bool draw);
    // The modal state of a language, kept across the reading ahead of a step with extents.
    struct LanguageModes {
        virtual ~LanguageModes() = default;
    };
    virtual std::unique_ptr<LanguageModes> SaveModes() const { return nullptr; }
    virtual void RestoreModes(const LanguageModes&) {}
    // Modes kept as a copy of the fields a std::tie names, and put back through it.
    template <typename... T>
    struct TiedModes : LanguageModes {
        explicit TiedModes(const std::tuple<T&...>& fields) : values(fields) {}
        std::tuple<T...> values;
    };
    template <typename... T>
    static std::unique_ptr<LanguageModes> KeepModes(const std::tuple<T&...>& fields)
    {
        return std::make_unique<TiedModes<T...>>(fields);
    }
    template <typename... T>
    static void PutModesBack(std::tuple<T&...> fields, const LanguageModes& modes)
    {
        fields = static_cast<const TiedModes<T...>&>(modes).values;
    }
    // Where reading goes on after a command that failed before the end while stepping to the end.
    virtual void ResumeAfterFailure(long commandStart);
    // Names the project file and checks it (ProjectRefusal, ProjectEmpty).
    void SetProjectPath(const char* path);
    const std::string& ProjectPath() const { return m_projectPath; }
    CIniFile ReadProject() const { return ReadProjectFile(m_projectPath); }
    // Fails the command in progress with its reason (the first reason given stands); always false.
    bool Refuse(const std::string& reason);
    void ClearFailure() { m_failure.clear(); }
    // Hands a failure with a reason to the failure handler; the command began at `commandStart` in the stream.
    void ReportFailure(long commandStart);
    // Whether the loaded text ends where the whole job ends (LoadBuffer's offset and total).
    bool AtEndOfJob() const;
    // Text of a failed command line that the next LoadBuffer puts before its text.
    void SetCarryOver(const std::string& text) { m_carryOver = text; }

    int m_plotOpen = 0;
    std::unique_ptr<COutputDevice> m_device;
    std::unique_ptr<CCharStream> m_stream;
    long m_streamLength = 0;

private:
    std::string m_projectPath;
    std::string m_projectRefusal;
    bool m_projectEmpty = false;
    std::string m_carryOver;
    std::string m_joined;
    long m_carriedLength = 0;
    bool m_readingAhead = false;
    // Translates the rest of the text for the device's extents only, then puts the stream, the language's
    // modes and the device's back where they were: the steps that follow draw as if it had not run.
    void ReadAheadForExtents();  // characters of carry-over in front of the loaded text
    std::string m_failure;
    FailureHandler m_failureHandler;
    int m_jobLength = 1;
    int m_bufferOffset = 0;
};
