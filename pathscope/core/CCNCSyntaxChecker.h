#pragma once
// Checks a CNC job text against the controller's dialect: the program frame (M90 ... M02), the command words, the
// G code classes, each command's parameter letters, tool numbers, arc radii and spline sections. It stops at the
// first error and reports it through the sink; calling again on the rest lists the next one. The program, block,
// spline and plane state carries over between calls, so one checker checks one text from its start.

#include "CSyntaxCheckOptions.h"
#include "CSyntaxErrorSink.h"

#include <array>
#include <string_view>

class CCNCSyntaxChecker {
public:
    explicit CCNCSyntaxChecker(const CSyntaxCheckOptions* options);

    // count: in, the characters available; out, the characters consumed. Result 0.
    int CheckSyntax(const char* text, int& count, CSyntaxErrorSink& sink);
    void CheckBlockStep(const char* text, int& count, CSyntaxErrorSink& sink);
    void CheckBlock(const char* text, int& count, CSyntaxErrorSink& sink);

private:
    static constexpr int kNone = -2;
    static constexpr int kMaxParameters = 99;

    struct Command {
        int cls = kNone;
        int number = -1;
        std::size_t wordLength = 0;
    };
    // Parameter letters in their order; lower case for integer values, blank once matched.
    struct ParameterList {
        std::array<char, kMaxParameters + 1> letters{};
        int size = 0;
    };

    enum class LineResult { next, blockEnds, error };
    LineResult CheckLine(std::string_view line, CSyntaxErrorSink& sink);
    Command ParseCommand(std::string_view line);
    void CheckMotion(const Command& command, std::string_view rest);
    void CheckStandAlone(const Command& command, std::string_view rest);
    bool ScanParameters(std::string_view rest, ParameterList& list);
    bool RequireLetters(ParameterList& list, std::string_view set);
    bool AllowLetters(ParameterList& list, std::string_view set);
    static double GetParamValue(std::string_view rest, char letter, double fallback);
    void CheckArc(std::string_view rest, ParameterList& list);
    void CheckSplineStart(std::string_view rest, ParameterList& list);
    void CheckSplineEnd(ParameterList& list);
    void Fail(int code);

    bool strict_ = false;
    int blockClass_ = kNone;
    int motionClass_ = kNone;
    std::array<int, 100> gClass_{};
    int programState_ = 0;
    bool afterM02_ = false;
    int splineR_ = -1;
    int splinePoints_ = 0;
    bool arc3D_ = false;
    int planeIndex_ = 0;
    const CSyntaxCheckOptions* options_;

    // The line being checked: its sink and whether an error stands for it.
    CSyntaxErrorSink* sink_ = nullptr;
    bool lineFailed_ = false;
};
