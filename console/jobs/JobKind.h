#pragma once
// The three kinds of job the console opens as text, the code each is announced with to the
// controller, and which kind opens a file by its extension.

#include <functional>
#include <string>

namespace ZEL {

// In the order the templates are registered and asked.
enum class JobKind {
    Unknown = 0,   // no kind of its own; as a choice: the user picks one ("Open File As")
    Hpgl = 1,
    GMCode = 2,
    Essi = 3,
};

// The job type code sent to the controller: HPGL 2, G&M code 5, ESSI 6, otherwise 0.
int GetJobTypeCode(JobKind kind);

// The path from its last '.' to the end, lower-cased; the whole path when it has no '.'.
std::string JobExtensionOf(const std::string& path);

// Whether a kind's template takes a lower-cased extension: HPGL exactly ".hpl", ".hpg" or ".plt",
// G&M code anything holding "gm", ESSI anything holding ".ess".
bool AcceptsExtension(JobKind kind, const std::string& extension);

// The kind that opens a path: HPGL, then G&M code, then ESSI. A kind in which the path is already
// open (isOpenAs) does not take it, so that the user is asked instead; Unknown: the user chooses.
JobKind ChooseJobKind(const std::string& path, const std::function<bool(JobKind)>& isOpenAs = {});

}  // namespace ZEL
