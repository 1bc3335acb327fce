// The controller-text device: how texts reach a receiver that takes them in parts or refuses them, and the
// texts of the operations the HPGL path does not reach.

#include "TranslateTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace std::chrono_literals;

// Each test gets a fresh sink and clock; the device sends its texts to the sink and waits on the
// clock, so the tests read the recorded waits instead of sleeping.
class MotionDeviceTest : public ::testing::Test {
protected:
    RecordingSink sink;
    RecordingClock clock;
};

TEST_F(MotionDeviceTest, AnnouncesTheJobWhenCreated)
{
    CMotionDevice device(&sink, &clock);
    // Creating the device is enough to post exactly one status record: kStart with value 0, whose
    // sender is the sink itself.
    ASSERT_EQ(sink.records.size(), 1u);
    EXPECT_EQ(sink.records[0].channel, TranslatorChannel::kStatus);
    EXPECT_EQ(sink.records[0].event, TranslatorEvent::kStart);
    EXPECT_EQ(sink.records[0].value, 0);
    EXPECT_EQ(sink.records[0].sender, &sink);
}

TEST_F(MotionDeviceTest, EmptyTextSendsNothing)
{
    CMotionDevice device(&sink, &clock);
    // An empty text counts as sent (true) without a single offer to the receiver.
    EXPECT_TRUE(device.SendText(""));
    EXPECT_TRUE(sink.offered.empty());
}

TEST_F(MotionDeviceTest, PartialTakeOffersTheRestAgain)
{
    CMotionDevice device(&sink, &clock);
    // The receiver takes 3 of the 10 characters first; after one 10 ms wait the device offers the
    // remaining "3456789", and the second text record's value is that remainder's length, 7. Once
    // the queued answers run out the sink takes the whole offer, so there are just two offers,
    // while sink.texts holds the text once, whole.
    sink.answers = {3};
    EXPECT_TRUE(device.SendText("0123456789"));
    EXPECT_EQ(sink.offered, (std::vector<std::string>{"0123456789", "3456789"}));
    EXPECT_EQ(sink.Records(TranslatorEvent::kText)[1].value, 7);
    EXPECT_EQ(sink.texts, std::vector<std::string>{"0123456789"});
    EXPECT_EQ(clock.waits, std::vector<platform::IClock::Duration>{10ms});
}

TEST_F(MotionDeviceTest, KeepsAskingAReceiverThatTakesNothingTenThenHundredMilliseconds)
{
    CMotionDevice device(&sink, &clock);
    // Thirteen answers of zero give thirteen waits and fourteen offers, the last of them taken.
    // The eleventh wait (index 10) is still 10 ms and the twelfth is 100 ms, so the longer wait
    // starts only after that many empty answers.
    sink.answers = std::deque<long>(13, 0);
    EXPECT_TRUE(device.SendText("abc"));
    ASSERT_EQ(clock.waits.size(), 13u);
    EXPECT_EQ(clock.waits[10], platform::IClock::Duration(10ms));
    EXPECT_EQ(clock.waits[11], platform::IClock::Duration(100ms));
    EXPECT_EQ(sink.offered.size(), 14u);
}

TEST_F(MotionDeviceTest, AnswerBeyondTheTextTakesItAll)
{
    CMotionDevice device(&sink, &clock);
    // After 2 of the 4 characters are taken, an answer of 50 is more than the 2 left; it counts as
    // taking them all, so no third offer follows.
    sink.answers = {2, 50};
    EXPECT_TRUE(device.SendText("abcd"));
    EXPECT_EQ(sink.offered.size(), 2u);
}

TEST_F(MotionDeviceTest, RefusalThrowsAbort)
{
    CMotionDevice device(&sink, &clock);
    // A negative answer throws CAbort carrying that same code; ToolChange here is just one
    // operation that sends a text.
    sink.answers = {-1};
    try {
        device.ToolChange(3);
        FAIL() << "no CAbort";
    } catch (const CAbort& abort) {
        EXPECT_EQ(abort.m_code, -1);
    }
}

TEST_F(MotionDeviceTest, RefusedEndOfPlotIsDroppedAndThePlotCloses)
{
    CMotionDevice device(&sink, &clock);
    device.StartPlot();
    // When end_plot itself is refused, EndPlot swallows the refusal instead of throwing, and the
    // plot still counts as closed.
    sink.answers = {-1};
    EXPECT_NO_THROW(device.EndPlot());
    EXPECT_FALSE(device.PlotOpen());
}

TEST_F(MotionDeviceTest, DestroyedWithAnOpenPlotEndsIt)
{
    {
        // Leaving the scope destroys the device with the plot still open, so end_plot is sent
        // after start_plot; every text ends with a carriage return.
        CMotionDevice device(&sink, &clock);
        device.StartPlot();
    }
    EXPECT_EQ(sink.texts, (std::vector<std::string>{"start_plot CYCLE_START\r", "end_plot\r"}));
}

TEST_F(MotionDeviceTest, RepeatedPenDownIsDroppedUnlessAllAreSent)
{
    CMotionDevice device(&sink, &clock);
    // A second pen-down for pen 2 while the pen is already down is dropped, but a repeated pen-up
    // ("2 PU") is sent both times. After SetSendAllPenDown(1) both "3 PD" texts go out.
    device.Pen(1, 1, true);
    device.Pen(2, 1, true);
    device.Pen(2, 0, true);
    device.Pen(2, 0, true);
    device.SetSendAllPenDown(1);
    device.Pen(3, 1, true);
    device.Pen(3, 1, true);
    EXPECT_EQ(sink.texts, (std::vector<std::string>{"1 PD\r", "2 PU\r", "2 PU\r", "3 PD\r", "3 PD\r"}));
}

