/*
 * Checks that the argument-list encoding returns every argument byte for byte and in order,
 * including empty ones, blanks, non-ASCII text and embedded zeros. It also checks that byte
 * strings whose lengths do not add up decode to nothing.
 */
#include "ArgumentList.h"

#include <gtest/gtest.h>

namespace ZEL {
namespace {

TEST(ArgumentListTest, ArgumentsArriveWholeAndInOrder)
{
    const std::vector<std::string> arguments = {"/home/op/My Jobs/bracket 1.plt", "", "-silent", "Grüße", std::string(3, '\0')};
    const auto bytes = EncodeArgumentList(arguments);
    EXPECT_EQ(DecodeArgumentList(bytes.data(), bytes.size()), arguments);
    const auto none = EncodeArgumentList({});
    EXPECT_EQ(DecodeArgumentList(none.data(), none.size()), std::vector<std::string>());
}

TEST(ArgumentListTest, BytesThatDoNotAddUpAreRefused)
{
    auto good = EncodeArgumentList({"ab", "c"});
    // Each case breaks the length framing in one place: a count that is cut short or too large, an
    // argument longer than the bytes left, or one byte too many or too few.
    const std::vector<std::pair<const char*, std::vector<std::uint8_t>>> kCases = {
        {"empty", {}},
        {"short count", {1, 0}},
        {"count beyond the bytes", {0xFF, 0xFF, 0xFF, 0xFF}},
        {"argument longer than the rest", {1, 0, 0, 0, 9, 0, 0, 0, 'a'}},
        {"trailing byte", [&] { auto b = good; b.push_back(0); return b; }()},
        {"last argument cut", [&] { auto b = good; b.pop_back(); return b; }()},
    };
    for (const auto& [name, bytes] : kCases)
        EXPECT_FALSE(DecodeArgumentList(bytes.data(), bytes.size())) << name;
}

}  // namespace
}  // namespace ZEL
