/*
 * Unit tests for the contour type. Each test builds contours from helper-made lines, arcs, squares
 * and polygons, drives one behaviour and reads the result back through the public accessors. The
 * behaviours covered are appending, reversal, nested hole contours, copying, bounds, transforms,
 * queries, drawing, error logging and G-code output. Most expectations are written in travel
 * order, the order First/Next walk, rather than in stored order. The nesting tests share a fixture
 * holding a 10-unit square with two holes. The logging tests share a fixture that points the
 * contour error log at a throwaway folder and detaches it afterwards.
 */
#include "GeomTestHelpers.h"

#include "CContourOperation.h"
#include "CErrorLog.h"
#include "CRectilinearShape.h"
#include "CToolDefinition.h"
#include "CWriterState.h"
#include "ContourErrorLog.h"
#include "IGeomDrawSink.h"

#include <cmath>
#include <filesystem>
#include <functional>
#include <fstream>
#include <limits>
#include <sstream>

namespace {

// First resets the contour's own cursor and Next advances it. A walk is only meaningful if nothing
// else walks the same contour in the meantime.
std::vector<CGeomElement*> Traversal(CContour& contour)
{
    std::vector<CGeomElement*> order;
    for (CGeomElement* e = contour.First(); e; e = contour.Next())
        order.push_back(e);
    return order;
}

// Start points follow travel order, so after Reverse they are the starts of the reversed elements.
std::vector<CPoint3D> StartPoints(CContour& contour)
{
    std::vector<CPoint3D> points;
    for (CGeomElement* e : Traversal(contour))
        points.push_back(e->StartPoint());
    return points;
}

// Compares only x and y, within 1e-12. ASSERT_EQ on the sizes stops the loop before it can index
// past the shorter list.
void ExpectSamePoints(const std::vector<CPoint3D>& actual, const std::vector<CPoint3D>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        // Labels any failure with the index of the mismatching point.
        SCOPED_TRACE(i);
        EXPECT_POINT_NEAR(actual[i], expected[i].x, expected[i].y, 1e-12);
    }
}

TEST(Contour, AppendMovesAStartOntoThePreviousEnd)
{
    CContour contour;
    ASSERT_TRUE(contour.AppendElement(Line(0, 0, 1, 0)));
    // The gap of 1e-5 after the first line's end at x=1 is above 1e-6, so this start is moved onto
    // (1,0).
    ASSERT_TRUE(contour.AppendElement(Line(1.00001, 0, 2, 0)));
    ASSERT_TRUE(contour.AppendElement(Line(2 + 1e-7, 0, 3, 0))); // below 1e-6: left as it is
    ExpectSamePoints(StartPoints(contour), {{0, 0, 0}, {1, 0, 0}, {2 + 1e-7, 0, 0}});
    EXPECT_POINT_NEAR(contour.StartPoint(), 0, 0, 0);
    EXPECT_POINT_NEAR(contour.EndPoint(), 3, 0, 0);
    // The box grows with each appended element, here out to the last end at x=3.
    EXPECT_POINT_NEAR(contour.GetBounds().Max(), 3, 0, 0);
}

TEST(Contour, RefusesNestedContoursAndNaNElementsOnAppend)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    CContour contour;
    contour.Absorb(Line(0, 0, 1, 0));
    EXPECT_FALSE(contour.AppendElement(std::make_unique<CContour>()));
    EXPECT_FALSE(contour.AppendElement(Line(1, 0, nan, 0)));
    EXPECT_FALSE(contour.Absorb(Line(nan, 0, 2, 0)));
    EXPECT_FALSE(contour.Absorb(nullptr));
    // Every refused call must leave the contour as it was: one element, length 1, ending at (1,0).
    EXPECT_EQ(contour.ElementCount(), 1u);
    EXPECT_DOUBLE_EQ(contour.Length(), 1.0);
    EXPECT_POINT_NEAR(contour.EndPoint(), 1, 0, 0);
}

TEST(Contour, SignedAreaFollowsTheDirection)
{
    auto square = Square(0, 0, 1);
    EXPECT_DOUBLE_EQ(square->SignedArea(), 1.0);
    square->Reverse();
    EXPECT_DOUBLE_EQ(square->SignedArea(), -1.0);

    // A tiny area is recomputed each time, not piled up in the cache.
    auto tiny = Square(0, 0, 0.005);
    // 0.005 × 0.005 = 0.000025; the second call must return the same value as the first.
    EXPECT_NEAR(tiny->SignedArea(), 0.000025, 1e-15);
    EXPECT_NEAR(tiny->SignedArea(), 0.000025, 1e-15);
}

