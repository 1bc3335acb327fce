/*
 * Checks CContourList: which contours Add refuses and that a refusal leaves count and bounds
 * alone, the order of adding and the union of bounds, handing contours out with RemoveHead,
 * translating and mirroring the whole list, AddList and PutBack. The SmallDrawing fixture keeps
 * raw pointers to its three contours before they move into the list, so a walk can be compared by
 * identity.
 */
#include "GeomTestHelpers.h"

#include "CContourList.h"

#include <limits>

namespace {

std::unique_ptr<CContour> OpenPath(double x0, double y0, double x1, double y1)
{
    auto contour = std::make_unique<CContour>();
    contour->Absorb(Line(x0, y0, x1, y1));
    return contour;
}

TEST(ContourList, RefusesSpecksNullAndNaNAndKeepsItsBounds)
{
    struct Case {
        const char* name;
        std::unique_ptr<CContour> contour;
        int result;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // 0.0001 long is refused and 0.00015 kept, so the length threshold lies between the two.
    Case cases[] = {
        {"length 0.0001", OpenPath(5, 5, 5.0001, 5), CContourList::kRefused},
        {"length 0.00015", OpenPath(5, 5, 5.00015, 5), 0},
        {"null", nullptr, CContourList::kRefused},
        {"empty", std::make_unique<CContour>(), CContourList::kRefused},
        {"NaN coordinate", OpenPath(0, 0, 1, nan), CContourList::kRefused},
        {"NaN height", OpenPath(0, 0, 1, 1), CContourList::kRefused},
    };
    // Absorb refuses a NaN line outright; a NaN that slips in through a transform must still stop at the list.
    cases[5].contour->Translate(0, 0, nan);

    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        CContourList list;
        // Bounds are taken after one good contour, so a refused Add must leave them exactly
        // unchanged, tolerance 0.
        ASSERT_EQ(list.Add(OpenPath(0, 0, 1, 1)), 0);
        CBounds3D before = list.Bounds();
        EXPECT_EQ(list.Add(std::move(c.contour)), c.result);
        // Add returns 0 when it keeps the contour; any other value means it was dropped and the
        // count stays 1.
        EXPECT_EQ(list.Count(), c.result == 0 ? 2u : 1u);
        if (c.result != 0) {
            EXPECT_POINT_NEAR(list.Bounds().Min(), before.Min().x, before.Min().y, 0);
            EXPECT_POINT_NEAR(list.Bounds().Max(), before.Max().x, before.Max().y, 0);
        }
    }
}

// A small drawing: an outline, a circle and an open stroke, added in that order.
class SmallDrawing : public ::testing::Test {
protected:
    SmallDrawing()
    {
        auto square = Square(0, 0, 10);
        auto circle = std::make_unique<CContour>();
        circle->Absorb(Circle(20, 5, 2));
        auto stroke = OpenPath(-3, 4, 1, 12);
        // Pointers are taken before the unique_ptrs are moved into the list.
        contours = {square.get(), circle.get(), stroke.get()};
        list.Add(std::move(square));
        list.Add(std::move(circle));
        list.Add(std::move(stroke));
    }
    std::vector<CContour*> Walk()
    {
        std::vector<CContour*> order;
        // Walks with the list's own cursor, First then Next until null.
        for (CContour* c = list.First(); c; c = list.Next())
            order.push_back(c);
        return order;
    }

