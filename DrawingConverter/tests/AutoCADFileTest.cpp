// The drawing reader over tiny drawings: which entities become which contours, which are skipped with which
// log line, and which tool each layer gets.

#include "ReaderTestSupport.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// One case of the entity table: entity text read as a drawing, the expected contour dumps in
// order, the expected log lines, and the expected Translate result.
struct EntityCase {
    const char* name;
    // The body of the ENTITIES section that ReadEntities turns into a drawing.
    std::string entities;
    // Each expected contour as its dump string: "T", the tool digit, then the start point and each
    // element in travel order.
    std::vector<std::string> contours;
    // The expected log lines in order. The closing "Entities skipped:" summary lists each kind
    // with its count, with the kinds sorted.
    std::vector<std::string> log;
    // 8 where geometry of the drawing is not in the contours.
    int translate = 0;
};

class EntityTest : public ::testing::TestWithParam<EntityCase>, protected DrawingReaderFixture {};

// Every case expects Init to give 0, so a bad or skipped entity never fails the file; only the
// Translate result, the contours and the log vary.
TEST_P(EntityTest, ConvertsOrSkips)
{
    const EntityCase& c = GetParam();
    ReadOutcome outcome = ReadEntities(c.entities);
    EXPECT_EQ(outcome.init, 0);
    EXPECT_EQ(outcome.translate, c.translate);
    EXPECT_EQ(outcome.contours, c.contours);
    EXPECT_EQ(outcome.log, c.log);
}

// A LWPOLYLINE whose group 70 flags come before its vertices. The cases pass flag 1 for a closed
// polyline, which gains a segment back to its start.
std::string Lw(const std::string& vertices, int flags = 0)
{
    return G(0, "LWPOLYLINE") + G(70, std::to_string(flags)) + vertices;
}
// x goes in group 10 and y in group 20, used both for polyline vertices and for the centre or
// position of an entity.
std::string V(double x, double y)
{
    return G(10, x) + G(20, y);
}
// A POLYLINE followed by its VERTEX entities and the SEQEND that ends them. A case passes flag 64,
// and that polyline is expected to be logged as unknown.
std::string Poly(const std::string& vertices, int flags = 0)
{
    return G(0, "POLYLINE") + G(70, std::to_string(flags)) + vertices + G(0, "SEQEND");
}
// Group 42, the bulge, is always written, as 0 unless one is given.
std::string PV(double x, double y, double bulge = 0)
{
    return G(0, "VERTEX") + G(10, x) + G(20, y) + G(42, bulge);
}

