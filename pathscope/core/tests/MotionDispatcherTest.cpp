// Morphel's notifications in the main window: records to the scene's lists, counters, marks and the text channel.

#include "CMotionDispatcher.h"
#include "CRenderScene.h"
#include "IMotionDataWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

class FakeWindow final : public IMotionDataWindow {
public:
    bool Exists() const override { return exists; }
    void Recreate() override
    {
        exists = true;
        text.clear();
        ++created;
    }
    void Append(std::string_view more) override { text += more; }
    void Clear() override { text.clear(); }
    bool exists = false;
    int created = 0;
    std::string text;
};

// Every coordinate, angle and size is finite, so each record type has usable geometry. The cases
// below expect the start Z of 3 to be stored as -3, and the drill's zTop of 0.5 and zBottom of -1
// to be stored unchanged.
MotionRecord Record(int type, int kind = 3)
{
    MotionRecord r;
    r.type = type;
    r.kind = kind;
    r.start = {1, 2, 3};
    r.end = {4, 5, 6};
    r.centreX = 1;
    r.centreY = 2;
    r.radius = 1;
    r.startAngle = 0;
    r.endAngle = 90;
    r.angleStep = 0.5;
    r.drillX = 7;
    r.drillY = 8;
    r.zTop = 0.5;
    r.zBottom = -1;
    r.diameter = 0.25;
    r.number = 4;
    r.first = {1, 1, 0};
    r.second = {2, 1, 0};
    return r;
}

// The result is seeded with -7 so that a test can tell whether the dispatcher wrote it. Every call
// made through this helper expects the notification to be reported as handled.
long Send(CMotionDispatcher& dispatcher, unsigned code, int subcode, MotionBlock* block = nullptr)
{
    MorphelNotify notify;
    notify.code = code;
    notify.subcode = subcode;
    notify.block = block;
    long result = -7;
    EXPECT_TRUE(dispatcher.OnMorphelNotify(notify, result));
    return result;
}

// The records vector is taken by value, so records.data() stays valid for the whole call. The
// dispatcher is expected to answer 0 and to set block.count to 0 once it has taken the records.
void Dispatch(CMotionDispatcher& dispatcher, std::vector<MotionRecord> records)
{
    MotionBlock block{static_cast<unsigned>(records.size()), records.data()};
    EXPECT_EQ(Send(dispatcher, MorphelCode::kMotion, MorphelSubcode::kMotion, &block), 0);
    EXPECT_EQ(block.count, 0u);
}

// The sizes of the scene's five lists, in a fixed order, so that one defaulted == compares the
// whole scene.
struct Lists {
    std::size_t slews, cuts, points, drills, gangDrills;
    bool operator==(const Lists&) const = default;
};

Lists Sizes(const CRenderScene& scene)
{
    return {scene.Slews().size(), scene.Cuts().size(), scene.Points().size(), scene.Drills().size(),
            scene.GangDrills().size()};
}

TEST(MotionDispatcherTest, RecordTypesToListsCountersAndZSigns)
{
    using C = CMotionDispatcher;
    struct Case {
        int type;
        int kind;
        Lists lists;
        int counter;  // -1: none
        int segmentKind;
        double storedZ;  // Z of the element's start (moves, arcs) or of the point, or the drill's top
    };
    // For example, type 1 goes to the slews with kSlewMoves when its kind is 0, and to the cuts
    // with kLines when its kind is 3. Type 12 behaves like type 1 with kind 0, the unknown type 99
    // still lands in the slews with no counter, type 7 becomes a point, and type 16 becomes a
    // drill.
    const std::vector<Case> cases = {
        {1, 0, {1, 0, 0, 0, 0}, C::kSlewMoves, 0, -3},
        {1, 3, {0, 1, 0, 0, 0}, C::kLines, 0, -3},
        {2, 3, {0, 1, 0, 0, 0}, C::kArcSegments, 1, -3},
        {3, 3, {0, 1, 0, 0, 0}, C::kHelixSegments, 2, -3},
        {4, 3, {0, 1, 0, 0, 0}, C::kSplineSegments, 3, -3},
        {5, 3, {0, 1, 0, 0, 0}, C::kBezierSegments, 4, -3},
        {6, 3, {0, 1, 0, 0, 0}, C::kArcs, 1, -3},
        {7, 3, {0, 0, 1, 0, 0}, -1, 0, -3},
        {11, 3, {0, 1, 0, 0, 0}, -1, 0, -3},
        {12, 0, {1, 0, 0, 0, 0}, C::kSlewMoves, 0, -3},
        {13, 3, {0, 1, 0, 0, 0}, C::k3DArcSegments, 2, -3},
        {14, 3, {0, 1, 0, 0, 0}, C::kPeckDrills, 0, -3},
        {15, 3, {0, 1, 0, 0, 0}, -1, 0, -3},
        {16, 3, {0, 0, 0, 1, 0}, -1, 0, 0.5},
        {99, 0, {1, 0, 0, 0, 0}, -1, 0, -3},
    };
    for (const Case& c : cases) {
        // A fresh scene and dispatcher for each case, so the counters and lists start empty.
        CRenderScene scene;
        CMotionDispatcher dispatcher(scene, nullptr);
        Dispatch(dispatcher, {Record(c.type, c.kind)});
        EXPECT_EQ(Sizes(scene), c.lists) << "type " << c.type;
        // Every counter other than the case's own must stay at 0, so one record raises at most one
        // counter.
        for (int counter = 0; counter < C::kCounterCount; ++counter)
            EXPECT_EQ(dispatcher.Count(static_cast<C::Counter>(counter)), counter == c.counter ? 1 : 0)
                << "type " << c.type << " counter " << counter;
        // Points carry no start or segment kind; only their Z and a value of 0 are checked.
        if (c.lists.points) {
            EXPECT_EQ(scene.Points()[0].z, c.storedZ);
            EXPECT_EQ(scene.Points()[0].value, 0);
            continue;
        }
        const CPreviewElement& e = c.lists.slews ? scene.Slews()[0] : c.lists.cuts ? scene.Cuts()[0] : scene.Drills()[0];
        EXPECT_EQ(e.start[2], c.storedZ) << "type " << c.type;
        EXPECT_EQ(e.segmentKind, c.segmentKind) << "type " << c.type;
        // Drills are expected to carry kind 0 even though the record's kind is 3.
        EXPECT_EQ(e.kind, c.lists.drills ? 0 : c.kind) << "type " << c.type;
    }
}