    CContourList list;
    std::vector<CContour*> contours;
};

TEST_F(SmallDrawing, KeepsTheOrderOfAddingAndTheUnionOfBounds)
{
    EXPECT_EQ(list.Count(), 3u);
    EXPECT_EQ(Walk(), contours);
    // Union: x from the stroke's -3 and the circle's 20 + 2, y from the square's 0 and the
    // stroke's 12.
    EXPECT_POINT_NEAR(list.Bounds().Min(), -3, 0, 0);
    EXPECT_POINT_NEAR(list.Bounds().Max(), 22, 12, 0);
}

TEST_F(SmallDrawing, RemoveHeadHandsOutTheContoursInOrder)
{
    list.First();
    auto head = list.RemoveHead();
    EXPECT_EQ(head.get(), contours[0]);
    EXPECT_EQ(list.Next(), nullptr); // the cursor stood on the removed contour
    EXPECT_EQ(Walk(), (std::vector<CContour*>{contours[1], contours[2]}));
    list.RemoveHead();
    list.RemoveHead();
    // An emptied list hands out null, and First then returns null.
    EXPECT_EQ(list.RemoveHead(), nullptr);
    EXPECT_EQ(list.First(), nullptr);
}

TEST_F(SmallDrawing, TranslateMovesContoursAndBoundsButTinyMovesAreIgnored)
{
    // A shift of 1e-7 leaves the start exactly at (0, 0), tolerance 0.
    list.Translate(1e-7, 1e-7, 0);
    EXPECT_POINT_NEAR(contours[0]->StartPoint(), 0, 0, 0);

    list.Translate(0, 500, 0);
    EXPECT_POINT_NEAR(contours[0]->StartPoint(), 0, 500, 0);
    EXPECT_POINT_NEAR(list.Bounds().Min(), -3, 500, 0);
    // The circle's top, 5 + 2 = 7, moves to 507.
    EXPECT_POINT_NEAR(contours[1]->GetBounds().Max(), 22, 507, 1e-12);
}

TEST_F(SmallDrawing, MirrorInYThenShiftPutsEveryPointAtTableHeightMinusY)
{
    list.Scale(1, -1, 1);
    list.Translate(0, 500, 0);
    // y becomes 500 - y: the stroke's (-3, 4) goes to (-3, 496) and (1, 12) to (1, 488).
    EXPECT_POINT_NEAR(contours[2]->StartPoint(), -3, 496, 1e-12);
    EXPECT_POINT_NEAR(contours[2]->EndPoint(), 1, 488, 1e-12);
    EXPECT_POINT_NEAR(contours[0]->GetBounds().Min(), 0, 490, 1e-12);
    EXPECT_POINT_NEAR(contours[0]->GetBounds().Max(), 10, 500, 1e-12);
    // The outline now runs clockwise; the circle is still a whole circle.
    EXPECT_DOUBLE_EQ(contours[0]->SignedArea(), -100.0);
    EXPECT_NEAR(contours[1]->Length(), 4 * kPi, 1e-9);
}

}  // namespace

namespace {

TEST(ContourList, AddListTakesEveryContourAndDropsSpecks)
{
    std::vector<std::unique_ptr<CContour>> chains;
    chains.push_back(OpenPath(0, 0, 1, 0));
    // This chain is 0.00001 long, below the threshold seen above, so it is dropped while AddList
    // still returns 0 and empties the vector.
    chains.push_back(OpenPath(1, 0, 1.00001, 0));
    chains.push_back(OpenPath(1, 0, 2, 0));
    CContourList list;
    EXPECT_EQ(list.AddList(chains), 0);
    EXPECT_TRUE(chains.empty());
    ASSERT_EQ(list.Count(), 2u);
    EXPECT_POINT_NEAR(list.RemoveHead()->StartPoint(), 0, 0, 0);
    EXPECT_POINT_NEAR(list.RemoveHead()->StartPoint(), 1, 0, 0);
}

TEST_F(SmallDrawing, PutBackAppendsTheContoursTakenOutAndTheirBounds)
{
    CContourList other;
    while (auto contour = list.RemoveHead())
        other.PutBack(std::move(contour));
    // PutBack(nullptr) adds nothing, so the count stays 3.
    other.PutBack(nullptr);
    EXPECT_EQ(other.Count(), 3u);
    std::vector<CContour*> order;
    for (CContour* c = other.First(); c; c = other.Next())
        order.push_back(c);
    EXPECT_EQ(order, contours);
    EXPECT_POINT_NEAR(other.Bounds().Min(), -3, 0, 0);
    EXPECT_POINT_NEAR(other.Bounds().Max(), 22, 12, 0);
}

}  // namespace