TEST(Contour, ReversingTwiceRestoresOrderFlagsAndArea)
{
    CContour contour;
    contour.Absorb(Line(0, 0, 2, 0));
    contour.Absorb(Line(2, 0, 2, 1));
    // Arc about (1,1) with radius 1 from angle 0 to π/2. It runs from (2,1) to (1,2), continuing
    // from where the second line ends.
    contour.Absorb(Arc(1, 1, 1, 0, kPi / 2, true));
    std::vector<CGeomElement*> order = Traversal(contour);
    std::vector<CPoint3D> starts = StartPoints(contour);
    CPoint3D end = contour.EndPoint();
    std::uint8_t flags = contour.Flags();
    double area = contour.SignedArea();

    contour.Reverse();
    std::vector<CGeomElement*> reversed = Traversal(contour);
    EXPECT_EQ(reversed, std::vector<CGeomElement*>(order.rbegin(), order.rend()));
    EXPECT_TRUE(contour.IsReversed());
    // The contour's own start must equal the old end exactly; the first element's start is allowed
    // a small tolerance.
    EXPECT_POINT_NEAR(contour.StartPoint(), end.x, end.y, 0);
    EXPECT_POINT_NEAR(reversed.front()->StartPoint(), end.x, end.y, 1e-12);
    EXPECT_DOUBLE_EQ(contour.SignedArea(), -area);

    contour.Reverse();
    EXPECT_EQ(Traversal(contour), order);
    ExpectSamePoints(StartPoints(contour), starts);
    EXPECT_EQ(contour.Flags(), flags);
    EXPECT_DOUBLE_EQ(contour.SignedArea(), area);
}

TEST(Contour, CopyOfAReversedContourTravelsTheSameWay)
{
    auto source = Polygon({{0, 0, 0}, {3, 0, 0}, {3, 2, 0}, {0, 2, 0}});
    source->Reverse();
    CContour copy(*source);
    ExpectSamePoints(StartPoints(copy), StartPoints(*source));
    EXPECT_TRUE(copy.IsReversed());
    EXPECT_DOUBLE_EQ(copy.SignedArea(), source->SignedArea());

    // Copying over a contour replaces its elements.
    auto target = Square(10, 10, 1);
    ASSERT_TRUE(target->CopyFrom(*source));
    EXPECT_EQ(target->ElementCount(), 4u);
    // CopyFrom refuses a source that is a plain line rather than a contour.
    EXPECT_FALSE(target->CopyFrom(*Line(0, 0, 1, 0)));
}

TEST(Contour, ClosestPointAtACornerIsTheStartOfTheFollowingElement)
{
    auto square = Square(0, 0, 1);
    CPoint3D closest;
    double distance = 0;
    // (1.1,−0.1) lies beyond the corner (1,0), at distance √(0.1²+0.1²) = √0.02. The corner is
    // reported as the start of the next side.
    EXPECT_EQ(square->ClosestPoint({1.1, -0.1, 0}, closest, distance), kClosestAtStart);
    EXPECT_POINT_NEAR(closest, 1, 0, 0);
    EXPECT_NEAR(distance, std::sqrt(0.02), 1e-12);
    // (0.5,0.2) projects onto the bottom side at (0.5,0), which lies strictly inside that side.
    EXPECT_EQ(square->ClosestPoint({0.5, 0.2, 0}, closest, distance), kClosestInside);
    EXPECT_POINT_NEAR(closest, 0.5, 0, 1e-12);
}

TEST(Contour, EmptyContourHasNoLengthAndWritesNothing)
{
    CContour empty;
    EXPECT_EQ(empty.Length(), 0.0);
    EXPECT_EQ(empty.First(), nullptr);
    EXPECT_EQ(empty.Next(), nullptr);
    EXPECT_EQ(empty.RemoveFirst(), nullptr);
    CWriterState state;
    MemoryFile file;
    empty.WriteNative(file.get(), state);
    empty.WriteGCode(file.get(), state);
    EXPECT_EQ(file.Text(), "");
    // After RecomputeBounds, an empty contour's box maximum reads as the origin in x and y. The
    // bounds test further down shows a box left untouched keeping the empty sentinel values.
    empty.RecomputeBounds();
    EXPECT_POINT_NEAR(empty.GetBounds().Max(), 0, 0, 0);
}

// An outer square with two holes nested in it: holes come first in travel order, in the order they were nested.
class NestedContours : public ::testing::Test {
protected:
    // Raw pointers are taken before ownership moves into outer. They stay valid for as long as
    // outer lives, which is the whole test.
    NestedContours()
    {
        outer = Square(0, 0, 10);
        auto first = Square(1, 1, 2);
        auto second = Square(5, 5, 2);
        hole1 = first.get();
        hole2 = second.get();
        outer->AddNestedContour(std::move(first));
        outer->AddNestedContour(std::move(second));
    }
    std::unique_ptr<CContour> outer;
    CContour* hole1 = nullptr;
    CContour* hole2 = nullptr;
};

