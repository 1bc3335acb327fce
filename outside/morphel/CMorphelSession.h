#pragma once
// One translation run: a translator of the job's language, the record device it drives, the statistics, the
// armed breaks and the output mask. Calls on one session are serialised by its own lock; the callback runs on
// the thread that called MorphelStep.

#include "CGangDrillUnit.h"
#include "CJobStatistics.h"
#include "CMorphelChannel.h"
#include "JobTextScan.h"
#include "Morphel.h"

#include <memory>
#include <mutex>
#include <string>

class CTranslator;
class CMotionRecordDevice;

class CMorphelSession {
public:
    // Null when the file type is none of the three languages, or the project file is named but refused.
    static std::unique_ptr<CMorphelSession> Create(int mode, MorphelCallback callback, void* context,
                                                   const char* projectPath, int fileType, int flags);
    ~CMorphelSession();

    // The MorphelStep result (status 0 and the break code in bits 8 up).
    int Step(const char* text, int& count);
    void BreakSet(int kinds, int outputMask);
    void BreakSheet(int sheet);
    void BreakXYZ(int axes, const double* point, double tolerance);
    double GetSetInfo(int id, double argument);

private:
    CMorphelSession(MorphelCallback callback, void* context, std::string projectPath, JobTextScan::Language language);
    // False when the project file is refused.
    bool Build(int mode, int flags);
    // Steps through `length` characters of `text`, whose positions `original` turns back into the caller's;
    // answers the caller's consumed count and sets `code`.
    long Run(const char* text, long length, const JobTextScan::CncWidening* widening, int& code);
    int BreakCode(unsigned events) const;
    // Whether the sheet break is armed for the sheet whose opening command comes next.
    bool SheetBreakDue() const;

    std::recursive_mutex m_lock;
    std::string m_projectPath;
    JobTextScan::Language m_language;
    CMorphelChannel m_channel;
    CJobStatistics m_statistics;
    CGangDrillUnit m_drillUnit;
    std::unique_ptr<CTranslator> m_translator;
    CMotionRecordDevice* m_device = nullptr;
    JobTextScan::CncWidening m_widening;
    int m_outputMask = MorphelBreak::kOutputAll;
    int m_armed = 0;
    int m_sheet = 1;
    long m_sheetOpenedAt = -1;  // in the last step's text
    double m_maxXRastor = 512.0;
    double m_maxYRastor = 512.0;
    double m_scaling = 0.0;
};
