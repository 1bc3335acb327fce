/*
 * Job kinds are mapped to the type codes the controller is told. A path's kind is chosen from its
 * lower-cased extension, trying HPGL, then G&M code, then ESSI, and skipping any kind the caller
 * reports the path as already open in.
 */
#include "JobKind.h"

#include <algorithm>

namespace ZEL {

namespace {

// Letters of a file name are folded as ASCII: the extensions tested are ASCII, and the user's
// locale must not change the choice.
char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool Holds(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

}  // namespace

int GetJobTypeCode(JobKind kind)
{
    switch (kind) {
    case JobKind::Hpgl:
        return 2;
    case JobKind::GMCode:
        return 5;
    case JobKind::Essi:
        return 6;
    default:
        return 0;
    }
}

std::string JobExtensionOf(const std::string& path)
{
    const std::size_t dot = path.rfind('.');
    // The last '.' may sit in a directory name. For "C:\a.b\job" the extension becomes ".b\job".
    std::string extension = dot == std::string::npos ? path : path.substr(dot);
    std::transform(extension.begin(), extension.end(), extension.begin(), LowerAscii);
    return extension;
}

bool AcceptsExtension(JobKind kind, const std::string& extension)
{
    switch (kind) {
    case JobKind::Hpgl:
        return extension == ".hpl" || extension == ".hpg" || extension == ".plt";
    case JobKind::GMCode:
        // Any extension containing "gm" is accepted, so ".ngm" and ".gmc" both open as G&M code.
        return Holds(extension, "gm");
    case JobKind::Essi:
        // Any extension containing ".ess" is accepted, so ".essi" matches as well as ".ess".
        return Holds(extension, ".ess");
    default:
        return false;
    }
}

JobKind ChooseJobKind(const std::string& path, const std::function<bool(JobKind)>& isOpenAs)
{
    const std::string extension = JobExtensionOf(path);
    for (JobKind kind : {JobKind::Hpgl, JobKind::GMCode, JobKind::Essi}) {
        // An empty isOpenAs skips no kind.
        if (isOpenAs && isOpenAs(kind))
            continue;
        if (AcceptsExtension(kind, extension))
            return kind;
    }
    return JobKind::Unknown;
}

}  // namespace ZEL