// The six elements are two holes followed by four sides.
TEST_F(NestedContours, TraverseBeforeTheOwnElements)
{
    std::vector<CGeomElement*> order = Traversal(*outer);
    ASSERT_EQ(order.size(), 6u);
    EXPECT_EQ(order[0], hole1);
    EXPECT_EQ(order[1], hole2);
    EXPECT_FALSE(order[2]->IsContour());
    // 40 is the perimeter and 100 the area of the 10-unit square alone.
    EXPECT_DOUBLE_EQ(outer->Length(), 40.0); // nested contours are not part of the outline
    EXPECT_DOUBLE_EQ(outer->SignedArea(), 100.0);

    std::vector<CGeomElement*> backward;
    for (CGeomElement* e = outer->Last(); e; e = outer->Prev())
        backward.push_back(e);
    // Walking backward with Last/Prev must give exactly the mirror of the forward walk.
    EXPECT_EQ(backward, std::vector<CGeomElement*>(order.rbegin(), order.rend()));
}

TEST_F(NestedContours, ReversedOuterPutsANewHoleBeforeItsOwnElements)
{
    // Reversing turns the travel order round, holes and all; a hole nested afterwards still leads the outline.
    outer->Reverse();
    auto third = Square(7, 1, 1);
    CContour* hole3 = third.get();
    outer->AddNestedContour(std::move(third));
    std::vector<CGeomElement*> order = Traversal(*outer);
    // Seven elements: the new hole, the four reversed sides, then the old holes in reverse.
    ASSERT_EQ(order.size(), 7u);
    EXPECT_EQ(order[0], hole3);
    EXPECT_FALSE(order[1]->IsContour());
    EXPECT_EQ(order[5], hole2);
    EXPECT_EQ(order[6], hole1);

    // NormaliseOrder clears the reversed flag but must leave the travel order unchanged.
    outer->NormaliseOrder();
    EXPECT_FALSE(outer->IsReversed());
    EXPECT_EQ(Traversal(*outer), order);
}

TEST_F(NestedContours, TakenOutInTravelOrderLeavingTheOutline)
{
    // The holes come out in travel order and leave only the four sides behind.
    auto nested = outer->TakeNestedContours();
    ASSERT_EQ(nested.size(), 2u);
    EXPECT_EQ(nested[0].get(), hole1);
    EXPECT_EQ(nested[1].get(), hole2);
    EXPECT_EQ(outer->ElementCount(), 4u);
}

TEST_F(NestedContours, AbsorbedContourKeepsItsHolesNested)
{
    CContour target;
    outer->SetFlags(outer->Flags() | GeomFlags::kMarker);
    target.SetFlags(GeomFlags::kMarker);
    // Absorbing a contour with holes brings in all six elements, and its holes still lead the
    // travel order.
    ASSERT_TRUE(target.Absorb(std::move(outer)));
    EXPECT_EQ(target.ElementCount(), 6u);
    EXPECT_EQ(target.First(), hole1);
    EXPECT_TRUE(target.HasFlag(GeomFlags::kMarker));

    CContour plain;
    plain.SetFlags(GeomFlags::kMarker);
    plain.Absorb(Square(0, 0, 1));
    // The marker survives only when the absorbed contour carries it too. Here the absorbed square
    // has none, so the target loses its own marker.
    EXPECT_FALSE(plain.HasFlag(GeomFlags::kMarker));
}

TEST_F(NestedContours, CopyWithoutChildrenDropsTheHoles)
{
    outer->SetChildrenOrdered(1);
    CContour copy;
    // With these Assign arguments only the four sides come across, and ChildrenOrdered falls back
    // to 0 even though the source had 1.
    ASSERT_TRUE(copy.Assign(outer.get(), true, false, false, false, false));
    EXPECT_EQ(copy.ElementCount(), 4u);
    EXPECT_EQ(copy.ChildrenOrdered(), 0);

    CContour full(*outer);
    EXPECT_EQ(full.ElementCount(), 6u);
    EXPECT_TRUE(full.IsEqual(*outer, false));
    // The copy constructor copies the holes deeply: an equal contour, but with new element
    // objects.
    EXPECT_NE(full.First(), hole1); // a deep copy
}

