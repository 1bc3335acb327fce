#pragma once
// The digitize service behind the Digitize window: a start message from the machine opens a run, the bytes of
// host frames 6 are collected in memory, and the end marker writes them to a file named after the run in the
// Digitize folder (a CNC run also drawn as DXF beside it). The file is written under a temporary name and
// renamed only when whole: a run that ends any other way leaves older files as they were.

#include "CAppProfile.h"
#include "CComtrell.h"
#include "CDigitizeBuffer.h"
#include "IDigitizeService.h"
#include "WorkHostState.h"

#include <cstddef>
#include <functional>
#include <string>

class CDigitizeService : public IDigitizeService {
public:
    static constexpr std::size_t kDefaultRunLimit = 64u << 20;

    struct Services {
        CComtrell& control;
        CAppProfile& profile;
        WorkHostState& state;
        // The status line (the window shows it after one blank).
        std::function<void(const std::string& text)> setStatus;
        // An error entry in the session log.
        std::function<void(const std::string& text)> logError;
        // ConvertRevdraw(program, drawing); its result is not used.
        std::function<int(const char* cncPath, const char* dxfPath)> convert;
        // The bytes a run may collect before it is cut.
        std::size_t runLimit = kDefaultRunLimit;
    };

    explicit CDigitizeService(Services services);
    ~CDigitizeService() override;
    CDigitizeService(const CDigitizeService&) = delete;
    CDigitizeService& operator=(const CDigitizeService&) = delete;

    // IDigitizeService: the host stream's frame-6 texts and plain text; a reset or sleep ends a run unwritten.
    void OnDigitizeMessage(const std::string& text) override;
    bool IsCapturing() const override { return m_digitizing; }
    void AppendToBuffer(char byte) override;
    void FinishDigitize() override { FinishDigitize(RunEnd::Abandoned); }

    void StartDigitize(const std::string& name, char typeCode);
    void FlushBuffer();
    void OnResetDigitize();

    // The Digitize folder as read from Digitize\Path; ChooseFolder stores the operator's choice (a running run
    // keeps its output path).
    void LoadFolder();
    void ChooseFolder(const std::string& folder);
    const std::string& Folder() const { return m_folder; }

    bool OutputOpen() const { return m_output >= 0; }
    const std::string& OutputPath() const { return m_outputPath; }
    const CDigitizeBuffer& Buffer() const { return m_buffer; }

    // The class library's cause number of a file error, from errno.
    static int FileErrorCause(int error);

private:
    enum class RunEnd { Marker, Cut, Abandoned };

    void FinishDigitize(RunEnd end);
    bool CommitOutput();
    void DiscardOutput();
    std::string ExtensionFor(char typeCode) const;
    void SetStatus(const std::string& text);

    Services m_s;
    std::string m_folder;
    bool m_digitizing = false;
    CDigitizeBuffer m_buffer;
    std::string m_outputPath;
    std::string m_temporaryPath;
    int m_output = -1;
    bool m_writeFailed = false;
    char m_typeCode = 0;
};
