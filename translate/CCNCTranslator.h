#pragma once
// The G&M code translator: a job of G&M code lines held in memory becomes operations of the output device.
// A line holds one G or M command with its letter-value parameters, or continues the last motion command.
// The translator keeps the program's modal state (coordinates, arc plane, arc-centre rule, motion mode, tool,
// spline collection, tool compensation) across lines and pieces. Nothing is translated before M90 opens the
// plot. M codes other than the fixed ones switch controller ports through the project's M-code table.

#include "CToolCompTable.h"
#include "CTranslator.h"
#include "CncWords.h"
#include "ContourAheadStore.h"
#include "OffsetMeeting.h"
#include "ProgrammedElement.h"
#include "TCPOINT.h"
#include "TranslateExport.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

class TRANSLATE_EXPORT CCNCTranslator : public CTranslator {
public:
    // Reads the project's [Cnc] keys from `projectPath` (a copy is kept; null: every default). `toolCount`:
    // how many entries SetupToolCompTable reads.
    CCNCTranslator(const char* projectPath, int toolCount);
    ~CCNCTranslator() override;

    bool PreStep(long& start, long& end) override;
    bool Step(long& position, bool extents, bool draw) override;
    bool StepTo(long& position, bool extents, bool draw) override;
    bool LoadProjectFileParams() override;
    const char* LastCmdEnd(const char* begin, const char* end) override;
    bool TranslateCommandLine() override;
    bool OpeningCommandFollows() override;
    bool LoadBuffer(const char* text, int length, int offset, int total) override;

    double GetToolComp(int tool) override;
    void SetupToolCompTable(const std::string& text) override;
    bool AddToolComp(int tool, double value);
    const CToolCompTable& ToolCompTable() const { return m_toolComp; }

    struct MCodeEntry {
        int number = -1;  // -1: matches no M code
        int device = 0;   // -1: the current tool
        bool active = false;
        bool graphics = false;
    };
    const std::vector<MCodeEntry>& MCodeTable() const { return m_mCodes; }

protected:
    // Codes: G00..G99 are 0..99, M00..M99 are 100..199; -1 a line without a command word, -2 none readable.
    // False with a reason (LastFailure) for a line the dialect does not take; without one at the end of the
    // text, for a line without a command word (code -1) and for a blank line.
    bool GetCommand(int& code);
    // Reads the words of the command in progress from the rest of its line; false, with the reason, for what
    // the command does not take.
    bool GetParameters(int code, const std::string& line);
    bool GetParameterFloatItem(int letter, double& value) const;
    bool GetParameterIntItem(int letter, int& value) const;
    bool DoCommand(int& code);

    bool DoG00();
    bool DoG01();
    bool DoGArc(int direction);
    bool DoG04();
    bool DoGSetHelixPlane(int plane);
    bool DoG25();
    bool DoG26();
    bool DoG27();
    bool DoG37();
    bool DoG40();
    bool DoToolComp(int side);
    bool DoG43();
    bool DoG62();
    bool DoG70();
    bool DoG71();
    bool DoGArc3D();
    bool DoGSetQuadrantMode(int mode);
    bool DoG83();
    bool DoGSetCoordinateMode(int mode);
    bool DoG92();
    bool DoG97();
    bool DoG98();
    bool DoM00();
    bool DoM01();
    bool DoM02();
    bool DoM90();
    bool DoMCode(int& code);
    // False, with the reason, for a value no controller can use: a feed of 0 or less, a negative dwell or
    // spindle speed, a peck depth of 0 or less, a tool number that is not a whole number of 0 or more.
    bool UsableValues(int code);
    // False, with the reason, for an arc whose start and end do not lie on one circle, or of radius 0.
    bool OnOneCircle(int direction, double startRadius, double endRadius);

