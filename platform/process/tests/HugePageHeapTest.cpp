// The allocator setting added to the environment value the program was started with.

#include "HugePageHeap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(HugePageHeapTest, TunablesTable)
{
    struct Case {
        std::string current, wanted;
    };
    const std::vector<Case> cases = {
        {"", "glibc.malloc.hugetlb=1"},
        {"glibc.malloc.arena_max=2", "glibc.malloc.arena_max=2:glibc.malloc.hugetlb=1"},
        // A setting the user chose, huge pages off included, stays as it is.
        {"glibc.malloc.hugetlb=0", "glibc.malloc.hugetlb=0"},
        {"glibc.malloc.hugetlb=1:glibc.malloc.arena_max=2", "glibc.malloc.hugetlb=1:glibc.malloc.arena_max=2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::TunablesWithHugePageHeap(c.current), c.wanted) << c.current;
}

}  // namespace