TEST(MotionDispatcherTest, DetailDrillsAndGangDrillsOnlyWithVerboseDrills)
{
    // With verboseDrills off, only the type 16 drill is kept. With it on, types 17 and 18 add one
    // uncounted drill and one gang drill.
    for (bool verbose : {false, true}) {
        RenderSettings settings;
        settings.verboseDrills = verbose;
        CRenderScene scene(settings);
        CMotionDispatcher dispatcher(scene, nullptr);
        Dispatch(dispatcher, {Record(16), Record(17), Record(18)});
        ASSERT_EQ(scene.Drills().size(), verbose ? 2u : 1u);
        EXPECT_EQ(scene.Drills()[0].counted, 1);
        // 0.125 is half of the record's 0.25 diameter.
        EXPECT_EQ(scene.Drills()[0].parameters[0], 0.125);
        // Unlike the start Z of moves, the drill's zBottom of -1 arrives unnegated.
        EXPECT_EQ(scene.Drills()[0].end[2], -1.0) << "drills keep Z";
        EXPECT_EQ(scene.Drills()[0].number, 4);
        if (verbose) {
            EXPECT_EQ(scene.Drills()[1].counted, 0);
        }
        EXPECT_EQ(scene.GangDrills().size(), verbose ? 1u : 0u);
    }
}

TEST(MotionDispatcherTest, MarksCountersAndRasterFlags)
{
    CRenderScene scene;
    CMotionDispatcher dispatcher(scene, nullptr);
    Dispatch(dispatcher, {Record(1), Record(6)});
    EXPECT_TRUE(dispatcher.MotionSeen());
    EXPECT_FALSE(dispatcher.StartSeen());
    // A job start sets its mark and zeroes every counter, but leaves the elements already in the
    // scene.
    EXPECT_EQ(Send(dispatcher, MorphelCode::kMotion, MorphelSubcode::kJobStart), 0);
    EXPECT_TRUE(dispatcher.StartSeen());
    EXPECT_EQ(dispatcher.Count(CMotionDispatcher::kLines), 0) << "2004 zeroes the counters";
    EXPECT_EQ(scene.Cuts().size(), 2u) << "but not the scene";
    Send(dispatcher, MorphelCode::kMotion, MorphelSubcode::kJobEnd);
    EXPECT_TRUE(dispatcher.EndSeen());
    // The X and Y raster directions switch one flag back and forth. A bottom-up subcode sets
    // BottomUp, and an unrelated raster subcode leaves it set.
    Send(dispatcher, MorphelCode::kMotion, MorphelSubcode::kRasterAlongX);
    EXPECT_TRUE(dispatcher.Turned());
    Send(dispatcher, MorphelCode::kMotion, MorphelSubcode::kRasterAlongY);
    EXPECT_FALSE(dispatcher.Turned());
    Send(dispatcher, MorphelCode::kMotion, MorphelSubcode::kRasterBottomUp);
    EXPECT_TRUE(dispatcher.BottomUp());
    Send(dispatcher, MorphelCode::kMotion, MorphelSubcode::kRasterOther);
    EXPECT_TRUE(dispatcher.BottomUp());
    // A one-row raster of two pixels opened by type 8 and closed by type 10. The image keeps the
    // bottom-up state it was opened with, while the dispatcher's flag is cleared.
    MotionRecord begin = Record(8);
    begin.resolutionX = begin.resolutionY = 1;
    begin.pixelsPerRow = 2;
    begin.rows = 1;
    Dispatch(dispatcher, {begin, Record(10)});
    EXPECT_FALSE(dispatcher.BottomUp()) << "a raster end clears it";
    ASSERT_EQ(scene.RasterImages().size(), 1u);
    EXPECT_TRUE(scene.RasterImages()[0].bottomUp);
    // ClearMarks resets the start, motion and end marks together.
    dispatcher.ClearMarks();
    EXPECT_FALSE(dispatcher.StartSeen() || dispatcher.MotionSeen() || dispatcher.EndSeen());
    MotionRecord extents = Record(19);
    Dispatch(dispatcher, {extents});
    EXPECT_EQ(scene.JobExtents()[0], 4.0);
}

