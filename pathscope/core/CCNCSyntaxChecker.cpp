/*
 * Checks CNC job text line by line and reports the first error of each call through the sink.
 * CheckSyntax repeats CheckBlockStep, which clears the sink's per-block fields and lets CheckBlock
 * walk lines until one has a different command class. CheckLine parses the command word with
 * ParseCommand and passes the parameters to CheckMotion or CheckStandAlone. These scan the
 * parameters into a ParameterList and match them against required and allowed letter sets. The
 * program frame, block class, motion class, spline and plane state persist in members across
 * calls, and Fail marks the current line and sets the sink's error.
 */
#include "CCNCSyntaxChecker.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
char ToLower(char c) { return IsUpper(c) ? static_cast<char>(c - 'A' + 'a') : c; }
char ToUpper(char c) { return IsLower(c) ? static_cast<char>(c - 'a' + 'A') : c; }
bool IsValueChar(char c) { return IsDigit(c) || c == '.' || c == '+' || c == '-'; }
bool StartsComment(std::string_view s) { return s.starts_with('\'') || s.starts_with("//"); }
bool IsMotionClass(int cls) { return cls >= 3 && cls <= 9; }
bool Contains(std::string_view s, char c) { return s.find(c) != std::string_view::npos; }

// Caps a value at 98 characters; after a longer run, the character at the cut is read where the
// next letter should be, and fails as a non-letter.
constexpr std::size_t kMaxValueRun = 98;

// Takes the longest prefix of digits, dots and signs: "12.5-3X" gives "12.5-3". The run's form is
// judged only by IsInteger and strtod.
std::string_view ValueRun(std::string_view s)
{
    std::size_t n = 0;
    while (n < s.size() && n < kMaxValueRun && IsValueChar(s[n]))
        ++n;
    return s.substr(0, n);
}

// An optional sign and decimal digits, nothing else.
bool IsInteger(std::string_view run)
{
    // A lone sign is not an integer: "+" leaves an empty run and fails. "-7" passes and "7.0" does
    // not.
    if (!run.empty() && (run[0] == '+' || run[0] == '-'))
        run.remove_prefix(1);
    if (run.empty())
        return false;
    for (char c : run)
        if (!IsDigit(c))
            return false;
    return true;
}

}  // namespace

CCNCSyntaxChecker::CCNCSyntaxChecker(const CSyntaxCheckOptions* options) : options_(options)
{
    // Every G number not set below stays -1, which ParseCommand rejects unless an option accepts
    // G70 or G73.
    gClass_.fill(-1);
    gClass_[0] = 3;
    gClass_[1] = 4;
    // G2 and G3 share class 5; ParseCommand moves them to class 8 when a Z follows the word.
    gClass_[2] = gClass_[3] = 5;
    gClass_[25] = gClass_[26] = gClass_[27] = 6;
    gClass_[72] = 7;
    gClass_[17] = gClass_[18] = gClass_[19] = 8;
    gClass_[83] = 9;
    // G words of class 10 must stand alone on their line, and those of class 11 need parameters,
    // except G41 and G42.
    for (int g : {37, 40, 62, 74, 75, 90, 91})
        gClass_[g] = 10;
    for (int g : {4, 41, 42, 92, 97, 98})
        gClass_[g] = 11;
}

int CCNCSyntaxChecker::CheckSyntax(const char* text, int& count, CSyntaxErrorSink& sink)
{
    strict_ = true;
    const int available = count;
    int consumed = 0, lines = 0, idleSteps = 0;
    // A step that ends its block before the first line consumes nothing; the next one takes that line. Two such
    // steps in a row would never end.
    while (consumed < available && sink.IsOk() && idleSteps < 2) {
        int step = available - consumed;
        CheckBlockStep(text + consumed, step, sink);
        consumed += step;
        // CheckBlockStep zeroes sink.lineCount for each step, so the counts are summed here and
        // written back once the loop ends.
        lines += sink.lineCount;
        idleSteps = step > 0 ? 0 : idleSteps + 1;
    }
    sink.lineCount = lines;
    count = consumed;
    return 0;
}

void CCNCSyntaxChecker::CheckBlockStep(const char* text, int& count, CSyntaxErrorSink& sink)
{
    const int available = count;
    // Each step starts the sink's block fields from zero, so after the call they describe only
    // this block.
    sink.blockClass = kNone;
    sink.blockLength = 0;
    sink.lineCount = 0;
    sink.SetState(0);
    sink.SetCode(0);
    CheckBlock(text, count, sink);
    // The line end after the block belongs to it.
    while ((programState_ == 0 || programState_ == 1) && count < available && text[count] == '\r') {
        ++count;
        ++sink.blockLength;
        // The \n of a CR LF pair goes with its \r; a lone \n stops the loop and is left for the
        // next step.
        if (count < available && text[count] == '\n') {
            ++count;
            ++sink.blockLength;
        }
        ++sink.lineCount;
    }
}