INSTANTIATE_TEST_SUITE_P(
    Entities, EntityTest,
    ::testing::Values(
        EntityCase{"Line", LineEntity(1, 2, 3, 4), {"T1 from 1.00000,2.00000,0.00000 L 3.00000,4.00000,0.00000"}, {}},
        EntityCase{"PointIsASmallCircle", G(0, "POINT") + V(5, 6),
                   {"T1 from 5.01000,6.00000,0.00000 A(5.00000,6.00000 0.01000 0.00000>6.28319 ccw) 5.01000,6.00000,0.00000"},
                   {}},
        EntityCase{"CircleIsTwoHalves", G(0, "CIRCLE") + V(0, 0) + G(40, 2),
                   {"T1 from 2.00000,0.00000,0.00000 A(0.00000,0.00000 2.00000 0.00000>3.14159 ccw) -2.00000,0.00000,0.00000"
                    " A(0.00000,0.00000 2.00000 3.14159>6.28319 ccw) 2.00000,0.00000,0.00000"},
                   {}},
        EntityCase{"Arc", G(0, "ARC") + V(0, 0) + G(40, 1) + G(50, 90) + G(51, 180),
                   {"T1 from 0.00000,1.00000,0.00000 A(0.00000,0.00000 1.00000 1.57080>3.14159 ccw) -1.00000,0.00000,0.00000"},
                   {}},
        EntityCase{"SpecksVanishSilently",
                   G(0, "CIRCLE") + V(0, 0) + G(40, 0.00005) + LineEntity(0, 0, 0.000005, 0), {}, {}},
        EntityCase{"SkippedKindsAreNamed",
                   G(0, "TEXT") + G(0, "INSERT") + G(0, "SPLINE") + G(0, "MTEXT") + G(0, "HATCH") + G(0, "MLINE") +
                       G(0, "3DSOLID") + G(0, "WIPEOUT"),
                   {},
                   {"A text entity skipped.", "An insert entity skipped.", "A spline entity skipped.",
                    "A mtext entity skipped.", "A hatch entity skipped.", "A mline  entity skipped.",
                    "A 3DSolid entity skipped.", "A WIPEOUT entity skipped.",
                    "Entities skipped: 3DSOLID 1, HATCH 1, INSERT 1, MLINE 1, MTEXT 1, SPLINE 1, TEXT 1, WIPEOUT 1"},
                   8},
        // Kinds outside the library's table go by the name the drawing gives them; a name that is none, and a
        // mesh, are unknown.
        EntityCase{"OtherKindsGoByTheirNames",
                   G(0, "DIMENSION") + G(0, "DIMENSION") + G(0, "ACAD_PROXY_ENTITY") + G(0, "BAD NAME") +
                       Poly(PV(0, 0) + PV(1, 0) + PV(1, 1), 64),
                   {},
                   {"A DIMENSION entity skipped.", "A DIMENSION entity skipped.", "A ACAD_PROXY_ENTITY entity skipped.",
                    "An unknown entity skipped.", "An unknown entity skipped.",
                    "Entities skipped: ACAD_PROXY_ENTITY 1, DIMENSION 2, unknown 2"},
                   8},
        EntityCase{"BlocksBesideALineAreCountedByKind",
                   G(0, "INSERT") + G(2, "HOLE") + LineEntity(0, 0, 5, 0) + G(0, "INSERT") + G(2, "HOLE") +
                       G(0, "SPLINE") + G(0, "INSERT") + G(2, "HOLE"),
                   {"T1 from 0.00000,0.00000,0.00000 L 5.00000,0.00000,0.00000"},
                   {"An insert entity skipped.", "An insert entity skipped.", "A spline entity skipped.",
                    "An insert entity skipped.", "Entities skipped: INSERT 3, SPLINE 1"},
                   8},
        EntityCase{"EllipseThatYieldsNothingIsCounted",
                   G(0, "ELLIPSE") + V(0, 0) + G(11, 10.0) + G(21, 0.0) + G(40, 0.0) + G(41, 0.0) + G(42, 6.283185307179586),
                   {},
                   {"An error occured while reading an ellipse entity.", "Entities skipped: ELLIPSE not read 1"},
                   8},
        EntityCase{"ViewportsAreNoLoss", G(0, "VIEWPORT") + LineEntity(0, 0, 5, 0),
                   {"T1 from 0.00000,0.00000,0.00000 L 5.00000,0.00000,0.00000"},
                   {"A viewport entity skipped."}},
        EntityCase{"InvisibleIsNoLoss", LineEntity(0, 0, 1, 1) + G(60, "1"), {}, {"An invisible entity skipped."}},
        EntityCase{"ExtrudedIsSkippedAndCounted",
                   LineEntity(0, 0, 1, 1) + G(210, 1.0) + G(230, 0.0) + G(0, "CIRCLE") + V(0, 0) + G(40, 2) +
                       G(220, 1.0) + G(230, 0.0),
                   {},
                   {"A entity with extrusion skipped.", "A entity with extrusion skipped.",
                    "Entities skipped: CIRCLE out of the XY plane 1, LINE out of the XY plane 1"},
                   8},
        EntityCase{"MirroredCircleLiesWhereTheDrawingShowsIt",
                   G(0, "CIRCLE") + V(3, 0) + G(40, 1) + G(230, -1.0),
                   {"T1 from -2.00000,0.00000,0.00000 A(-3.00000,0.00000 1.00000 0.00000>3.14159 ccw) -4.00000,0.00000,0.00000"
                    " A(-3.00000,0.00000 1.00000 3.14159>6.28319 ccw) -2.00000,0.00000,0.00000"},
                   {}},
        EntityCase{"OpenLwPolylineStaysOpen", Lw(V(0, 0) + V(2, 0) + V(2, 2)),
                   {"T1 from 0.00000,0.00000,0.00000 L 2.00000,0.00000,0.00000 L 2.00000,2.00000,0.00000"}, {}},
        EntityCase{"ClosedLwPolylineIsClosed", Lw(V(0, 0) + V(2, 0) + V(2, 2), 1),
                   {"T1 from 0.00000,0.00000,0.00000 L 2.00000,0.00000,0.00000 L 2.00000,2.00000,0.00000"
                    " L 0.00000,0.00000,0.00000"},
                   {}},
        EntityCase{"ClosedLwPolylineEndingOnItsStartIsNotDoubled", Lw(V(0, 0) + V(2, 0) + V(2, 2) + V(0, 0), 1),
                   {"T1 from 0.00000,0.00000,0.00000 L 2.00000,0.00000,0.00000 L 2.00000,2.00000,0.00000"
                    " L 0.00000,0.00000,0.00000"},
                   {}},
        EntityCase{"BulgesPlusAndMinusOne", Lw(V(0, 0) + G(42, 1) + V(2, 0) + G(42, -1) + V(4, 0)),
                   {"T1 from 0.00000,0.00000,0.00000 A(1.00000,0.00000 1.00000 3.14159>0.00000 ccw) 2.00000,0.00000,0.00000"
                    " A(3.00000,0.00000 1.00000 3.14159>0.00000 cw) 4.00000,0.00000,0.00000"},
                   {}},
        EntityCase{"TinyBulgeIsStraight", Lw(V(0, 0) + G(42, 0.00009) + V(2, 0)),
                   {"T1 from 0.00000,0.00000,0.00000 L 2.00000,0.00000,0.00000"}, {}},
        EntityCase{"LwPolylineOfOneVertex", Lw(V(1, 1)), {},
                   {"Skipped a lwPolyLine because the vertex count is less than 2.",
                    "An error occured while reading an lwpline entity."}},
        EntityCase{"LwPolylineOfCoincidentVertices", Lw(V(1, 1) + V(1, 1) + V(1, 1), 1), {},
                   {"A zero length lwPolyLine skipped.", "An error occured while reading an lwpline entity."}},
        EntityCase{"OpenPolylineWithBulge", Poly(PV(0, 0, 1) + PV(2, 0) + PV(2, 2)),
                   {"T1 from 0.00000,0.00000,0.00000 A(1.00000,0.00000 1.00000 3.14159>0.00000 ccw) 2.00000,0.00000,0.00000"
                    " L 2.00000,2.00000,0.00000"},
                   {}},
        EntityCase{"ClosedPolyline", Poly(PV(0, 0) + PV(2, 0) + PV(2, 2), 1),
                   {"T1 from 0.00000,0.00000,0.00000 L 2.00000,0.00000,0.00000 L 2.00000,2.00000,0.00000"
                    " L 0.00000,0.00000,0.00000"},
                   {}},
        EntityCase{"PolylineOfOneVertex", Poly(PV(1, 1)), {}, {"An error occured while reading an Pline entity."}},
        EntityCase{"PolylineOfCoincidentVertices", Poly(PV(1, 1) + PV(1, 1), 1), {},
                   {"A zero length PolyLine skipped.", "An error occured while reading an Pline entity."}}),
    [](const auto& info) { return std::string(info.param.name); });