    // Tool compensation. The look-ahead reads the lines after the motion in progress under the modes that
    // stand when each of them runs.
    struct LookAheadModes {
        bool incremental;
        bool multiQuadrant;
        int modal;
        // Takes the mode a command sets for the motions after it (G90/G91, G74/G75); others leave the modes.
        void Follow(int code)
        {
            if (code == 90 || code == 91)
                incremental = code == 91;
            else if (code == 74 || code == 75)
                multiQuadrant = code == 75;
        }
    };
    bool NextToolSpot(const double* target, double* offset);
    // The offset of the move to the target point while compensation is on; `across` when a line that moves
    // only Z first goes to the lead-in's start, `lastPassCorner` where the move first goes round the corner of
    // the last pass. False, with the reason, where the move has no place.
    bool CompensatedOffset(bool zGiven, double* offset, bool& across,
                           std::optional<std::array<double, 2>>& lastPassCorner);
    bool GetNextCoordinate();
    int PreviewMove(const CncWords& words, const LookAheadModes& modes);
    void PreviewArc(int direction, const CncWords& words, const LookAheadModes& modes);
    void SetThetaTC(TCPOINT* p, const TCPOINT& q);
    void StartPoint(const TCPOINT* p, double* x, double* y) const;
    void EndPoint(const TCPOINT* p, double* x, double* y) const;
    void EvaluatePoint(const TCPOINT* p, double t, double* x, double* y) const;
    double FindEnd(const TCPOINT* a, const TCPOINT* b) const;
    // Whether the segment b turns straight back from a (FindEnd's 3r rule).
    bool TurnsStraightBack(const TCPOINT& a, const TCPOINT& b) const;
    // A move that turned straight back into the next: its programmed start, its end (the turn) and the end of
    // the move it turned back into. The tool stands 3r short of or beyond the turn until that move takes it away.
    // `contour`: the programmed contour ahead of the turn that both moves keep clear of.
    struct TurnBack {
        std::array<double, 2> from{}, corner{}, to{};
        std::vector<ProgrammedElement> contour;
    };
    // The offset point of the segment S to E for the motion that follows (the look-ahead has run).
    void CompensatedPoint(double* point);
    bool CompensateArc(int direction, const double* centre, double* end, double& radius);
    // Where the offset line of the move in progress meets the offset circle of the arc after it; false, with
    // the reason, where they do not meet.
    bool MeetNextArc(double* point);
    // Where the offset circle of the arc in progress meets the offset of the motion after it (or the offset of
    // its end before G40); false, with the reason, where they do not meet.
    bool MeetAfterArc(int direction, const std::array<double, 2>& centre, double radius, double offsetRadius,
                      std::array<double, 2>& point);
    // The offset of the motion the look-ahead found after `corner`.
    OffsetElement NextOffset(const std::array<double, 2>& corner) const;
    // False when the look-ahead found an arc the tool does not fit inside.
    bool NextArcFits() const;
    // The sweep in degrees (above 0) of a compensated arc whose programmed sweep is `programmedSweep`, from
    // how far its corners moved along it; false, with the reason, when nothing of it is left between them.
    bool CompensatedSweep(int direction, double programmedSweep, double startShift, double endShift,
                          double& sweep);

    // How far the radius to an arc's start may differ from the radius to its end: the rounding of the
    // program's numbers, and no more.
    static double ArcRadiusTolerance(double radius);

    bool CompensationOn() const { return m_compState != 0; }