void CCNCSyntaxChecker::CheckBlock(const char* text, int& count, CSyntaxErrorSink& sink)
{
    // Classes 7 to 9 are reported to the sink as 14; any other value, kNone before the first block
    // included, passes through unchanged.
    sink.blockClass = (blockClass_ >= 7 && blockClass_ <= 9) ? 14 : blockClass_;
    // A negative count is read as zero, so the call consumes nothing.
    const std::string_view all(text, count > 0 ? static_cast<std::size_t>(count) : 0);
    if (all.empty()) {
        count = 0;
        return;
    }
    // Fail reports through sink_, so it is set before any line is checked.
    sink_ = &sink;
    std::size_t pos = 0;
    while (pos < all.size()) {
        // Skips line ends between lines; each \r counts one line, and a \n counts none.
        while (pos < all.size() && IsLineEnd(all[pos])) {
            if (all[pos] == '\r') {
                ++sink.lineCount;
                if (pos + 1 < all.size() && all[pos + 1] == '\n')
                    ++pos;
            }
            ++pos;
        }
        if (pos >= all.size())
            break;
        std::size_t end = pos;
        while (end < all.size() && !IsLineEnd(all[end]))
            ++end;
        const std::string_view line = all.substr(pos, end - pos);
        // Holds the length of the line being checked, so after an error it gives the failing
        // line's length.
        sink.blockLength = static_cast<int>(line.size());
        switch (CheckLine(line, sink)) {
        case LineResult::error:
            // The consumed count runs to the end of the failing line, so the next call starts past
            // it.
            count = static_cast<int>(end);
            return;
        case LineResult::blockEnds:
            // The line of a new class stays unconsumed. CheckLine has already made its class the
            // block class, so the next step takes it as the first line of a new block.
            count = static_cast<int>(pos);
            return;
        case LineResult::next:
            break;
        }
        pos = end;
    }
    // The text ran out without a change of class, so all of it is consumed.
    count = static_cast<int>(all.size());
}

CCNCSyntaxChecker::LineResult CCNCSyntaxChecker::CheckLine(std::string_view line, CSyntaxErrorSink& sink)
{
    // Cleared for each line, so lineFailed_ reflects only this line's errors.
    lineFailed_ = false;
    Command command = ParseCommand(line);

    // M90 opens the program, and a second M90 fails while it is open. Before M90, every line
    // fails, with a separate code once an M02 has closed a program.
    if (command.cls == 2 && command.number == 90) {
        if (programState_ == 0) {
            programState_ = 1;
            sink.blockClass = 11;
        } else {
            Fail(7);
        }
    } else if (programState_ == 0) {
        Fail(afterM02_ ? 9 : 6);
    }
    if (lineFailed_)
        return LineResult::error;

    // A line with no M or G word repeats the last motion class. Number -1 sends it to
    // CheckMotion's default case, where only the parameter scan applies.
    if (command.cls == kNone) {
        if (motionClass_ == kNone) {
            Fail(15);
            return LineResult::error;
        }
        command.cls = motionClass_;
        command.number = -1;
    }
    // Each motion line clears the 3D flag; only CheckArc sets it again, for an arc with Z.
    if (IsMotionClass(command.cls))
        arc3D_ = false;

    bool standsAlone = false;
    // The words M0, M1, M2 and M90 become stand-alone class 11. M02 closes the program only inside
    // a class 11 block, and later lines then fail until a new M90.
    if (command.cls == 2) {
        if (command.number == 2 && blockClass_ == 11) {
            afterM02_ = true;
            if (programState_ == 1)
                programState_ = 0;
        }
        command.cls = 11;
        standsAlone = true;
    } else if (command.cls == 10 || command.cls == -1) {  // -1 here only for G70 accepted by option
        command.cls = 11;
        standsAlone = true;
    }

    // The first line sets the block class. A line of another class ends the block before it, and a
    // motion class is remembered for later continuation lines.
    if (blockClass_ == kNone)
        blockClass_ = command.cls;
    if (command.cls != blockClass_) {
        blockClass_ = command.cls;
        if (IsMotionClass(command.cls))
            motionClass_ = command.cls;
        return LineResult::blockEnds;
    }

    // wordLength covers any N number, the command word and the blanks after it. Comments and M
    // words set it to the whole line, so their rest is empty.
    const std::string_view rest = line.substr(command.wordLength);
    if (command.cls == 11 && !standsAlone && !rest.empty())
        CheckStandAlone(command, rest);
    else if (IsMotionClass(command.cls)) {
        if (rest.empty()) {
            // A motion command with nothing after its word fails, except G17 to G19, which take no
            // parameters.
            if (command.number < 17 || command.number > 19)
                Fail(5);
        } else {
            CheckMotion(command, rest);
        }
    }
    return lineFailed_ ? LineResult::error : LineResult::next;
}