// The drawing's units: millimetres and a drawing that names none go into the contours as they are; any other unit
// is named, with its code, and the result says the job is not as drawn (its numbers are not converted).
class DrawingUnitsTest : public ::testing::Test, protected DrawingReaderFixture {};

// Each case is read twice, as text and as binary, and must give the same result both times.
TEST_F(DrawingUnitsTest, UnitsOtherThanMillimetresAreNamed)
{
    // header holds the $INSUNITS value, and an empty string means the header names no unit.
    const struct {
        const char* header;
        int translate;
        const char* line;
    } cases[] = {
        {"", 0, nullptr},
        {"0", 0, nullptr},
        {"4", 0, nullptr},
        {"1", 8, "The drawing's units are inches ($INSUNITS 1), which are not converted: its numbers go into the job as they stand."},
        {"5", 8, "The drawing's units are centimetres ($INSUNITS 5), which are not converted: its numbers go into the job as they stand."},
        {"6", 8, "The drawing's units are metres ($INSUNITS 6), which are not converted: its numbers go into the job as they stand."},
        {"99", 8, "The drawing's units are of an unknown kind ($INSUNITS 99), which are not converted: its numbers go into the job as they stand."},
    };
    // The header value is the trace label, so a failure names its case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header);
        // Every header names version AC1015 before the optional $INSUNITS.
        std::string header = G(0, "SECTION") + G(2, "HEADER") + G(9, "$ACADVER") + G(1, "AC1015");
        // *c.header is false only for the empty string, and then no $INSUNITS group is written.
        if (*c.header)
            header += G(9, "$INSUNITS") + G(70, c.header);
        header += G(0, "ENDSEC");
        for (const bool binary : {false, true}) {
            const std::string text = header + EntitiesDxf(LineEntity(0, 0, 25.4, 0));
            ReadOutcome outcome = Read(folder.Write("units.dxf", binary ? BinaryDxf(text) : text));
            EXPECT_EQ(outcome.translate, c.translate) << binary;
            EXPECT_EQ(outcome.contours,
                      std::vector<std::string>{"T1 from 0.00000,0.00000,0.00000 L 25.40000,0.00000,0.00000"});
            // Codes 0 and 4, and a header without $INSUNITS, log nothing. Every other code logs
            // exactly one line naming the unit and its code.
            EXPECT_EQ(outcome.log, c.line ? std::vector<std::string>{c.line} : std::vector<std::string>{}) << binary;
        }
    }
}