// Where a nested contour lands after the outline has been reversed, normalised, copied, drained or had its
// holes taken out. The own lines and arcs are one run in the stored order, so a line appended while a hole
// trails that run joins the run, before the hole. A script is read a word at a time: a digit appends a line of that length at the stored tail
// (from where that tail ends, so that no start is moved), a capital nests a square of that name, and
// r reverses, n normalises the order, c replaces the outline by a copy of it, f drops the first element in
// travel order, t takes the nested contours out and nests them again in the order they came out.
// The result is the travel order: a line by its length, a nested contour by its name.
TEST(Contour, NestedContourLandsBeforeTheOwnElementsWhateverWasDoneBefore)
{
    struct Case {
        const char* script;
        const char* travel;
    };
    // Example: "1 2 A" travels A 1 2; r turns this into 2 1 A; B is nested ahead of the outline,
    // giving B 2 1 A.
    const Case cases[] = {
        {"1 2 A B", "A B 1 2"},
        {"1 2 A r B", "B 2 1 A"},
        // A hole nested while reversed trails the own elements once turned back and appended to.
        {"1 r A r 2 B", "B 1 2 A"},
        {"1 r A r 2 B r C", "A C 2 1 B"},
        {"A B r C r 1 D", "C A B D 1"},
        {"1 2 A B r C t D", "C B A D 2 1"},
        {"1 2 A B t C", "A B C 1 2"},
        {"1 2 A r B n C", "B C 2 1 A"},
        {"1 2 A r c B", "B 2 1 A"},
        {"1 r A r 2 c r B", "A B 2 1"},
        {"1 2 A c B", "A B 1 2"},
        {"1 r A r 2 f B", "B 2 A"},
        {"1 2 A r f C", "C 1 A"},
        {"1 r A r 2 r f B", "B 2 1"},
        {"1 A r f f B", "B"},
        {"1 A f f B 2 C", "B C 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        auto outline = std::make_unique<CContour>();
        std::istringstream words(c.script);
        for (std::string word; words >> word;) {
            const char op = word[0];
            if (op >= '1' && op <= '9') {
                // The stored tail is First in travel order while reversed and Last otherwise. An
                // empty outline starts its line at the origin.
                CGeomElement* tail = outline->IsReversed() ? outline->First() : outline->Last();
                CPoint3D from = tail ? tail->EndPoint() : CPoint3D{};
                ASSERT_TRUE(outline->AppendElement(Line(from.x, from.y, from.x + (op - '0'), from.y)));
            } else if (op >= 'A' && op <= 'Z') {
                // Squares are spaced 20 apart in x, so each name gets its own hole.
                auto hole = Square(20.0 * (op - 'A'), 50, 1);
                hole->EditDetails().name = word;
                ASSERT_TRUE(outline->AddNestedContour(std::move(hole)));
            } else if (op == 'r') {
                outline->Reverse();
            } else if (op == 'n') {
                outline->NormaliseOrder();
            } else if (op == 'c') {
                // The copy constructor must reproduce both the stored order and the reversed flag,
                // or later words would land elsewhere.
                outline = std::make_unique<CContour>(*outline);
            } else if (op == 'f') {
                ASSERT_TRUE(outline->RemoveFirst());
            } else if (op == 't') {
                // Taking the holes out and nesting them again must preserve their order relative
                // to the outline.
                for (auto& hole : outline->TakeNestedContours())
                    outline->AddNestedContour(std::move(hole));
            } else {
                FAIL() << "unknown word " << word;
            }
        }
        std::string travel;
        for (CGeomElement* e = outline->First(); e; e = outline->Next()) {
            if (!travel.empty())
                travel += ' ';
            // Line lengths are whole numbers from 1 to 9, so rounding gives back the digit
            // exactly.
            travel += e->IsContour() ? static_cast<CContour*>(e)->Details().name : std::to_string(std::lround(e->Length()));
        }
        EXPECT_EQ(travel, c.travel);
    }
}

TEST(Contour, BoundsOnlyCopyKeepsTheCentreAndHeight)
{
    // x spans 0..4 and y 0..2, so the centre is (2,1); z spans −1..3.
    auto source = Polygon({{0, 0, -1}, {4, 0, -1}, {4, 2, 3}});
    CContour copy;
    ASSERT_TRUE(copy.Assign(source.get(), false, false, false, true, false));
    // With these Assign arguments no elements are copied. The box collapses to the centre in x and
    // y but keeps the source's full z range.
    EXPECT_EQ(copy.ElementCount(), 0u);
    EXPECT_POINT_NEAR(copy.GetBounds().Min(), 2, 1, 0);
    EXPECT_POINT_NEAR(copy.GetBounds().Max(), 2, 1, 0);
    EXPECT_EQ(copy.GetBounds().Min().z, -1);
    EXPECT_EQ(copy.GetBounds().Max().z, 3);
}

// A lone line's box and ends are worked out from its two points; wherever that would not give what the contour
// was given, bit for bit, they are kept as given.
TEST(Contour, TheBoxAndTheEndsReadBackAsTheyWereSetWhateverThePointsTell)
{
    constexpr double kNegativeZero = -0.0;
    // Builds a contour holding a single line made with AbsorbLine.
    auto stroke = [](CPoint3D from, CPoint3D to) {
        auto contour = std::make_unique<CContour>();
        contour->AbsorbLine(from, to);
        return contour;
    };
    const struct {
        const char* what;
        std::function<std::unique_ptr<CContour>()> make;
        CPoint3D min, max, start, end;
    } cases[] = {
        {"a lone line", [&] { return stroke({3, 1, 2}, {1, 4, 2}); }, {1, 1, 2}, {3, 4, 2}, {3, 1, 2}, {1, 4, 2}},
        {"turned round", [&] {
             auto c = stroke({3, 1, 2}, {1, 4, 2});
             c->Reverse();
             return c;
         },
         {1, 1, 2}, {3, 4, 2}, {1, 4, 2}, {3, 1, 2}},
        {"mirrored and moved as a plot's Y is inverted",
         [&] {
             auto c = stroke({3, 1, 2}, {1, 4, 2});
             // The y values 1 and 4 become −1 and −4, then 599 and 596 after the shift by 600. The
             // start is (3,599) and the end (1,596).
             c->Scale(1, -1, 1);
             c->Translate(0, 600, 0);
             return c;
         },
         {1, 596, 2}, {3, 599, 2}, {3, 599, 2}, {1, 596, 2}},
        {"its only line taken out: the box and the ends stay",
         [&] {
             auto c = stroke({3, 1, 2}, {1, 4, 2});
             // Removing the only element must keep the box and the ends as they were.
             c->RemoveFirst();
             return c;
         },
         {1, 1, 2}, {3, 4, 2}, {3, 1, 2}, {1, 4, 2}},
        {"empty and moved: the ends move from the origin",
         [&] {
             auto c = std::make_unique<CContour>();
             // The ends move from the origin to (5,6,7), while the box keeps the empty sentinel
             // values.
             c->Translate(5, 6, 7);
             return c;
         },
         {CBounds3D::kEmptyMin, CBounds3D::kEmptyMin, CBounds3D::kEmptyMin},
         {CBounds3D::kEmptyMax, CBounds3D::kEmptyMax, CBounds3D::kEmptyMax}, {5, 6, 7}, {5, 6, 7}},
        {"turned round and stored the other way: a zero corner keeps its sign",
         [&] {
             // The end's x is −0.0. After reversal it becomes the start, and its sign must survive
             // normalisation.
             auto c = stroke({0, 1, 0}, {kNegativeZero, 2, 0});
             c->Reverse();
             c->NormaliseOrder();
             return c;
         },
         {0, 1, 0}, {0, 2, 0}, {kNegativeZero, 2, 0}, {0, 1, 0}},
        {"another line absorbed",
         [&] {
             auto c = stroke({0, 0, 0}, {1, 1, 0});
             // The box grows to take in the second line's end (5,−2); the end becomes (5,−2).
             c->Absorb(stroke({1, 1, 0}, {5, -2, 0}));
             return c;
         },
         {0, -2, 0}, {5, 1, 0}, {0, 0, 0}, {5, -2, 0}},
        {"a line appended that does not start where the last one ends",
         [&] {
             auto c = stroke({0, 0, 0}, {1, 1, 0});
             // The expected box excludes (7,7), which agrees with the start having been moved onto
             // the previous end (1,1).
             c->AppendElement(std::make_unique<CLineSegment>(CPoint3D{7, 7, 0}, CPoint3D{2, 3, 0}));
             return c;
         },
         {0, 0, 0}, {2, 3, 0}, {0, 0, 0}, {2, 3, 0}},
        {"a contour nested in it",
         [&] {
             auto c = stroke({0, 0, 0}, {1, 1, 0});
             // The nested contour widens the box to (−4,0)–(1,3), but the start and end remain the
             // outline's own.
             c->AddNestedContour(stroke({-4, 2, 0}, {-3, 3, 0}));
             return c;
         },
         {-4, 0, 0}, {1, 3, 0}, {0, 0, 0}, {1, 1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<CContour> contour = c.make();
        const CBounds3D box = contour->GetBounds();
        // Values are compared exactly. The sign of x is checked separately because −0.0 == 0.0
        // compares true.
        for (auto [got, want] : {std::pair{box.Min(), c.min}, std::pair{box.Max(), c.max},
                                 std::pair{contour->StartPoint(), c.start}, std::pair{contour->EndPoint(), c.end}}) {
            EXPECT_EQ(got.x, want.x);
            EXPECT_EQ(got.y, want.y);
            EXPECT_EQ(got.z, want.z);
            EXPECT_EQ(std::signbit(got.x), std::signbit(want.x));
        }
    }
}

TEST(Contour, CopyTakesToolsOperationsAndShape)
{
    CToolDefinition tool;
    auto source = Square(0, 0, 1);
    // Tools are held by pointer; the copy must point at this same tool object.
    source->tools.push_back(&tool);
    auto operation = std::make_unique<CContourOperation>();
    operation->path = Square(0, 0, 1);
    source->AddOperation(std::move(operation));
    auto shape = std::make_unique<CRectilinearShape>(3, 2);
    // Sets the fifth of the 3 × 2 cells, which the copy must carry over.
    shape->cells[4] = 1;
    source->SetShape(std::move(shape));

    CContour copy(*source);
    ASSERT_EQ(copy.tools.size(), 1u);
    EXPECT_EQ(copy.tools[0], &tool);
    ASSERT_EQ(copy.Operations().size(), 1u);
    // The operation is copied together with its own path object, not shared with the source.
    EXPECT_NE(copy.Operations()[0]->path.get(), source->Operations()[0]->path.get());
    ASSERT_TRUE(copy.Shape());
    EXPECT_EQ(copy.Shape()->cells[4], 1);
    // The shape is copied as a distinct object that keeps the cell value.
    EXPECT_NE(copy.Shape(), source->Shape());
}

TEST(Contour, TransformsCarryBoundsEndsAndArea)
{
    // A right triangle with legs 2 and 1.
    auto contour = Polygon({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}});
    double area = contour->SignedArea();

    contour->Translate(10, 20, 0);
    EXPECT_POINT_NEAR(contour->StartPoint(), 10, 20, 0);
    // After translating by (10,20) the box spans (10,20)–(12,21).
    EXPECT_POINT_NEAR(contour->GetBounds().Max(), 12, 21, 0);

    contour->Scale(1, -1, 1); // a mirror: the box stays a box, the area changes sign
    EXPECT_POINT_NEAR(contour->GetBounds().Min(), 10, -21, 0);
    EXPECT_POINT_NEAR(contour->GetBounds().Max(), 12, -20, 0);
    EXPECT_DOUBLE_EQ(contour->SignedArea(), -area);

    // The expected values show (x, y) mapped to (−y, x). The start (10,−20) becomes (20,10), and
    // the box (10,−21)–(12,−20) becomes (20,10)–(21,12).
    contour->Rotate(1, 0, 0, 0);
    EXPECT_POINT_NEAR(contour->StartPoint(), 20, 10, 1e-12);
    EXPECT_POINT_NEAR(contour->GetBounds().Min(), 20, 10, 1e-12);
    EXPECT_POINT_NEAR(contour->GetBounds().Max(), 21, 12, 1e-12);
}

TEST(Contour, PointAtDistanceWalksTheElements)
{
    auto contour = Polygon({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}});
    CPoint3D p;
    ASSERT_TRUE(contour->PointAtDistance(3, p, false, false));
    // The perimeter is 8. Going 3 along covers the 2-unit bottom side and 1 unit up the right
    // side, ending at (2,1).
    EXPECT_POINT_NEAR(p, 2, 1, 1e-12);
    ASSERT_TRUE(contour->PointAtDistance(1, p, true, false));
    // With the first flag set, 1 unit lands at (0,1), one unit before the end (0,0) on the left
    // side.
    EXPECT_POINT_NEAR(p, 0, 1, 1e-12);
    // 9 exceeds the perimeter of 8, so no point is found.
    EXPECT_FALSE(contour->PointAtDistance(9, p, false, false));
    contour->Reverse();
    ASSERT_TRUE(contour->PointAtDistance(1, p, false, false));
    EXPECT_POINT_NEAR(p, 0, 1, 1e-12);
}

TEST(Contour, ScanLineAndIntersections)
{
    auto square = Square(0, 0, 1);
    std::vector<double> xs;
    square->IntersectScanLine(0.5, xs);
    // The line y=0.5 crosses the right side and then the left side, and the x values are reported
    // in that order.
    EXPECT_EQ(xs, (std::vector<double>{1, 0}));
    xs.clear();
    square->IntersectScanLine(1.5, xs);
    EXPECT_TRUE(xs.empty());

    CPoint3D p1, p2;
    // The vertical line x=0.5 running from y=−1 to 0.5 crosses only the bottom side.
    EXPECT_EQ(square->Intersect(*Line(0.5, -1, 0.5, 0.5), p1, p2), 1);
    EXPECT_EQ(square->Intersect(*Line(5, 5, 6, 6), p1, p2), 0);
}

TEST(Contour, IsEqualIgnoresWhereTheOutlineStarts)
{
    auto a = Polygon({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    auto b = Polygon({{1, 1, 0}, {0, 1, 0}, {0, 0, 0}, {1, 0, 0}});
    // b is the same square started at a different corner, so the two count as equal.
    EXPECT_TRUE(a->IsEqual(*b, false));
    b->Translate(0.5, 0, 0);
    EXPECT_FALSE(a->IsEqual(*b, false));
    // A contour never equals a plain line.
    EXPECT_FALSE(a->IsEqual(*Line(0, 0, 1, 0), false));
}

// Records what a contour draws.
class RecordingSink : public IGeomDrawSink {
public:
    void MoveTo(double x, double y, double) override { calls << "M" << x << "," << y << " "; }
    void LineTo(double x, double y, double) override { calls << "L" << x << "," << y << " "; }
    void Arc(double, double, double, double r, double from, double to) override
    {
        calls << "A" << r << ":" << from << ">" << to << " ";
    }
    void Circle(double x, double y, double, double r) override { calls << "C" << x << "," << y << "," << r << " "; }
    void Text(double x, double y, double, const std::wstring& text) override
    {
        calls << "T" << x << "," << y << ":" << std::string(text.begin(), text.end()) << " ";
    }
    std::ostringstream calls;
};

TEST(ContourDraw, LabelNestedFirstAndClockwiseArcsDrawnCounterclockwise)
{
    auto outer = Polygon({{0, 0, 0}, {4, 0, 0}, {4, 2, 0}});
    outer->number = 3;
    outer->EditDetails().name = "Outer";
    auto hole = std::make_unique<CContour>();
    hole->Absorb(Circle(1, 1, 0.5));
    outer->AddNestedContour(std::move(hole));
    auto open = std::make_unique<CContour>();
    open->Absorb(Arc(0, 0, 1, kPi / 2, 0, false));

    RecordingSink sink;
    CDrawState state{true};
    outer->Draw(&sink, state);
    open->Draw(&sink, state);
    // A MoveTo to each element's start precedes it, so the contour's first start appears twice.
    // The hole is drawn first, then the label at the box centre (2,1) as number[name]. The
    // clockwise arc from π/2 to 0 is recorded as running from 0 to 1.5708. Its start x is printed
    // as the tiny nonzero floating-point value of a unit arc's start at angle π/2.
    EXPECT_EQ(sink.calls.str(), "M1.5,1 M1.5,1 C1,1,0.5 T2,1:3[Outer] M0,0 M0,0 L4,0 M4,0 L4,2 M4,2 L0,0 "
                                "M6.12323e-17,1 M6.12323e-17,1 A1:0>1.5708 ");
}

TEST(ContourDraw, ToolMinusOneDrawsOnlyTheLabel)
{
    CToolDefinition hidden;
    hidden.toolNumber = -1;
    auto square = Square(0, 0, 2);
    square->tools.push_back(&hidden);
    square->number = 7;
    RecordingSink sink;
    CDrawState state{true};
    square->Draw(&sink, state);
    // A null sink must draw nothing and must not fail.
    square->Draw(nullptr, state);
    // Only the label at the box centre (1,1) is drawn; the outline is skipped.
    EXPECT_EQ(sink.calls.str(), "T1,1:7 ");
}

class ContourLogTest : public ::testing::Test {
protected:
    // A fixed, all-zero local time keeps timestamps out of the comparison. The log must be
    // detached in the destructor before its folder is removed.
    ContourLogTest()
    {
        std::filesystem::create_directories(folder);
        log.SetPath((folder / "ContourErrorLog.txt").string());
        log.SetLocalTimeSource([] { return std::tm{}; });
        SetContourErrorLog(&log);
    }
    ~ContourLogTest() override
    {
        SetContourErrorLog(nullptr);
        std::filesystem::remove_all(folder);
    }
    std::string Logged()
    {
        std::ifstream in(log.GetPath(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // The folder is named by the random seed and the fixture's address, so concurrent runs do not
    // share a log file.
    std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                   ("contour-log-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                    "-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    CErrorLog log;
};

TEST_F(ContourLogTest, SpecificsReportTheContour)
{
    CToolDefinition pen;
    pen.toolNumber = 3;
    pen.description = "Pen 3";
    CMaterialRecord material{"Oak"};
    CSheetRecord sheet{"Board", 2};
    auto square = Square(0, 0, 1);
    square->tools.push_back(&pen);
    square->EditDetails().dxfName = "Layer1";
    square->EditDetails().material = &material;
    square->EditDetails().sheet = &sheet;

    // The end point equals the start (0,0,0) because the square is closed.
    CContour::LogSpecifics(*square, "Broken");
    const std::string text =
        "Broken.\r\nContour Specifics:\r\nMaterial name : Oak.  Tools : 3 - [Pen 3]\r\nDXF name : Layer1.  "
        "Sheet : Board Sheet number : 2\r\nBounds : 1.0000 x 1.0000 Min(0.00, 0.00, 0.00) Max(1.00, 1.00, 0.00).  "
        "Entity Count : 4\r\nStart Point : (0.00, 0.00, 0.00).  End Point : (0.00, 0.00, 0.00)\r\n";
    // The expected entry is built with FormatEntry so that the entry's framing need not be spelled
    // out here.
    EXPECT_EQ(Logged(), log.FormatEntry(text, 0, 0, "", 0));
}

TEST_F(ContourLogTest, AFailingSinkIsLoggedAndDoesNotEscape)
{
    class ThrowingSink : public RecordingSink {
        // Throws a non-standard type from the second drawing call, after a MoveTo has succeeded.
        void LineTo(double, double, double) override { throw 42; }
    } sink;
    CDrawState state;
    EXPECT_NO_THROW(Square(0, 0, 1)->Draw(&sink, state));
    // Draw must catch the exception, log a generic message and report the contour line it was
    // drawing.
    EXPECT_NE(Logged().find("Unknown exception occured."), std::string::npos);
    EXPECT_NE(Logged().find("Contour Line:"), std::string::npos);
}

// A contour's own machining operations in G-code.
TEST(ContourGCode, OperationOfTheCurrentToolIsWritten)
{
    CToolDefinition tool;
    tool.toolNumber = 4;
    tool.toolKind = CContourOperation::kKindPathA;
    auto contour = Square(0, 0, 1);
    auto operation = std::make_unique<CContourOperation>();
    operation->tool = &tool;
    operation->path = Polygon({{2, 3, 0}, {4, 3, 0}, {4, 5, 0}});
    operation->compensationSide = 1;
    contour->AddOperation(std::move(operation));

    CWriterState state;
    state.currentTool = &tool;
    MemoryFile file;
    contour->WriteGCode(file.get(), state);
    // The sequence is a rapid move to the path start, M12, G41 for compensation side 1, and then
    // cutting moves. Each cutting move writes only the axis words that change, for example X4
    // alone because Y stays at 3. G40 and M22 close the sequence.
    EXPECT_EQ(file.Text(), "G00 X2.00000 Y3.00000\r\nM12\r\nG41\r\nG01 X4.00000\r\nG01 Y5.00000\r\n"
                           "G01 X2.00000 Y3.00000\r\nG40\r\nM22\r\n");
    // The writer state records which contour's operation was last written.
    EXPECT_EQ(state.operationContour, contour.get());

    // An operation of another tool is left for that tool's pass.
    CToolDefinition other;
    state.currentTool = &other;
    MemoryFile second;
    contour->WriteGCode(second.get(), state);
    EXPECT_EQ(second.Text(), "");
}

TEST(ContourGCode, OffsetStartOperationNeedsItsSwitch)
{
    CToolDefinition tool;
    tool.toolKind = CContourOperation::kKindOffsetStart;
    auto contour = Square(0, 0, 1);
    auto operation = std::make_unique<CContourOperation>();
    operation->tool = &tool;
    operation->path = Square(1, 1, 1);
    contour->AddOperation(std::move(operation));
    CWriterState state;
    state.currentTool = &tool;

    MemoryFile off;
    contour->WriteGCode(off.get(), state);
    // With its switch off, an offset-start operation writes nothing at all.
    EXPECT_EQ(off.Text(), "");

    contour->EditDetails().offsetEnabled = 1;
    contour->EditDetails().offsetPoint = {0.5, -0.5, 0};
    MemoryFile on;
    contour->WriteGCode(on.get(), state);
    // The path start (1,1) is shifted by the offset (0.5,−0.5) to give (1.5,0.5). Only the rapid
    // move and the two M codes are written, with no path moves.
    EXPECT_EQ(on.Text(), "G00 X1.50000 Y0.50000\r\nM12\r\nM22\r\n");
}

}  // namespace

namespace {

TEST(Contour, IsClosedWhenItEndsWhereItStarts)
{
    struct Case {
        const char* name;
        double gap;
        bool closed;
    };
    // A gap of 0.00005 still counts as closed and 0.0002 does not, so the tolerance lies between
    // the two.
    const Case cases[] = {{"closed", 0, true}, {"within the tolerance", 0.00005, true}, {"open", 0.0002, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CContour contour;
        contour.Absorb(Line(0, 0, 1, 0));
        contour.Absorb(Line(1, 0, 1, 1));
        contour.Absorb(Line(1, 1, c.gap, 0));
        EXPECT_EQ(contour.IsClosed(), c.closed);
    }
}

}  // namespace

namespace {

TEST(Contour, RotateByAngleTurnsAboutThePointAndIgnoresTinyAngles)
{
    auto square = Square(1, 0, 1);
    // An angle of 1e-7 leaves the start exactly where it was (the tolerance is 0).
    square->RotateByAngle(1e-7, 0, 0);
    EXPECT_POINT_NEAR(square->StartPoint(), 1, 0, 0);
    square->RotateByAngle(kPi, 0, 0);
    // Turning by π about the origin sends the start (1,0) to (−1,0). The box (1,0)–(2,1) becomes
    // (−2,−1)–(−1,0).
    EXPECT_POINT_NEAR(square->StartPoint(), -1, 0, 1e-12);
    EXPECT_POINT_NEAR(square->GetBounds().Min(), -2, -1, 1e-12);
}

TEST(Contour, CloneElementMakesTheSameKind)
{
    auto arc = Arc(0, 0, 2, 0, kPi, true);
    auto copy = CloneElement(arc.get());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetType(), kGeomArc);
    EXPECT_TRUE(copy->IsEqual(*arc, false));
    auto square = Square(0, 0, 1);
    auto contourCopy = CloneElement(square.get());
    ASSERT_TRUE(contourCopy);
    EXPECT_TRUE(contourCopy->IsContour());
    EXPECT_EQ(CloneElement(nullptr), nullptr);
    CGeomElement base;
    // A plain base element has no concrete kind to copy, so no clone is made.
    EXPECT_EQ(CloneElement(&base), nullptr);
}

}  // namespace
