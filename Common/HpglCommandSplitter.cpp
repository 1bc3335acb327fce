#include "HpglCommandSplitter.h"

namespace HpglCommand {
namespace {

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

bool IsSeparator(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || IsLineEnd(c) || c == ';' || c == '!';
}

bool CommentAt(const char* at, const char* end) { return at + 1 < end && at[0] == '/' && at[1] == '/'; }

// Runs from `at` to where a statement's parameters end: a ";", a command's name, a comment or the text's end.
void EndParameters(Statement& statement, const char* at, const char* end)
{
    while (at < end && *at != ';' && !NameStartsAt(at, end) && !CommentAt(at, end))
        ++at;
    statement.end = at;
    statement.next = at < end && *at == ';' ? at + 1 : at;
}

// TC's text is everything up to its ";" or the end of its line, letters included.
void EndLineText(Statement& statement, const char* at, const char* end)
{
    while (at < end && *at != ';' && !IsLineEnd(*at))
        ++at;
    statement.end = at;
    statement.next = at < end && *at == ';' ? at + 1 : at;
}

}  // namespace

bool NameStartsAt(const char* at, const char* end) { return at + 1 < end && IsLetter(at[0]) && IsLetter(at[1]); }

Statement NextStatement(const char* at, const char* end, char& labelTerminator)
{
    Statement statement;
    for (;;) {
        while (at < end && IsSeparator(*at))
            ++at;
        if (!CommentAt(at, end))
            break;
        while (at < end && *at != '\n')
            ++at;
    }
    statement.start = at;
    if (at >= end) {
        statement.parameters = statement.end = statement.next = end;
        return statement;
    }
    if (*at == '/') {
        // A comment with one slash too few: what it would hide is not run either, to its ";" or line end.
        statement.kind = Statement::Kind::kLoneSlash;
        statement.parameters = at + 1;
        EndLineText(statement, at + 1, end);
        return statement;
    }
    if (!NameStartsAt(at, end)) {
        statement.kind = IsLetter(*at) ? Statement::Kind::kBadName : Statement::Kind::kStray;
        statement.parameters = at + 1;
        EndParameters(statement, at + 1, end);
        return statement;
    }
    statement.kind = Statement::Kind::kCommand;
    statement.name[0] = at[0];
    statement.name[1] = at[1];
    const char* parameters = at + 2;
    const TextParameter kind = TextParameterOf(at[0], at[1]);
    if (kind != TextParameter::kNone) {
        bool complete = true;
        parameters = PassTextParameter(kind, parameters, end, labelTerminator, complete);
        if (!complete) {
            statement.kind = Statement::Kind::kOpenText;
            statement.parameters = statement.end = statement.next = end;
            return statement;
        }
    }
    statement.parameters = parameters;
    if (kind == TextParameter::kLabel) {
        // A label's statement ends at its terminator: what follows is the next command, not its rest.
        statement.end = statement.next = parameters;
    } else if (Lookup(at[0], at[1]) == kTC) {
        EndLineText(statement, parameters, end);
    } else {
        EndParameters(statement, parameters, end);
    }
    return statement;
}

}  // namespace HpglCommand