class LayerToolTest : public ::testing::Test, protected DrawingReaderFixture {};

// Names are matched ignoring case and surrounding blanks, and the list with the lowest number
// naming a layer gives its tool. "Cut" matches Layers3 "CUT" and gets 3. "Both" matches Layers2
// "both" before Layers5 and gets 2. "Elsewhere" is in no list and gets 1. "a" and "b" are in
// Layers1 and get 1.
TEST_F(LayerToolTest, LayersGetTheToolOfTheFirstListNamingThem)
{
    std::string entities = LineEntity(0, 0, 1, 0, "Cut") + LineEntity(0, 1, 1, 1, "Both") +
                           LineEntity(0, 2, 1, 2, "Elsewhere") + LineEntity(0, 3, 1, 3, "a") +
                           LineEntity(0, 4, 1, 4, "b");
    // The empty and blank entries between the commas of Layers1 are expected to be ignored,
    // leaving "a" and "b".
    ReadOutcome outcome =
        ReadEntities(entities, "[DXF]\nLayers1=  a , ,   ,b\nLayers2=both\nLayers3=CUT\nLayers5=Both\n");
    ASSERT_EQ(outcome.contours.size(), 5u);
    std::vector<char> tools;
    // The character after "T" in a dump is the tool digit.
    for (const std::string& contour : outcome.contours)
        tools.push_back(contour[1]);
    EXPECT_EQ(tools, (std::vector<char>{'3', '2', '1', '1', '1'}));
}