TEST(MotionDispatcherTest, EmptyBlocksAndUnknownSubcodesChangeNothingMore)
{
    CRenderScene scene;
    CMotionDispatcher dispatcher(scene, nullptr);
    // A block with no records still sets the motion mark, but adds nothing to the scene.
    MotionBlock empty{0, nullptr};
    Send(dispatcher, MorphelCode::kMotion, MorphelSubcode::kMotion, &empty);
    EXPECT_TRUE(dispatcher.MotionSeen());
    EXPECT_FALSE(dispatcher.StartSeen() || dispatcher.EndSeen());
    EXPECT_EQ(Sizes(scene), (Lists{0, 0, 0, 0, 0}));
    // The unknown subcode 2042 is sent on both channels. The handled flag is not checked, only
    // that the scene stays empty.
    for (unsigned code : {MorphelCode::kMotion, MorphelCode::kText}) {
        MorphelNotify notify;
        notify.code = code;
        notify.subcode = 2042;
        long result = -7;
        dispatcher.OnMorphelNotify(notify, result);
    }
    EXPECT_EQ(Sizes(scene), (Lists{0, 0, 0, 0, 0}));
    MorphelNotify other;
    // A code that is neither channel is not handled, so even a job-start subcode on it sets no
    // mark.
    other.code = 77;
    other.subcode = MorphelSubcode::kJobStart;
    long result = -7;
    EXPECT_FALSE(dispatcher.OnMorphelNotify(other, result)) << "the channel is the code";
    EXPECT_FALSE(dispatcher.StartSeen());
}

TEST(MotionDispatcherTest, NonFiniteRecordsAreLeftOut)
{
    CRenderScene scene;
    CMotionDispatcher dispatcher(scene, nullptr);
    std::vector<MotionRecord> records;
    for (int type : {1, 6, 7, 16, 18, 19, 3}) {
        MotionRecord r = Record(type);
        // NaN goes into start X, end Y, the centre, the drill position and the first point at
        // once, for each of the seven types.
        r.start.x = r.centreX = r.drillX = r.first.x = r.end.y = std::nan("");
        records.push_back(r);
    }
    MotionRecord infiniteArc = Record(6);
    infiniteArc.radius = INFINITY;
    records.push_back(infiniteArc);
    Dispatch(dispatcher, records);
    EXPECT_EQ(Sizes(scene), (Lists{0, 0, 0, 0, 0}));
    // -1e11 remains the second extent, so the type 19 record with non-finite values did not update
    // the job extents.
    EXPECT_EQ(scene.JobExtents()[1], -1e11);
    // The arc rejected for its infinite radius is not counted either.
    EXPECT_EQ(dispatcher.Count(CMotionDispatcher::kArcs), 0);
}

TEST(MotionDispatcherTest, TextChannelFeedsTheMotionDataWindow)
{
    CRenderScene scene;
    FakeWindow window;
    CMotionDispatcher dispatcher(scene, &window);
    MorphelNotify text;
    text.code = MorphelCode::kText;
    text.subcode = MorphelSubcode::kText;
    text.text = "1.000 2.000 AC\r\nmore beyond the length";
    // 16 covers exactly "1.000 2.000 AC\r\n", 14 characters plus CR LF, so the rest of the string
    // must not be appended.
    text.textLength = 16;
    long result = -7;
    // Before any text-begin notification no window exists, so the text is left to the default
    // handling.
    EXPECT_FALSE(dispatcher.OnMorphelNotify(text, result)) << "no window yet: the default handling";
    MorphelNotify begin;
    begin.code = MorphelCode::kText;
    begin.subcode = MorphelSubcode::kTextBegin;
    // Text-begin recreates the window (created becomes 1), yet is itself reported as unhandled.
    EXPECT_FALSE(dispatcher.OnMorphelNotify(begin, result));
    EXPECT_EQ(window.created, 1);
    EXPECT_TRUE(dispatcher.OnMorphelNotify(text, result));
    // The result is the number of characters taken.
    EXPECT_EQ(result, 16);
    EXPECT_EQ(window.text, "1.000 2.000 AC\r\n");
    text.text = "short";
    // A length of 40 is longer than "short", and only "short" is expected to be appended.
    text.textLength = 40;
    EXPECT_TRUE(dispatcher.OnMorphelNotify(text, result));
    EXPECT_EQ(window.text, "1.000 2.000 AC\r\nshort");
    MorphelNotify clear;
    clear.code = MorphelCode::kText;
    clear.subcode = MorphelSubcode::kTextClear;
    dispatcher.OnMorphelNotify(clear, result);
    EXPECT_EQ(window.text, "");
}

}  // namespace