TEST_F(MotionDeviceTest, OperationTexts)
{
    CMotionDevice device(&sink, &clock);
    // 0.0015 comes out as "1 delay", and the negative fourth peck-drill value as 0.000.
    device.Delay(0.0015f);
    device.PeckDrill(1.0f, 2.0f, 3.0f, -5.0f);
    // The two flags pick the suffix: (true, true) gives FZ, (true, false) F, (false, false) FM,
    // (false, true) FMZ; a false first flag adds M and a true second flag adds Z.
    device.Feedrate(12.5f, true, true);
    device.Feedrate(12.5f, true, false);
    device.Feedrate(12.5f, false, false);
    device.Feedrate(12.5f, false, true);
    device.SpindleSpeed(1200);
    // The text puts the value before the port: (7, 1) becomes "1 7 cnc_set_port".
    device.SetPort(7, 1);
    device.SendTC("x");
    device.FindLimits();
    EXPECT_EQ(sink.texts, (std::vector<std::string>{"1 delay\r", "1.000 2.000 3.000 0.000 cnc_peck_drill\r",
                                                    "12.500 FZ\r", "12.500 F\r", "12.500 FM\r", "12.500 FMZ\r",
                                                    "1200 cnc_spindle_speed\r", "1 7 cnc_set_port\r", "TC x\r",
                                                    "cnc_find_limits\r"}));
}

TEST_F(MotionDeviceTest, RotationNinetyDegreesAboutTheOrigin)
{
    CMotionDevice device(&sink, &clock);
    // Turning 90 degrees sends (1, 0) as (0, 1). CurrentPoint holds that turned point, since
    // Unplace turns it back to (1, 0).
    device.SetRotation(1008, 90.0);
    device.MoveTo(1.0, 0.0, 0);
    EXPECT_EQ(sink.texts, std::vector<std::string>{"0.000 1.000 AC\r"});
    double xy[2] = {device.CurrentPoint()[0], device.CurrentPoint()[1]};
    device.Unplace(xy);
    EXPECT_NEAR(xy[0], 1.0, 1e-12);
    EXPECT_NEAR(xy[1], 0.0, 1e-12);
}

TEST_F(MotionDeviceTest, HelixCarriesTheWorkOffsetLikeEveryOtherText)
{
    CMotionDevice device(&sink, &clock);
    const double offset[3] = {10.0, 20.0, 30.0};
    // The offset is added to every coordinate sent: centre (1, 2, 3) goes out as (11, 22, 33) and
    // the end height -1 as 29. CurrentPoint stays without the offset: radius 1 from 0 to 90
    // degrees about (1, 2) ends at (1, 3), at height -1.
    device.SetOffset(offset);
    double centre[3] = {1.0, 2.0, 3.0};
    device.Helix(centre, 1.0, 0.0, 90.0, 2, -1.0, 0.5, 0);
    EXPECT_EQ(sink.texts, std::vector<std::string>{"11.000 22.000 33.000 1.000 0.000 90.000 2 29.000 ahelic\r"});
    EXPECT_NEAR(device.CurrentPoint()[0], 1.0, 1e-12);
    EXPECT_NEAR(device.CurrentPoint()[1], 3.0, 1e-12);
    EXPECT_NEAR(device.CurrentPoint()[2], -1.0, 1e-12);
}

TEST_F(MotionDeviceTest, ArcsAndSplines)
{
    CMotionDevice device(&sink, &clock);
    // An arc of radius 2 about the origin from 0 to 90 degrees leaves the current point at (0, 2).
    device.Arc(0.0, 0.0, 2.0, 0.0, 90.0, 2.0, 0);
    EXPECT_NEAR(device.CurrentPoint()[0], 0.0, 1e-12);
    EXPECT_NEAR(device.CurrentPoint()[1], 2.0, 1e-12);
    double centre[3] = {1.0, 1.0, 1.0};
    device.Arc3D(centre, 1.0, 0.0, 180.0, 10.0, 20.0, 0);
    double points[4] = {0.0, 0.0, 1.0, 1.0};
    double ends[4] = {1.0, 0.0, 0.0, 1.0};
    // With 1.0 the start_spline text carries the four end values; with 3.0 it carries just the 3.
    // Either way each point gets its own SP text and end_spline follows.
    device.Spline(2, points, 1.0, ends, 0);
    device.Spline(2, points, 3.0, ends, 0);
    EXPECT_EQ(sink.texts, (std::vector<std::string>{
                              "0.000 0.000 2.000 0.000 90.000 R\r",
                              "1.000 1.000 1.000 1.000 0.000 180.000 10.000 20.000 arc3\r",
                              "1.000 0.000 0.000 1.000 1 start_spline\r", "0.000 0.000 SP\r", "1.000 1.000 SP\r",
                              "end_spline\r", "3 start_spline\r", "0.000 0.000 SP\r", "1.000 1.000 SP\r",
                              "end_spline\r"}));
}

TEST_F(MotionDeviceTest, PercentagesOnlyWhenLarger)
{
    CMotionDevice device(&sink, &clock);
    // Only a value larger than the last one reported is posted: 0 is not above the start, a second
    // 5 and the 3 are no rise, so 5 and 9 remain.
    device.ReportPercentage(0);
    device.ReportPercentage(5);
    device.ReportPercentage(5);
    device.ReportPercentage(3);
    device.ReportPercentage(9);
    std::vector<int> values;
    for (const TranslatorNotify& r : sink.Records(TranslatorEvent::kPercent))
        values.push_back(r.value);
    EXPECT_EQ(values, (std::vector<int>{5, 9}));
}

}  // namespace
