#pragma once
// The HPGL translator: two-letter plot commands with their numbers or text, held in memory, become operations
// of the output device. Plot units become output units through the project's XY and Z resolutions; pens map
// to tool numbers through the project's pen table. Nothing is translated before IN opens the plot.

#include "CTranslator.h"
#include "HpglNumberReader.h"
#include "HpglPlotSettings.h"
#include "TranslateExport.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

class TRANSLATE_EXPORT CPlotConverter : public CTranslator {
public:
    // Reads the project's [Hpgl] keys from `projectPath` (a copy is kept); null: every default.
    explicit CPlotConverter(const char* projectPath);
    ~CPlotConverter() override;

    // A command outside the table and the ignore list is refused; with a handler it is passed over instead,
    // as the plot converter passes it over as an anomaly, and the handler is told where it stood and its name.
    using PassedOverHandler = std::function<void(long position, const std::string& command)>;
    void SetPassOverUnknown(PassedOverHandler handler) { m_passOverUnknown = std::move(handler); }

    bool PreStep(long& start, long& end) override;
    bool Step(long& position, bool extents, bool draw) override;
    bool StepTo(long& position, bool extents, bool draw) override;
    bool LoadProjectFileParams() override;
    const char* LastCmdEnd(const char* begin, const char* end) override;

    bool TranslateCommandLine() override;
    bool OpeningCommandFollows() override;

protected:
    bool GetCommand(int& code);
    bool GetCommandToken(const char* name, int& code);
    // Takes a number that was read, moving the stream past it; false when none stands here.
    bool TakeNumber(const HpglNumber::Reading& reading);
    // Where the parameters of the command in progress end.
    const char* ParametersEnd() const;
    bool GetIntParameter(int& value);
    bool GetDoubleParameter(double& value);
    bool GetStringParameter(std::string& text);
    void ResetParser();
    bool DoCommand(int& code);

    bool DoAA();
    bool DoAR();
    bool DoCI();
    bool DoDF();
    bool DoFeedrate(bool up);
    bool DoIN();
    bool DoOA();
    bool DoOE();
    bool DoOH();
    bool DoOI();
    bool DoOT();
    bool DoPA();
    bool DoPD();
    bool DoPR();
    bool DoPU();
    bool DoSC();
    bool DoSP();
    bool DoTC();
    bool DoZA();
    bool DoZD();
    bool DoZO();
    bool DoZR();
    bool DoZS();
    bool DoZU();
    bool DoZW();
    bool DoZX();
    bool DoZZ();

private:
    bool HasProject() const { return m_hasProject; }
    void UseSettings(const HpglPlotSettings& settings);
    // The numbers that follow a command, up to the first character that is none.
    std::vector<double> ReadNumbers();
    void MovePoints(const std::vector<double>& numbers);
    bool DoArc(bool absolute);
    // The device's current point in plot coordinates (placement undone).
    void StartPoint(double& x, double& y) const;
    bool Dispatch(int code);
    // Over blanks, "!" and comments ("//" to the line's end) before a command.
    void PassBlanksAndComments();
    // Whether the statement at the stream position ends before the end of the loaded text.
    bool StatementEndFollows() const;
    // Goes on behind the statement of the failed command, where stepping to the end goes on after a failure.
    void ResumeAfterFailure(long commandStart) override;
    std::unique_ptr<LanguageModes> SaveModes() const override;
    void RestoreModes(const LanguageModes& modes) override;

    int m_lastCoordinateIndex = 1;
    int m_relative = 0;
    int m_currentPen = 1;
    std::array<int, HpglPlotSettings::kPens> m_penMap = HpglPlotSettings().penTools;
    double m_xyResolution = HpglPlotSettings::kDefaultResolution;
    double m_zResolution = HpglPlotSettings::kDefaultResolution;
    bool m_hasProject = false;
    long m_commandAt = 0;  // where the name of the command in progress stands
    // Names of commands outside the table that are passed over without a failure.
    std::string m_ignoreList;
    PassedOverHandler m_passOverUnknown;
    char m_labelTerminator;
    // Where the parameters of the command in progress end, and where the next statement is looked for (-1: none).
    long m_statementEnd = 0;
    long m_resumeAt = -1;

    auto ModalFields()
    {
        return std::tie(m_lastCoordinateIndex, m_relative, m_currentPen, m_penMap, m_xyResolution, m_zResolution,
                        m_labelTerminator);
    }
};
