#include "JobStatus.h"
#include "StreamingSink.h"

#include <gtest/gtest.h>

#include <sstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace serialmark {
namespace {

TEST(JobStatusTest, CompletionCodes)
{
    const std::vector<std::tuple<char, std::string, char>> cases{
        {'0', "Normal Completion", 'N'}, {'1', "Pause/Cancel", 'C'}, {'2', "Limit Detect", 'L'},
        {'3', "Power Fail", 'P'}, {'4', "E-Stop Detect", 'E'}, {'5', "User Cancel", 'C'},
        {'6', "User Cancel", 'C'}, {'7', "O-Bounds Detect", 'O'}, {'9', "Unknown Code 9", '?'},
        {'E', "Unknown Code E", '?'}};
    for (const auto& [code, status, letter] : cases) {
        const Completion completion = CompletionFor(code);
        EXPECT_EQ(completion.status, status) << code;
        EXPECT_EQ(completion.letter, letter) << code;
    }
}

// Feeds the reads and then one that brings nothing (the next poll of a quiet line); the code of the first
// report completed, and the index of the read that completed it.
std::pair<std::optional<char>, std::size_t> ScanReads(const std::vector<std::string>& reads)
{
    EndReportScanner scanner;
    for (std::size_t i = 0; i <= reads.size(); ++i) {
        if (const auto code = scanner.Feed(i < reads.size() ? reads[i] : std::string())) {
            return {code, i};
        }
    }
    return {std::nullopt, reads.size() + 1};
}

TEST(JobStatusTest, EndReportFoundWholeSplitOrInsideABlock)
{
    using namespace std::string_literals;
    struct Case {
        std::vector<std::string> reads;
        std::optional<char> code;
    };
    const std::vector<Case> cases{
        {{"noise\x06" "E0tail"}, '0'},
        {{"abc\x06", "E3"}, '3'},
        {{"abc\x06" "E", "9"}, '9'},
        {{"\x06", "", "E", "0"}, '0'},   // an empty read keeps what is pending
        {{"\xAD\x06" "E0\xAC"}, '0'},
        {{"E0", "\x06"}, std::nullopt},
        {{"\x06X", "E0"}, std::nullopt},
        {{}, std::nullopt},
        // The answers to the status question (the status byte and a 0x00) between the report's bytes.
        {{"\x06", "\0\0"s, "E0"}, '0'},
        {{"\x06", "\x08\0"s, "E0"}, '0'},
        {{"\x06" "E", "\0\0"s, "0"}, '0'},
        {{"\x06" "E", "\x08\0"s, "3"}, '3'},
        {{"\x06" "E\x06\0"s "0"}, '0'},        // a status byte 0x06 after the letter
        {{"\x06" "EE\0"s "0"}, '0'},           // a status byte 'E' after the letter
        {{"\x06" "E\0\0\0\0"s "7"}, '7'},      // two answers
        {{"\x06" "E0\0\0"s}, '0'},             // an answer after the code
        // An answer split over two reads.
        {{"\x06\0"s, "\0E0"s}, '0'},
        {{"\x06" "E\x08", "\0" "0"s}, '0'},
        {{"\x06" "E\0"s, "\0" "0"s}, '0'},
        {{"\x06" "E0\0"s, "\0"s}, '0'},
        // A byte with its padding is a status byte, never the report's.
        {{"\x06" "E9\0"s}, std::nullopt},
        {{"\x06\0"s}, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ScanReads(c.reads).first, c.code) << ::testing::PrintToString(c.reads);
    }
}

// Every placement of an answer (each status byte a controller may give) before, inside and after the report,
// over every split of the bytes into one, two or three reads: the report's code, never before its byte came.
TEST(JobStatusTest, EndReportFoundWhateverAnswersComeBetweenItsBytesOverAnySplit)
{
    const std::string statusBytes("\0\x06" "E0\x08\xFF", 6);
    for (const char code : {'0', '3', '9'}) {
        const std::string report = std::string("\x06" "E") + code;
        for (const char status : statusBytes) {
            const std::string answer{status, '\0'};
            for (std::size_t gap = 0; gap <= report.size(); ++gap) {
                const std::string bytes = report.substr(0, gap) + answer + report.substr(gap);
                const std::size_t codeEnds = (gap < report.size() ? report.size() + answer.size() : report.size());
                for (std::size_t first = 1; first <= bytes.size(); ++first) {
                    for (std::size_t second = first; second <= bytes.size(); ++second) {
                        // Reads that bring something: an empty one is a quiet poll, which no answer spans.
                        std::vector<std::string> reads;
                        std::size_t readWithCode = 0;
                        for (const auto& [from, to] : {std::pair{std::size_t{0}, first}, std::pair{first, second},
                                                      std::pair{second, bytes.size()}}) {
                            if (to > from) {
                                reads.push_back(bytes.substr(from, to - from));
                                if (from < codeEnds) {
                                    readWithCode = reads.size() - 1;
                                }
                            }
                        }
                        const auto [found, at] = ScanReads(reads);
                        EXPECT_EQ(found, code) << ::testing::PrintToString(reads);
                        EXPECT_GE(at, readWithCode) << ::testing::PrintToString(reads);
                    }
                }
            }
        }
    }
}

TEST(JobStatusTest, TimeTexts)
{
    EXPECT_EQ(MinutesSeconds(3725), "02:05");
    EXPECT_EQ(MinutesSeconds(120), "02:00");
    EXPECT_EQ(MinutesSeconds(0), "00:00");
    EXPECT_EQ(HoursMinutesSeconds(3725), "001:02:05");
    EXPECT_EQ(HoursMinutesSeconds(0), "000:00:00");
    EXPECT_EQ(HoursMinutesSeconds(360000), "100:00:00");
}

TranslatorNotify TextRecord(const std::string& text)
{
    TranslatorNotify record;
    record.channel = TranslatorChannel::kText;
    record.event = TranslatorEvent::kText;
    record.value = static_cast<int>(text.size());
    record.text = text.c_str();
    return record;
}

TEST(StreamingSinkTest, EachTextPumpsIsCapturedAndSent)
{
    std::string sent;
    int pumps = 0;
    std::ostringstream capture;
    StreamingSink sink([&](const char* bytes, int length) { sent.append(bytes, length); return length; },
                       [&] { ++pumps; }, &capture);
    const std::string a = "start_plot CYCLE_START\r", b = "end_plot\r";
    auto first = TextRecord(a);
    auto second = TextRecord(b);
    EXPECT_EQ(sink.Notify(first), static_cast<long>(a.size()));
    EXPECT_EQ(sink.Notify(second), static_cast<long>(b.size()));
    TranslatorNotify status;
    status.channel = TranslatorChannel::kStatus;
    EXPECT_EQ(sink.Notify(status), 0);
    EXPECT_EQ(sent, a + b);
    EXPECT_EQ(capture.str(), a + b);
    EXPECT_EQ(pumps, 2);
}

TEST(StreamingSinkTest, AfterTheFirstRefusalEveryTextIsRefusedUnsent)
{
    std::vector<int> answers{5, -1, 7};
    std::string sent;
    std::ostringstream capture;
    StreamingSink sink(
        [&](const char* bytes, int length) {
            const int answer = answers.front();
            answers.erase(answers.begin());
            if (answer > 0) {
                sent.append(bytes, length);
            }
            return answer;
        },
        {}, &capture);
    const std::string one = "abcde", two = "fgh", three = "ijklmno";
    auto r1 = TextRecord(one), r2 = TextRecord(two), r3 = TextRecord(three);
    EXPECT_EQ(sink.Notify(r1), 5);
    EXPECT_EQ(sink.Notify(r2), -1);
    EXPECT_TRUE(sink.Refused());
    EXPECT_EQ(sink.Notify(r3), -1);
    EXPECT_EQ(answers.size(), 1u) << "the refused sink does not send again";
    EXPECT_EQ(sent, "abcde");
    EXPECT_EQ(capture.str(), "abcde");
}

TEST(StreamingSinkTest, PartialSendsCaptureOnlyWhatWasTakenAndStopRefuses)
{
    std::ostringstream capture;
    bool stopDuringPump = false;
    StreamingSink* self = nullptr;
    StreamingSink sink([](const char*, int length) { return length > 3 ? 3 : length; },
                       [&] { if (stopDuringPump) self->Stop(); }, &capture);
    self = &sink;
    const std::string text = "abcdef";
    auto record = TextRecord(text);
    EXPECT_EQ(sink.Notify(record), 3);
    EXPECT_EQ(capture.str(), "abc");
    stopDuringPump = true;   // a Cancel that runs in the pump ends the stream before anything is sent
    EXPECT_EQ(sink.Notify(record), -1);
    EXPECT_EQ(capture.str(), "abc");
}

}  // namespace
}  // namespace serialmark