CCNCSyntaxChecker::Command CCNCSyntaxChecker::ParseCommand(std::string_view line)
{
    Command command;
    // A comment at column 0 is class 0 and passes. The same comment after leading blanks fails,
    // but it is still consumed as class 0.
    if (StartsComment(line)) {
        command.cls = 0;
        command.wordLength = line.size();
        return command;
    }
    std::size_t i = 0;
    while (i < line.size() && IsBlank(line[i]))
        ++i;
    if (StartsComment(line.substr(i))) {
        Fail(31);
        command.cls = 0;
        command.wordLength = line.size();
        return command;
    }
    // Skips an N word with its digits and trailing blanks. An N without a digit stays in place,
    // and the line then has no command.
    if (i + 1 < line.size() && line[i] == 'N' && IsDigit(line[i + 1])) {
        ++i;
        while (i < line.size() && IsDigit(line[i]))
            ++i;
        while (i < line.size() && IsBlank(line[i]))
            ++i;
    }
    command.wordLength = i;
    // With no M or G word the class stays kNone, and wordLength marks where the parameters start.
    if (i >= line.size() || (line[i] != 'M' && line[i] != 'G'))
        return command;

    const bool isM = line[i] == 'M';
    const std::size_t letter = i;
    if (line.size() < 2 || letter + 1 >= line.size() || !IsDigit(line[letter + 1])) {
        Fail(1);
        command.cls = isM ? 1 : -1;
        command.wordLength = line.size();
        return command;
    }
    i = letter + 1;
    // Reads at most two digits: "G01" gives 1, and "G123" gives 12, then fails for the third
    // digit.
    command.number = line[i] - '0';
    ++i;
    if (i < line.size() && IsDigit(line[i])) {
        command.number = command.number * 10 + (line[i] - '0');
        ++i;
    }
    const bool excessDigit = i < line.size() && IsDigit(line[i]);
    while (i < line.size() && IsBlank(line[i]))
        ++i;
    command.wordLength = i;
    const bool more = i < line.size();
    if (excessDigit)
        Fail(2);
    else if (more && isM)
        Fail(3);

    if (isM) {
        const int n = command.number;
        // The words M0, M1, M2 and M90 get class 2 and any other M number class 1. The whole line
        // is the word, so no parameters are checked.
        command.cls = (n == 0 || n == 1 || n == 2 || n == 90) ? 2 : 1;
        command.wordLength = line.size();
        return command;
    }
    // number is at most 99 here, so the lookup stays inside the table.
    command.cls = gClass_[command.number];
    if (command.cls == 10 && more)
        Fail(3);
    else if (command.cls == 11 && !more && command.number != 41 && command.number != 42)
        Fail(23);
    else if (command.cls == -1) {
        // Without options both switches are off. An accepted G70 keeps class -1, which CheckLine
        // then treats as stand-alone.
        if (command.number == 73 && options_ && options_->readG73AsG72) {
            command.number = 72;
            command.cls = 7;
        } else if (!(command.number == 70 && options_ && options_->acceptG70)) {
            Fail(4);
        }
    } else if (command.cls == 5 && Contains(line.substr(i), 'Z')) {
        command.cls = 8;
    }
    return command;
}

