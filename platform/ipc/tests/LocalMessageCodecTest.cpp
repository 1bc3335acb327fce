/*
 * Checks the request and reply codec: the decoders read back, field for field, what EncodeRequest
 * and EncodeReply wrote. A request body is not taken as a reply, nor a reply as a request. Damaged
 * request bodies are refused, and the frame length prefix is little-endian.
 */
#include "LocalMessageCodec.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace platform {
namespace {

LocalRequest SampleRequest()
{
    // The values reach the edges of their fields: a 64-bit wParam with its top bits set, a
    // negative lParam, and a payload holding zero bytes.
    return LocalRequest{"Some Message", 0xFFFFFFFF00000004ull, -2, {0, 1, 0xFF, 0}};
}

TEST(LocalMessageCodecTest, RequestAndReplySurviveTheRoundTrip)
{
    const LocalRequest request = SampleRequest();
    const LocalBytes requestBody = LocalMessageCodec::EncodeRequest(request);
    const auto decodedRequest = LocalMessageCodec::DecodeRequest(requestBody.data(), requestBody.size());
    ASSERT_TRUE(decodedRequest);
    EXPECT_EQ(decodedRequest->messageName, request.messageName);
    EXPECT_EQ(decodedRequest->wParam, request.wParam);
    EXPECT_EQ(decodedRequest->lParam, request.lParam);
    EXPECT_EQ(decodedRequest->payload, request.payload);

    // A result of 0x80000000 does not fit a signed 32-bit value, so the round trip checks that the
    // wider result travels whole.
    const LocalReply reply{LocalReplyStatus::Busy, 0x80000000ll, {7, 0, 9}};
    const LocalBytes replyBody = LocalMessageCodec::EncodeReply(reply);
    const auto decodedReply = LocalMessageCodec::DecodeReply(replyBody.data(), replyBody.size());
    ASSERT_TRUE(decodedReply);
    EXPECT_EQ(decodedReply->status, LocalReplyStatus::Busy);
    EXPECT_EQ(decodedReply->result, reply.result);
    EXPECT_EQ(decodedReply->payload, reply.payload);

    // A request is not a reply and the other way round.
    EXPECT_FALSE(LocalMessageCodec::DecodeReply(requestBody.data(), requestBody.size()));
    EXPECT_FALSE(LocalMessageCodec::DecodeRequest(replyBody.data(), replyBody.size()));
}

TEST(LocalMessageCodecTest, MalformedRequestBodiesAreRefused)
{
    const LocalBytes good = LocalMessageCodec::EncodeRequest(SampleRequest());
    // Each case damages a fresh copy of a good body in one way; going by the case names, the tag
    // is at byte 0, the version at byte 4 and the name length at bytes 6 and 7.
    const std::vector<std::pair<const char*, std::function<void(LocalBytes&)>>> kCases = {
        {"empty", [](LocalBytes& b) { b.clear(); }},
        {"cut in the header", [](LocalBytes& b) { b.resize(5); }},
        {"payload shorter than announced", [](LocalBytes& b) { b.pop_back(); }},
        {"trailing byte", [](LocalBytes& b) { b.push_back(0); }},
        {"wrong tag", [](LocalBytes& b) { b[0] = 'X'; }},
        {"other version", [](LocalBytes& b) { b[4] = 2; }},
        {"name longer than the body", [](LocalBytes& b) { b[6] = 0xFF; b[7] = 0xFF; }},
    };
    for (const auto& [name, damage] : kCases) {
        LocalBytes body = good;
        damage(body);
        EXPECT_FALSE(LocalMessageCodec::DecodeRequest(body.data(), body.size())) << name;
    }
}

TEST(LocalMessageCodecTest, LengthPrefixIsLittleEndian)
{
    std::uint8_t prefix[4];
    // 0x01020304 is written as 04 03 02 01, lowest byte first, and reads back the same.
    LocalMessageCodec::PutLength(prefix, 0x01020304u);
    EXPECT_EQ(prefix[0], 0x04);
    EXPECT_EQ(prefix[3], 0x01);
    EXPECT_EQ(LocalMessageCodec::GetLength(prefix), 0x01020304u);
}

}  // namespace
}  // namespace platform