// A layer name with a letter beyond ASCII matches its list entry as text, whatever code each is in: a list saved
// as UTF-8 or as Windows-1252, a drawing of R2000 (Windows-1252) or of R2007 on (UTF-8), either case.
TEST_F(LayerToolTest, LayerNamesMatchAsTextInEitherCode)
{
    // One name in three byte forms, as the variable names tell; each case pairs a layer form with
    // a list form.
    const std::string utf8 = "Fr\xC3\xA4sen", windows1252 = "Fr\xE4sen", upperUtf8 = "FR\xC3\x84SEN";
    const struct {
        const char* version;
        std::string layer;
        std::string list;
    } cases[] = {
        {"AC1015", windows1252, utf8},       {"AC1015", windows1252, windows1252}, {"AC1021", utf8, windows1252},
        {"AC1021", utf8, utf8},              {"AC1015", windows1252, upperUtf8},   {"AC1021", upperUtf8, windows1252},
    };
    // Every case expects tool 2: the layer must match the second entry of Layers2, after "Other".
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.version) + " " + c.layer + " " + c.list);
        // $ACADVER sets the drawing's text code, as the comment above the test gives it: AC1015
        // cases carry the Windows-1252 layer name and AC1021 cases a UTF-8 one.
        const std::string header =
            G(0, "SECTION") + G(2, "HEADER") + G(9, "$ACADVER") + G(1, c.version) + G(0, "ENDSEC");
        ReadOutcome outcome = Read(folder.Write("layers.dxf", header + EntitiesDxf(LineEntity(0, 0, 1, 0, c.layer))),
                                   "[DXF]\nLayers2=Other, " + c.list + "\n");
        ASSERT_EQ(outcome.contours.size(), 1u);
        EXPECT_EQ(outcome.contours[0][1], '2') << outcome.contours[0];
    }
}

// A listed layer with a letter Windows-1252 lacks can match no layer of a drawing, whose layer names are that code
// page's text (the letter reads as "?"): it is named in the log with its letter, its entities go to tool 1, and
// the job is reported as written but not as the lists ask (8). Names of two letters from a pool, each checked
// against the code page's own table of characters.
TEST_F(LayerToolTest, AListedLayerThatNoDrawingLayerCanMatchIsNamed)
{
    // Parts for the two-letter names, each with its code point so the expectation can be worked
    // out by inCodePage.
    const struct {
        const char* utf8;
        char32_t codePoint;
    } pool[] = {{"a", U'a'},           {"\xC3\xA4", 0xE4},   {"\xE2\x82\xAC", 0x20AC}, {"\xC5\x81", 0x141},
                {"\xCE\xA9", 0x3A9},   {"\xC5\xBD", 0x17D},  {"\xE2\x80\xB0", 0x2030}, {"\xC5\x91", 0x151},
                {"\xE4\xB8\xAD", 0x4E2D}};
    // The characters of the bytes 0x80 to 0x9F; 0x00 to 0x7F and 0xA0 to 0xFF are their own code points.
    const std::set<char32_t> highBytes = {0x20AC, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030,
                                          0x0160, 0x2039, 0x0152, 0x017D, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                          0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x017E, 0x0178};
    // A code point is in the code page when it is ASCII, lies in 0xA0 to 0xFF, or is one of the
    // characters of the bytes 0x80 to 0x9F.
    auto inCodePage = [&](char32_t c) { return c < 0x80 || (c >= 0xA0 && c <= 0xFF) || highBytes.count(c) > 0; };
    // Every drawing here is marked AC1021.
    const std::string header = G(0, "SECTION") + G(2, "HEADER") + G(9, "$ACADVER") + G(1, "AC1021") + G(0, "ENDSEC");
    for (const auto& first : pool) {
        for (const auto& second : pool) {
            // 81 names: "L" followed by every ordered pair of parts from the pool of nine.
            const std::string name = std::string("L") + first.utf8 + second.utf8;
            SCOPED_TRACE(name);
            ReadOutcome outcome = Read(folder.Write("layers.dxf", header + EntitiesDxf(LineEntity(0, 0, 1, 0, name))),
                                       "[DXF]\nLayers3=Plain, " + name + "\n");
            ASSERT_EQ(outcome.contours.size(), 1u);
            // The first part is checked before the second, so for "L", "a" and 0x4E2D the missing
            // one is the second; for two parts both outside the code page the first is named.
            const char32_t* missing = !inCodePage(first.codePoint)    ? &first.codePoint
                                      : !inCodePage(second.codePoint) ? &second.codePoint
                                                                      : nullptr;
            // Names whose parts are both in the code page match their list entry: tool 3, result 0
            // and an empty log.
            if (!missing) {
                EXPECT_EQ(outcome.translate, 0);
                EXPECT_EQ(outcome.contours[0][1], '3') << outcome.contours[0];
                EXPECT_TRUE(outcome.log.empty()) << outcome.log.front();
                continue;
            }
            // Otherwise the entity still becomes a contour, but with tool 1, a result of 8 and
            // exactly one log line.
            EXPECT_EQ(outcome.translate, 8);
            EXPECT_EQ(outcome.contours[0][1], '1') << outcome.contours[0];
            ASSERT_EQ(outcome.log.size(), 1u);
            EXPECT_TRUE(outcome.log[0].starts_with("The layer " + name + " of [DXF] Layers3 can match no layer"))
                << outcome.log[0];
            // The log line shows the missing code point as U+ with at least four upper-case hex
            // digits: 0x4E2D gives "(U+4E2D)" and 0x141 gives "(U+0141)".
            EXPECT_NE(outcome.log[0].find(fmt::format("(U+{:04X})", static_cast<unsigned>(*missing))), std::string::npos)
                << outcome.log[0];
        }
    }
}