void CCNCSyntaxChecker::CheckMotion(const Command& command, std::string_view rest)
{
    ParameterList list;
    // A failed scan has already reported its error, so no letter rules apply.
    if (ScanParameters(rest, list))
        return;
    switch (command.number) {
    case 0: {
        // A lower-case letter in a set accepts only integer values, so T must be whole here:
        // "T1.5" fails, while X, Y, Z and F take any value.
        AllowLetters(list, "XYZFt");
        // T defaults to 1, so a line without T passes. "T0" gives 0 and fails, while "T-1" is
        // accepted.
        const double tool = GetParamValue(rest, 'T', 1.0);
        if (tool < 1.0 && tool != -1.0)
            Fail(36);
        break;
    }
    case 1: AllowLetters(list, "XYZF"); break;
    case 2:
    case 3: CheckArc(rest, list); break;
    case 17:
    case 18:
    case 19:
        // G17, G18 and G19 give planes 0, 1 and 2, which CheckArc uses.
        planeIndex_ = command.number - 17;
        AllowLetters(list, "");
        break;
    case 25: CheckSplineEnd(list); break;
    case 26: CheckSplineStart(rest, list); break;
    case 27:
        // A G27 point outside a G26 ... G25 section fails. Each accepted point counts toward the
        // section's limit checked at G25.
        if (splineR_ == -1) {
            Fail(26);
        } else {
            AllowLetters(list, "XY");
            ++splinePoints_;
        }
        break;
    case 72: AllowLetters(list, "XYZIJKF"); break;
    case 83: AllowLetters(list, "RZDF"); break;
    default: break;  // continuation lines: the scan is all
    }
}

void CCNCSyntaxChecker::CheckStandAlone(const Command& command, std::string_view rest)
{
    ParameterList list;
    if (ScanParameters(rest, list))
        return;
    switch (command.number) {
    case 4:
        // G4 needs F. When F is found it is blanked, and the empty set then refuses any other
        // letter.
        if (!RequireLetters(list, "F"))
            AllowLetters(list, "");
        break;
    case 41:
    case 42: AllowLetters(list, "I"); break;
    case 92: AllowLetters(list, "XYZ"); break;
    case 97: AllowLetters(list, "S"); break;
    // G98 takes only p and d, so both values must be integers.
    case 98: AllowLetters(list, "pd"); break;
    default: break;
    }
}

void CCNCSyntaxChecker::CheckArc(std::string_view rest, ParameterList& list)
{
    bool failed;
    // With a Z anywhere in the rest, X, Y and Z are required, and Z and K join the radius sum.
    if (Contains(rest, 'Z')) {
        if (!RequireLetters(list, "XYZ")) {
            failed = false;
        } else {
            // Blanks the current plane's letter: under G17 (plane 0) the set becomes " JKF", and
            // under G18 "I KF".
            std::string centres = "IJKF";
            centres[static_cast<std::size_t>(planeIndex_ >= 0 && planeIndex_ <= 2 ? planeIndex_ : 0)] = ' ';
            AllowLetters(list, centres);
            failed = true;  // the missing letter's error stands
        }
        arc3D_ = true;
    } else {
        // Without Z, only I, J, F, X and Y are allowed, and none of them is required.
        failed = AllowLetters(list, "IJFXY");
    }
    if (failed || lineFailed_)
        return;
    const auto square = [&](char letter) {
        const double v = GetParamValue(rest, letter, 0.0);
        return v * v;
    };
    // Squares are compared rather than a square root taken, and a missing letter counts 0. X3 Y4
    // gives 25, which passes a minimum of 5 and fails 6 (36).
    double sum = square('X') + square('I') + square('Y') + square('J');
    if (arc3D_)
        sum += square('Z') + square('K');
    // Without options the minimum is 0, so no sum can fall below it.
    const double minimum = options_ ? options_->minimumArcRadius : 0.0;
    if (sum < minimum * minimum)
        Fail(32);
}

void CCNCSyntaxChecker::CheckSplineStart(std::string_view rest, ParameterList& list)
{
    splinePoints_ = 0;
    // A G26 inside an open section fails, but it still restarts the section.
    if (splineR_ != -1)
        Fail(28);
    // R is truncated: R2.7 counts as 2. A missing R gives -1 and fails, as does any value above 3.
    const int r = static_cast<int>(std::trunc(GetParamValue(rest, 'R', -1.0)));
    if (r < 0 || r > 3)
        Fail(25);
    // Even an out-of-range R is stored, so the section counts as open and the letter checks below
    // are skipped.
    splineR_ = r;
    if (r == 1 || r == 2) {
        if (!RequireLetters(list, "ABR"))
            AllowLetters(list, "");
    } else if (r == 0 || r == 3) {
        if (!RequireLetters(list, "R"))
            AllowLetters(list, "");
    }
}

void CCNCSyntaxChecker::CheckSplineEnd(ParameterList& list)
{
    // A G25 with no open section fails and leaves the spline state alone.
    if (splineR_ == -1) {
        Fail(27);
        return;
    }
    if (splinePoints_ == 0)
        Fail(29);
    if (splineR_ != 0 && splineR_ != 3) {
        if (!RequireLetters(list, "AB"))
            AllowLetters(list, "");
    } else {
        AllowLetters(list, "");
    }
    if (splinePoints_ > 100)
        Fail(30);
    // The section closes even after an error, so a following G26 starts clean.
    splineR_ = -1;
    splinePoints_ = 0;
}