    // The lead-in: what a line that moves only Z does between G41/G42 and the first motion in XY, and where
    // that motion starts. From outside a compensated path the tool goes, at the upper of its two heights, to
    // the offset start of the first element (lengthened by G43 before a line) and goes up or down there; on the
    // path a last pass left it on, it goes up or down where it stands and, at the first motion, along that
    // pass's offset to where it meets the first element's, round the corner between them, not across it.
    enum class LeadIn { None, FromOutside, OnLastPass, AtOffsetStart };
    // The offset a compensated motion in XY left the tool at the end of.
    struct PassEnd {
        OffsetElement offset;
        std::array<double, 2> corner{};        // the motion's programmed end
        std::array<double, 2> cornerOffset{};  // the offset of that end, square to the motion
        double sideOffset = 0.0;
        bool ended = false;  // G40 ended the pass there
    };
    // The way round the outside of the corner between a pass G40 ended and the next pass: back to the offset
    // square to the last pass's end where G43 lengthened it, then an arc of the tool's offset about the corner.
    struct TurnRound {
        std::optional<std::array<double, 2>> backTo;
        std::array<double, 2> centre{};
        double radius = 0.0;
        double start = 0.0;  // degrees
        double sweep = 0.0;  // degrees, signed: above 0 counter-clockwise
    };
    // For a line that moves only Z while compensation is on: where the tool stands for it in XY, `across` set
    // when it first goes there at the upper height. False, with the reason, where no start keeps clear of the
    // contour, or when the contour runs on into the next piece of the job.
    bool ZOnlyStand(std::array<double, 2>& stand, bool& across);
    // The offset start of the element after the point where G41/G42 stands, and `square`, the offset square to
    // its start (the start before G43 sets it back along a line); none when no motion in XY follows before G40
    // or M02.
    bool FirstOffsetStart(std::optional<std::array<double, 2>>& start, std::array<double, 2>& square);
    // False, with the reason, when a point of one of the straight `ways` (from, to) lies nearer than the tool's
    // offset to the programmed contour that follows, up to G40, M02 or the next G41/G42.
    // `current`: the motion in progress, which the contour read ahead starts after.
    using Way = std::pair<std::array<double, 2>, std::array<double, 2>>;
    bool ClearOfContourAhead(const std::vector<Way>& ways, const char* what,
                             const ProgrammedElement* current = nullptr);
    // False, with the reason, when a point of one of the `ways` lies nearer than the tool's offset to `contour`.
    // `advice` ends the reason.
    bool ClearOf(const std::vector<ProgrammedElement>& contour, const std::vector<Way>& ways, const char* what,
                 const char* advice);
    // The programmed contour ahead of a straight-back turn, up to G40, M02 or the second G41/G42 (a G41/G42
    // again goes on with the cut, as the look-ahead does), into `turn.contour`. The turn's own two moves, and
    // those that repeat them later on (the leads of the next passes), are left out: the 3r rule runs along them
    // and across them by construction. False when the contour runs on into the next piece of the job.
    bool ReadTurnsContour(TurnBack& turn);
    // The ways of the tool from where it stands to `corner` along the last pass's offset: the straight way along
    // a line, points close along a circle.
    std::vector<Way> WaysAlongLastPass(const std::array<double, 2>& corner) const;
    // The programmed motions in XY from the target point on, up to G40, M02 or the next G41/G42 (when
    // `throughG41G42`, the one after it: the pass it begins); false when they run on beyond the loaded text (the
    // next piece is needed).
    // `lines`: where the read stood at each line it began, for a store of what was read.
    bool ReadContourAhead(std::vector<ProgrammedElement>& contour, bool throughG41G42 = false,
                          std::vector<ContourAheadStore::LineStart>* lines = nullptr);
    // How many lines the reads of the contour ahead have begun, for a check that they stay in proportion to the
    // program.
    std::size_t ContourLinesRead() const { return m_contourLinesRead; }
    // At the first motion in XY on the path a last pass left the tool on: where that pass's offset meets
    // `next`, the offset of the motion, when the tool must go there first. False, with the reason, where the
    // two offsets do not meet.
    // After G40, where the tool stands on the outside of the corner between the passes, it goes round the
    // corner on an arc of its offset about the corner instead: the passes of a post's finishing cut turn straight
    // back there (a lead-out and the next lead-in on one line), where their offsets never meet, and at a sharp
    // corner their meeting lies far out.
    bool CornerFromLastPass(const OffsetElement& next, const ProgrammedElement& motion,
                            std::optional<std::array<double, 2>>& corner);
    // Whether the tool stands on the outside of the turn from the last pass to `next`, or the turn goes
    // straight back.
    bool RoundTheOutside(const OffsetElement& next) const;
    // The way round the outside of the corner to the offset start of `next`, checked against the contour.
    bool TurnRoundTheCorner(const OffsetElement& next, const ProgrammedElement& motion,
                            std::optional<std::array<double, 2>>& corner);
    // Sends the way from where the tool stands to `corner` along the last pass's offset.
    void SendAlongLastPass(const std::array<double, 2>& from, const std::array<double, 2>& corner);
    // Sends the way round an arc about `centre` from the angle `start` through `sweep` (degrees, above 0
    // counter-clockwise).
    void SendWayRound(const std::array<double, 2>& centre, double radius, double start, double sweep);
    // Remembers the offset a compensated line from `from` to `to`, or arc, left the tool at the end of.
    void RememberLineEnd(const std::array<double, 2>& from, const std::array<double, 2>& to);
    void RememberArcEnd(const std::array<double, 2>& centre, const std::array<double, 2>& end, int direction,
                        double offsetRadius);
    // An uncompensated motion in XY took the tool to the programmed point `at`.
    void LeftForProgrammedPoint(const std::array<double, 2>& at);

    // A line a look-ahead read, kept so that neither the look-ahead of each motion after it nor the line's own
    // translation reads and parses it again: its place in the loaded text, its command (-1 a line that continues
    // the modal motion) and, for a motion, the command its words were read for and the words.
    struct KeptLine {
        long start = 0;
        long end = 0;
        int code = 0;
        int readAs = -2;  // -2: a line whose words were not read
        // The lines the contour checks read are taken by each later look-ahead as they were read; a line a
        // motion's look-ahead read, only under the modal motion it was read for.
        bool contourAhead = false;
        CncWords words;
    };
    // Keeps a line a look-ahead read from `start` to `end`, behind those kept before it.
    void KeepLine(long start, long end, int code, int readAs, const CncWords& words, bool contourAhead);
    // The line kept that starts at `start`, if there is one.
    const KeptLine* Kept(long start) const;
    // Lets go of the lines kept that start before `start`.
    void PassKeptLines(long start);
    // Takes the words of the line in progress, read for `code`, from the line a look-ahead kept, and moves past
    // that line; false when none was kept for that command.
    bool TakeKeptWords(int code);