// Three layers, of which only "x" is listed, all in Layers1 or in none, so all get tool 1.
TEST_F(LayerToolTest, OneToolEntryPerToolNumber)
{
    std::string projectPath = folder.Write("p.qva", "[DXF]\nLayers1=x\n");
    std::string path = folder.Write("d.dxf", EntitiesDxf(LineEntity(0, 0, 1, 0, "x") + LineEntity(0, 1, 1, 1, "y") +
                                                         LineEntity(0, 2, 1, 2, "z")));
    CToolList tools;
    CContourList list;
    // The reader is given no log and the library's single instance.
    CAutoCADFile reader(nullptr, CCadLiteLibrary::Instance());
    ASSERT_EQ(reader.Init(path.c_str(), projectPath.c_str(), &list, &tools), 0);
    ASSERT_EQ(reader.Translate(), 0);
    // All three layers share one tool entry, whose toolKind is expected to be 256.
    EXPECT_EQ(tools.Count(), 1u);
    EXPECT_EQ(tools[0].toolKind, 256);
    // Every contour's first tool must be that same entry, not a copy of it.
    for (CContour* contour = list.First(); contour; contour = list.Next())
        EXPECT_EQ(contour->tools.front(), static_cast<CToolDefinition*>(&tools[0]));
}

// Init is expected to accept a null project path and give 0.
TEST_F(LayerToolTest, WithoutAProjectEveryLayerGetsToolOne)
{
    std::string path = folder.Write("d.dxf", EntitiesDxf(LineEntity(0, 0, 1, 0, "Cut")));
    CToolList tools;
    CContourList list;
    CAutoCADFile reader(nullptr, CCadLiteLibrary::Instance());
    ASSERT_EQ(reader.Init(path.c_str(), nullptr, &list, &tools), 0);
    ASSERT_EQ(reader.Translate(), 0);
    // Without a project, even a layer named like a listed one gets tool 1.
    EXPECT_EQ(DumpList(list).at(0).substr(0, 2), "T1");
}