bool CCNCSyntaxChecker::ScanParameters(std::string_view rest, ParameterList& list)
{
    // Reads letter-value pairs; a letter must be followed directly by its value, so "X 5" fails
    // for the missing value.
    std::size_t i = 0;
    while (i < rest.size()) {
        const char c = rest[i];
        const auto byte = static_cast<unsigned char>(c);
        if (c == ' ') {
            ++i;
            continue;
        }
        // C ends the scan without error, and the rest of the line is not checked.
        if (c == 'C')
            break;
        // The control-character and high-byte failures end the scan but return false, so the
        // caller's letter checks still run on the letters read so far.
        if (byte < 32 || byte == 127) {
            Fail(33);
            break;
        }
        if (byte > 127) {
            Fail(34);
            break;
        }
        if (!IsUpper(c) && !IsLower(c)) {
            Fail(c == '`' || c == '/' ? 31 : 18);
            return true;
        }
        if (IsLower(c)) {
            Fail(19);
            return true;
        }
        const std::string_view run = ValueRun(rest.substr(i + 1));
        if (run.empty()) {
            Fail(20);
            return true;
        }
        // Twenty-six letters cannot fill the list without repeating one.
        if (list.size >= kMaxParameters) {
            Fail(24);
            return true;
        }
        // Integer values are stored in lower case: "X10" becomes x and "X1.0" stays X, which lets
        // the letter sets tell the two apart.
        list.letters[static_cast<std::size_t>(list.size++)] = IsInteger(run) ? ToLower(c) : c;
        i += 1 + run.size();
    }
    // letters has one slot beyond kMaxParameters, so the terminator always fits.
    list.letters[static_cast<std::size_t>(list.size)] = '\0';
    return false;
}

bool CCNCSyntaxChecker::RequireLetters(ParameterList& list, std::string_view set)
{
    const auto find = [&](char entry) -> char* {
        for (int k = 0; k < list.size; ++k)
            if (list.letters[static_cast<std::size_t>(k)] == entry)
                return &list.letters[static_cast<std::size_t>(k)];
        return nullptr;
    };
    // Each wanted letter's entry is blanked once found, so AllowLetters skips it afterwards. Upper
    // case accepts either value form; lower case needs an integer, and a decimal value fails with
    // its own code. Returns true on the first failure.
    for (char wanted : set) {
        if (wanted == ' ')
            continue;
        char* entry = nullptr;
        if (IsUpper(wanted)) {
            entry = find(wanted);
            if (!entry)
                entry = find(ToLower(wanted));
            if (!entry) {
                Fail(16);
                return true;
            }
        } else {
            entry = find(wanted);
            if (!entry) {
                Fail(find(ToUpper(wanted)) ? 21 : 16);
                return true;
            }
        }
        *entry = ' ';
    }
    return false;
}

bool CCNCSyntaxChecker::AllowLetters(ParameterList& list, std::string_view set)
{
    // Blanked entries are neither upper nor lower case and pass. A decimal (upper) entry passes
    // only if the set lists it in upper case. An integer (lower) entry passes if either form is
    // listed. Returns true on the first failure.
    for (int k = 0; k < list.size; ++k) {
        const char entry = list.letters[static_cast<std::size_t>(k)];
        if (IsUpper(entry)) {
            if (!Contains(set, entry)) {
                Fail(Contains(set, ToLower(entry)) ? 21 : 17);
                return true;
            }
        } else if (IsLower(entry)) {
            if (!Contains(set, entry) && !Contains(set, ToUpper(entry))) {
                Fail(17);
                return true;
            }
        }
    }
    return false;
}

double CCNCSyntaxChecker::GetParamValue(std::string_view rest, char letter, double fallback)
{
    // Takes the first occurrence of the letter anywhere in rest, not only at a parameter position.
    // A letter with no value after it gives 0 from strtod.
    const std::size_t at = rest.find(letter);
    if (at == std::string_view::npos)
        return fallback;
    const std::string run(ValueRun(rest.substr(at + 1)));
    return std::strtod(run.c_str(), nullptr);
}

void CCNCSyntaxChecker::Fail(int code)
{
    lineFailed_ = true;
    // Before the first CheckBlock, sink_ is null, so only the line flag is set.
    if (sink_)
        sink_->SetError(code);
}