    std::unique_ptr<LanguageModes> SaveModes() const override;
    void RestoreModes(const LanguageModes& modes) override;

private:
    // The fields of the program's modal state, each by reference.
    auto ModalFields()
    {
        return std::tie(m_incremental, m_modal, m_plane, m_multiQuadrant, m_restoredZFeed, m_splineOpen,
                        m_splineCount, m_splineKind, m_currentTool, m_compValue, m_compState, m_sideOffset,
                        m_lengthOffset, m_lengthFlag, m_end, m_next, m_start, m_motionMode, m_splinePoints,
                        m_splineEnds, m_last, m_target, m_toolAt, m_nextArc, m_leadIn, m_passEnd, m_turnedBack);
    }
    void EnterMotionMode(bool rapid);
    bool DoMove(bool rapid);
    // The rest of the line after the command (its line feed taken); false for a line too long to be read.
    // Sets m_lineCut.
    bool ReadRestOfLine(std::string& line);
    void SkipRestOfLine();
    // False, with the reason, when a coordinate of the point lies beyond what a job may carry.
    bool InJobRange(const double* point, int axes);
    // A coordinate of a motion's end: given (added to `base` when incremental) or `base`.
    double AxisTarget(int letter, double base) const;
    bool Given(int letter) const;

    std::vector<MCodeEntry> m_mCodes;
    CncWords m_words;
    CToolCompTable m_toolComp;
    bool m_toolCompOverride = false;
    int m_incremental = 0;
    int m_modal = -2;
    int m_plane = 2;
    int m_multiQuadrant = 0;
    // The Z feed a G00 with F restores after its move: the last one a G01 without X and Y set.
    std::optional<double> m_restoredZFeed;
    bool m_inchesPerSecond = false;
    bool m_splineOpen = false;
    int m_splineCount = 0;
    double m_splineKind = 0.0;
    int m_currentTool = 1;
    double m_compValue = 0.0;
    int m_compState = 0;
    double m_sideOffset = 0.0;
    double m_lengthOffset = 0.0;
    bool m_lengthFlag = false;
    TCPOINT m_end, m_next, m_start;
    int m_motionMode = 2;
    bool m_lookAheadMetTheEnd = false;  // the look-ahead of the line in progress found the end of the text
    // The line last read ends at the end of the loaded text, without its line feed, and the job goes on.
    bool m_lineCut = false;
    // Where compensation left the tool, in program coordinates: the start of a compensated arc.
    std::array<double, 2> m_toolAt{};
    // The arc the look-ahead found after the motion in progress, if it found one.
    struct NextArc {
        std::array<double, 2> centre;
        double radius;
        int direction;
    };
    std::optional<NextArc> m_nextArc;
    LeadIn m_leadIn = LeadIn::None;
    // Set while the tool stands where a compensated motion in XY left it.
    std::optional<PassEnd> m_passEnd;
    // Set while the tool stands where a move that turned straight back left it.
    std::optional<TurnBack> m_turnedBack;
    // Set by CornerFromLastPass when the motion in progress first goes round the outside of that corner.
    std::optional<TurnRound> m_turnRound;
    // The lines the look-aheads read ahead of the line in progress, in the order of the text.
    // From m_keptFirst on; those before it were passed and go now and then (a deque would allocate a block
    // for each line kept, as large as they are).
    std::vector<KeptLine> m_keptLines;
    std::size_t m_keptFirst = 0;
    long m_lineStart = 0;  // where the line in progress starts in the loaded text
    // The contour read ahead of the last straight-back turn, which the turns after it on the same path take.
    ContourAheadStore m_turnContours;
    std::size_t m_contourLinesRead = 0;
    // The programmed elements of the compensated path so far, kept while G43 may lengthen its last move.
    std::vector<ProgrammedElement> m_cutSoFar;
    std::array<double, 100> m_splinePoints{};
    std::array<double, 4> m_splineEnds{};
    std::array<double, 3> m_last{};
    std::array<double, 3> m_target{};
    std::string m_line;
};
