/*
 * Adds the glibc huge-page malloc tunable to GLIBC_TUNABLES and, on glibc Linux, starts the same
 * executable again with it. Where the start fails, the variable is put back as it was.
 */
#include "HugePageHeap.h"

#include <unistd.h>

#include <cstdlib>

namespace platform {

namespace {

constexpr const char* kVariable = "GLIBC_TUNABLES";
constexpr const char* kName = "glibc.malloc.hugetlb=";
constexpr const char* kSetting = "glibc.malloc.hugetlb=1";

}  // namespace

std::string TunablesWithHugePageHeap(const std::string& current)
{
    if (current.find(kName) != std::string::npos)
        return current;
    // "" gives "glibc.malloc.hugetlb=1"; "a=1" gives "a=1:glibc.malloc.hugetlb=1".
    return current.empty() ? kSetting : current + ":" + kSetting;
}

void RestartWithHugePageHeap(char** argv)
{
#if defined(__GLIBC__) && defined(__linux__)
    const char* before = std::getenv(kVariable);
    const std::string current = before ? before : "";
    const std::string wanted = TunablesWithHugePageHeap(current);
    // In the restarted program the value is already there, so wanted equals current and it goes on
    // rather than starting again.
    if (argv == nullptr || argv[0] == nullptr || wanted == current)
        return;
    if (::setenv(kVariable, wanted.c_str(), 1) != 0)
        return;
    ::execv("/proc/self/exe", argv);
    // Not started again: the children of this run get the environment it was given.
    if (before)
        ::setenv(kVariable, current.c_str(), 1);
    else
        ::unsetenv(kVariable);
#else
    (void)argv;
#endif
}

}  // namespace platform