struct PathCase {
    const char* name;
    const char* fileName;  // written into the test folder unless null
    std::string path;      // relative to the folder, or absolute when it starts with '/'
    // The Init result expected: 0 when the file is read, 2 when it is missing, 6 for an
    // unacceptable name.
    int init;
    std::vector<std::string> log;
};

class ReaderPathTest : public ::testing::TestWithParam<PathCase>, protected DrawingReaderFixture {};

TEST_P(ReaderPathTest, InitChecksThePath)
{
    const PathCase& c = GetParam();
    if (c.fileName)
        folder.Write(c.fileName, EntitiesDxf(LineEntity(0, 0, 1, 1)));
    // A path under five characters is used as written, not joined to the folder, so "a.dx" reaches
    // Init as it is; so does an absolute path.
    std::string path = c.path.front() == '/' || c.path.size() < 5 ? c.path : folder / c.path;
    std::vector<std::string> expectedLog;
    for (const std::string& line : c.log)
        expectedLog.push_back(line == "MISSING" ? "Could not open the input file " + path + "." : line);
    ReadOutcome outcome = Read(path);
    EXPECT_EQ(outcome.init, c.init);
    EXPECT_EQ(outcome.log, expectedLog);
    // A file that Init accepts holds one line and so gives one contour; a refused file gives none.
    EXPECT_EQ(outcome.contours.size(), c.init == 0 ? 1u : 0u);
}

// The extension is compared ignoring case, and a .Dwg name holding DXF text is read. A missing
// file gives 2 whatever its extension. A readable file with another extension gives 6 and a log
// line. A four-character name gives 6 with no log line.
INSTANTIATE_TEST_SUITE_P(
    Paths, ReaderPathTest,
    ::testing::Values(
        PathCase{"CapitalExtensionInACapitalFolder", "Parts.DXF", "Parts.DXF", 0, {}},
        PathCase{"DwgExtensionHoldingADxf", "part.Dwg", "part.Dwg", 0, {}},
        PathCase{"FourCharacters", nullptr, "a.dx", 6, {}},
        PathCase{"Missing", nullptr, "none.dxf", 2, {"MISSING"}},
        PathCase{"MissingWithWrongExtension", nullptr, "none.txt", 2, {"MISSING"}},
        PathCase{"WrongExtension", "part.txt", "part.txt", 6,
                 {"The translator can convert only .DWG and .DXF files."}}),
    [](const auto& info) { return std::string(info.param.name); });

// A null drawing path, contour list or tool list each gives 6 from Init.
TEST(ReaderArgumentsTest, MissingArgumentsGiveSix)
{
    CToolList tools;
    CContourList list;
    CAutoCADFile reader(nullptr, CCadLiteLibrary::Instance());
    EXPECT_EQ(reader.Init(nullptr, nullptr, &list, &tools), 6);
    EXPECT_EQ(reader.Init("/tmp/x.dxf", nullptr, nullptr, &tools), 6);
    EXPECT_EQ(reader.Init("/tmp/x.dxf", nullptr, &list, nullptr), 6);
}

}  // namespace

namespace {

// Translate before any Init gives 5, and the log gets three lines: the place, the code, and the
// message.
TEST(ReaderArgumentsTest, TranslateWithoutADrawingGivesFive)
{
    DxfTestFolder folder;
    CErrorLog log;
    log.SetPath(folder / "reader.log");
    CAutoCADFile reader(&log, CCadLiteLibrary::Instance());
    EXPECT_EQ(reader.Translate(), 5);
    // LogMessages reads the log file back as its lines; the expected ones are exactly these three,
    // in this order.
    EXPECT_EQ(LogMessages(folder / "reader.log"),
              (std::vector<std::string>{"AutoCADFile Line:962", "ErrorCode: 5", "Unknown exception occured."}));
}

}  // namespace
