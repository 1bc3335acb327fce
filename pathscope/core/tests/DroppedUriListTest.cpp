// The files of a drop: the URIs of the desktop's list, and the path in bytes of those that name a file here.

#include "DroppedUriList.h"

#include <gtest/gtest.h>

namespace {

TEST(DroppedUriListTest, UrisInOrderWithoutLineEndsCommentsOrWhatFollowsANul)
{
    using Uris = std::vector<std::string>;
    EXPECT_EQ(UrisOfList("file:///a.nc\r\nfile:///b%20c.nc\r\n"), (Uris{"file:///a.nc", "file:///b%20c.nc"}));
    EXPECT_EQ(UrisOfList("# from the desktop\r\nfile:///a.nc"), (Uris{"file:///a.nc"}));
    EXPECT_EQ(UrisOfList("file:///a.nc\nfile:///b.nc\n\n"), (Uris{"file:///a.nc", "file:///b.nc"}));
    EXPECT_EQ(UrisOfList(std::string("file:///a.nc\r\n\0file:///b.nc", 27)), (Uris{"file:///a.nc"}));
    EXPECT_EQ(UrisOfList(""), Uris{});
}

// Escapes are decoded to raw bytes with no charset conversion, so Windows-1252 and UTF-8 bytes
// come through unchanged. Accepted forms are a case-insensitive scheme with an empty or localhost
// host, or file:/ with one slash. A host, another scheme, a relative or empty path, an encoded
// slash or NUL, a short or non-hex escape, or a #fragment gives nullopt. A literal ? stays in the
// path.
TEST(DroppedUriListTest, LocalFilesGiveTheirPathInBytes)
{
    struct Case {
        const char* uri;
        std::optional<std::string> path;
    };
    const Case cases[] = {
        {"file:///home/op/Gr%F6%DFe%203%B0.nc", "/home/op/Gr\xF6\xDF" "e 3\xB0.nc"},  // Windows-1252
        {"file:///home/op/Gr%C3%B6%C3%9Fe.nc", "/home/op/Gr\xC3\xB6\xC3\x9F" "e.nc"},   // UTF-8
        {"file:///home/op/%e4%E4.nc", "/home/op/\xE4\xE4.nc"},
        {"FILE:///jobs/a.nc", "/jobs/a.nc"},
        {"file://localhost/jobs/a.nc", "/jobs/a.nc"},
        {"file://LocalHost/jobs/a.nc", "/jobs/a.nc"},
        {"file:/jobs/a.nc", "/jobs/a.nc"},
        {"file:///jobs/50%25 a?.nc", "/jobs/50% a?.nc"},
        {"file:///jobs/%23 1.nc", "/jobs/# 1.nc"},
        {"file://otherhost/jobs/a.nc", std::nullopt},
        {"file://localhost.example/jobs/a.nc", std::nullopt},
        {"file://localhost", std::nullopt},
        {"http://example.com/jobs/a.nc", std::nullopt},
        {"smb://server/jobs/a.nc", std::nullopt},
        {"/jobs/a.nc", std::nullopt},
        {"file:jobs/a.nc", std::nullopt},
        {"file:", std::nullopt},
        {"file", std::nullopt},
        {"file:///jobs/a%2Fb.nc", std::nullopt},
        {"file:///jobs/a%00.nc", std::nullopt},
        {"file:///jobs/a%4", std::nullopt},
        {"file:///jobs/a%", std::nullopt},
        {"file:///jobs/a%G1.nc", std::nullopt},
        {"file:///jobs/a.nc#part", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LocalPathOfUri(c.uri), c.path) << c.uri;
}

}  // namespace
